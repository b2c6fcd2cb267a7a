// The real-time path, on a stand-in front-end: host events into the BIOS,
// presenting what changed, sleeping when nothing did.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "pc/bios.h"
#include "pc/changes.h"
#include "pc/clock.h"
#include "pc/front.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/script.h"
#include "pc/speaker.h"
#include "pc/video.h"

using namespace pc;

namespace {

class FakeFront : public Front {
public:
    std::deque<HostEvent> events;
    int presents = 0;
    std::vector<int> waits;
    std::vector<unsigned> tones;

    const char* name() const override { return "fake"; }
    std::vector<ChangedRows> changes;  // what each present said had changed
    ChangeFollower follower;
    void present(const Machine& m) override {
        ++presents;
        ChangedRows rows;
        if (follower.next(m, rows)) changes.push_back(rows);
    }
    bool pollEvent(HostEvent& e) override {
        if (events.empty()) return false;
        e = events.front();
        events.pop_front();
        return true;
    }
    void waitEvent(int timeoutMs) override { waits.push_back(timeoutMs); }
    void tone(unsigned hz) override { tones.push_back(hz); }
};

HostEvent key(uint8_t scan, uint8_t mods, uint8_t ch = 0, uint8_t type = HostEvent::KeyDown) {
    HostEvent e;
    e.type = type;
    e.scan = scan;
    e.mods = mods;
    e.ch = ch;
    return e;
}

HostEvent pointer(uint8_t type, int16_t x, int16_t y, uint8_t buttons) {
    HostEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.buttons = buttons;
    return e;
}

struct RealTime : ::testing::Test {
    FakeFront* front = nullptr;
    void SetUp() override {
        auto f = std::make_unique<FakeFront>();
        front = f.get();
        bootWithFront(std::move(f));
    }
    void TearDown() override { bootHeadless(); }
};

}  // namespace

TEST_F(RealTime, HostEventsReachTheKeyboardAndTheMouse) {
    uint16_t buttons;
    ASSERT_EQ(mouse::reset(buttons), 0xFFFF);
    front->events = {
        key(0x2A, SHIFT_LEFT),                           // Shift down: no key
        key(0x1E, SHIFT_LEFT, 'A'),
        key(0x2A, 0, 0, HostEvent::KeyUp),
        key(0x3B, 0),
        key(0x18, SHIFT_ALT | SHIFT_NUM_LOCK),            // Alt+O
        pointer(HostEvent::MouseMove, 700, 120, 0),       // beyond the range: kept inside
        pointer(HostEvent::MouseButton, 100, 50, 1),
    };
    pump();
    EXPECT_EQ(bios::keyRead(), 0x1E41);
    EXPECT_EQ(bios::keyRead(), 0x3B00);
    EXPECT_EQ(bios::keyRead(), 0x1800);
    EXPECT_TRUE(bios::keyBufferEmpty());
    EXPECT_EQ(bios::shiftState(), SHIFT_ALT | SHIFT_NUM_LOCK);
    int16_t x, y;
    mouse::state(buttons, x, y);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    // Focus lost: keys and buttons up, the lock states stay.
    HostEvent release;
    release.type = HostEvent::ReleaseAll;
    front->events = {release};
    pump();
    mouse::state(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(bios::shiftState(), SHIFT_NUM_LOCK);
}

TEST_F(RealTime, AKeyScriptPlaysAtTheClocksPaceBesideThePersonsKeys) {
    std::string error;
    ASSERT_TRUE(script::load(machine(), "x wait:2 y", error)) << error;
    EXPECT_EQ(bios::keyRead(), 0x2D78);
    uint32_t start = biosTicks();
    front->events = {key(0x2C, 0, 'z')};  // typed while the script waits
    EXPECT_EQ(bios::keyRead(), 0x2C7A);
    EXPECT_EQ(bios::keyRead(), 0x1579);
    EXPECT_GE(biosTicks() - start, 2u);
    // Used up, it ends nothing: the program goes on waiting for the person.
    uint16_t w;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(bios::keyPeek(w));
    front->events = {key(0x2C, 0, 'z')};
    EXPECT_EQ(bios::keyRead(), 0x2C7A);
}

TEST_F(RealTime, TextWrittenThroughAPointerIsShownAndIdlePollsSleep) {
    pollWait();  // shows the start screen
    int shown = front->presents;
    EXPECT_GE(shown, 1);
    front->waits.clear();
    pollWait();
    pollWait();
    EXPECT_EQ(front->presents, shown);  // nothing changed, nothing shown
    ASSERT_FALSE(front->waits.empty());
    for (int ms : front->waits) {
        EXPECT_GE(ms, 1);
        EXPECT_LE(ms, 55);  // never past the next tick
    }
    video::textMemory(0xB800)[0] = 'X';
    pollWait();
    EXPECT_EQ(front->presents, shown + 1);
}

// A front-end draws again only the rows a present says changed: character
// rows of a text mode, scan lines of a graphics mode, all of it when the
// mode, the palette or the pointer changed; none when a program said its
// screen changed and nothing did.
TEST_F(RealTime, APresentSaysWhichRowsChanged) {
    auto shownRows = [&](void (*change)()) {
        pollWait();
        front->changes.clear();
        change();
        pollWait();
        return front->changes.size() == 1 ? front->changes[0] : ChangedRows{true, -1, -1};
    };
    struct Case {
        const char* what;
        void (*change)();
        bool whole;
        int top, bottom;
    };
    const Case cases[] = {
        {"one cell", [] { video::textMemory(0xB800)[(5 * 80 + 10) * 2] = 'X'; }, false, 5, 6},
        {"two rows apart", [] {
             video::textMemory(0xB800)[(3 * 80) * 2 + 1] = 0x1F;
             video::textMemory(0xB800)[(20 * 80 + 79) * 2] = 'Y';
         }, false, 3, 21},
        {"the palette", [] { bios::setPaletteRegister(1, 0x3F); }, true, 0, 0},
        {"said, not done", [] { displayChanged(); }, false, 0, 0},
        {"the mode", [] { bios::setVideoMode(0x10); }, true, 0, 0},
        {"EGA scan line 100", [] {
             video::outGraphics(video::GC_BIT_MASK, 0xFF);
             video::planarWrite(100 * 80 + 7, 0xFF);
         }, false, 100, 101},
        {"EGA, the page shown from further on", [] { video::setDisplayStart(80); }, true, 0, 0},
    };
    for (const Case& c : cases) {
        ChangedRows r = shownRows(c.change);
        EXPECT_EQ(r.whole, c.whole) << c.what;
        if (!c.whole) {
            EXPECT_EQ(r.top, c.top) << c.what;
            EXPECT_EQ(r.bottom, c.bottom) << c.what;
        }
    }
}

// Presents a front-end did not see (it looks now and then) count as the
// whole picture, and so does its first look.
TEST(ChangeFollower, PresentsNotSeenCountAsTheWhole) {
    Machine m;
    ChangeFollower f;
    ChangedRows r;
    m.frameSerial = 7;
    m.changedTop = 2;
    m.changedBottom = 4;
    EXPECT_TRUE(f.next(m, r));
    EXPECT_TRUE(r.whole);  // first look
    EXPECT_FALSE(f.next(m, r));
    m.frameSerial = 8;
    EXPECT_TRUE(f.next(m, r));
    EXPECT_FALSE(r.whole);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 4);
    m.frameSerial = 10;  // one missed
    EXPECT_TRUE(f.next(m, r));
    EXPECT_TRUE(r.whole);
    m.frameSerial = 11;
    m.changedBottom = Machine::CHANGED_ALL;
    EXPECT_TRUE(f.next(m, r));
    EXPECT_TRUE(r.whole);
    ChangedRows sum{false, 5, 6};
    sum.add(ChangedRows{false, 2, 3});
    EXPECT_EQ(sum.top, 2);
    EXPECT_EQ(sum.bottom, 6);
    sum.add(ChangedRows{});  // nothing: no change
    EXPECT_EQ(sum.top, 2);
    EXPECT_FALSE(sum.whole);
}

// In real time a key that comes between two ticks runs the tick hook at
// once (input sampled there is not held back to the next tick), without
// the clock moving.
TEST_F(RealTime, AKeyRunsTheTickHookAtOnce) {
    static int calls;
    static uint16_t seen;
    calls = 0;
    seen = 0;
    setTickHook([] {
        ++calls;
        uint16_t w;
        if (bios::keyPeek(w)) seen = bios::keyRead();
    });
    uint32_t ticks = biosTicks();
    pump();  // a tick may have been due
    int before = calls;
    front->events = {key(0x13, 0, 'r')};
    pump();
    EXPECT_EQ(seen, 0x1372);
    EXPECT_GE(calls, before + 1);
    EXPECT_LE(biosTicks() - ticks, 1u);
    setTickHook(nullptr);
}

TEST_F(RealTime, ProgramsThatSpinOnTheKeyboardOrTheClockSleepToo) {
    // The DOS way to wait: check for a key, or read the tick count, in a
    // loop of the program's own. Such a loop must not keep a core busy.
    struct Poller {
        const char* what;
        void (*look)();
    } pollers[] = {
        {"key check", [] { uint16_t w; (void)bios::keyPeek(w); }},
        {"clock", [] { (void)biosTicks(); }},
        {"mouse", [] { uint16_t b; int16_t x, y; mouse::state(b, x, y); }},
    };
    for (const Poller& p : pollers) {
        front->waits.clear();
        for (int i = 0; i < 200000 && front->waits.empty(); ++i) p.look();
        ASSERT_FALSE(front->waits.empty()) << p.what;
        EXPECT_LE(front->waits.front(), 55) << p.what;   // never past the next tick
    }
    // A key that comes in is there at the next check.
    front->events = {key(0x1E, 0, 'a')};
    uint16_t w = 0;
    EXPECT_TRUE(bios::keyPeek(w));
    EXPECT_EQ(w, 0x1E61);
}

TEST_F(RealTime, SpeakerTonesGoToTheFront) {
    speaker::sound(440);
    speaker::sound(440);
    speaker::beep(1000, 1);
    speaker::noSound();
    EXPECT_EQ(front->tones, (std::vector<unsigned>{440, 1000, 0}));
}

TEST_F(RealTime, QuitFromTheHostEndsThroughTheChain) {
    EXPECT_EXIT(
        {
            addExitProc([] { std::fputs("chain ran\n", stderr); });
            HostEvent quit;
            quit.type = HostEvent::Quit;
            front->events = {quit};
            for (;;) pollWait();
        },
        ::testing::ExitedWithCode(0), "chain ran");
}

TEST(FatalSignal, FrontIsRestoredAfterAnAbort) {
    struct RestoringFront : FakeFront {
        void restore() override { (void)!write(2, "restored\n", 9); }
    };
    EXPECT_EXIT(
        {
            setenv("PELLAVON_VIDEO", "headless", 1);
            boot("test");  // installs the handlers
            bootWithFront(std::make_unique<RestoringFront>());
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "restored");
}
