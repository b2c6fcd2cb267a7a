// The run time on a headless machine: the tick hook, the virtual clock,
// the key script's delivery and the exit chain.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/script.h"

using namespace pc;

namespace {

std::vector<uint32_t> gHookTicks;
std::vector<std::string> gHookLog;

void recordTick() { gHookTicks.push_back(biosTicks()); }

// What a tick hook like the shell's sees each tick: a key it moves out of
// the buffer, and the left button.
void sampleInput() {
    uint16_t w = 0, buttons;
    int16_t x, y;
    std::string entry;
    if (bios::keyPeek(w)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", bios::keyRead());
        entry = buf;
    }
    mouse::state(buttons, x, y);
    entry += (buttons & 1) ? "D" : "u";
    gHookLog.push_back(entry);
}

void loadScript(const char* text) {
    std::string error;
    ASSERT_TRUE(script::load(machine(), text, error)) << error;
}

struct Runtime : ::testing::Test {
    void SetUp() override {
        bootHeadless(MachineKind::Vga);
        gHookTicks.clear();
        gHookLog.clear();
    }
    void TearDown() override { setTickHook(nullptr); }
};

}  // namespace

TEST_F(Runtime, TickHookRunsOncePerTickInOrder) {
    setTickHook(recordTick);
    uint32_t start = biosTicks();
    delayMs(1000);  // 18.2 ticks
    pollWait();
    pollWait();
    waitTicks(3);
    ASSERT_GE(gHookTicks.size(), 18u + 2 + 3);
    for (size_t i = 0; i < gHookTicks.size(); ++i) EXPECT_EQ(gHookTicks[i], start + 1 + i) << i;
    EXPECT_EQ(biosTicks(), gHookTicks.back());
    // The data area's tick count moves with it.
    EXPECT_EQ(bios::bdaWord(BDA_TICKS) | uint32_t(bios::bdaWord(BDA_TICKS + 2)) << 16, biosTicks());
}

TEST_F(Runtime, VirtualClockCountsAt182TicksPerTenSeconds) {
    uint32_t start = biosTicks();
    delayMs(10000);
    EXPECT_EQ(biosTicks() - start, 182u);
    for (int i = 0; i < 50; ++i) delayMs(1);
    EXPECT_EQ(biosTicks() - start, 182u + 0);  // 50 ms more: not yet a tick
    delayMs(5);
    EXPECT_EQ(biosTicks() - start, 183u);
}

TEST_F(Runtime, ScriptKeysArriveOnePerReadWhenNothingIsPending) {
    loadScript("a \"bC\" Enter");
    uint16_t w;
    EXPECT_TRUE(bios::keyPeek(w));
    EXPECT_EQ(w, 0x1E61);
    EXPECT_TRUE(bios::keyPeek(w));  // still the same key: nothing was read
    EXPECT_EQ(bios::keyRead(), 0x1E61);
    EXPECT_EQ(bios::keyRead(), 0x3062);
    EXPECT_EQ(bios::keyRead(), 0x2E43);
    EXPECT_EQ(bios::shiftState() & SHIFT_LEFT, SHIFT_LEFT);  // C came with Shift
    EXPECT_EQ(bios::keyRead(), 0x1C0D);
    EXPECT_EQ(bios::shiftState() & SHIFT_LEFT, 0);
}

TEST_F(Runtime, WaitTokenLetsTicksPassBeforeTheNextKey) {
    loadScript("wait:5 x");
    uint32_t start = biosTicks();
    EXPECT_EQ(bios::keyRead(), 0x2D78);
    EXPECT_EQ(biosTicks() - start, 5u);
}

TEST_F(Runtime, HookSeesEachKeyAndBothEdgesOfAClick) {
    // The shell's pattern: the hook samples, the program polls.
    uint16_t buttons;
    ASSERT_EQ(mouse::reset(buttons), 0xFFFF);
    loadScript("x click:3,2 y");
    setTickHook(sampleInput);
    for (int i = 0; i < 12; ++i) pollWait();
    setTickHook(nullptr);
    std::string seen;
    for (auto& e : gHookLog) seen += e + " ";
    // x, then the press held for a tick, the release, then y.
    EXPECT_NE(seen.find("2D78u D u"), std::string::npos) << seen;
    EXPECT_NE(seen.find("u 1579u"), std::string::npos) << seen;
    int16_t x, y;
    mouse::state(buttons, x, y);
    EXPECT_EQ(x, 16);  // column 3 of 80: 8 units a cell
    EXPECT_EQ(y, 8);
    EXPECT_EQ(buttons, 0);
}

TEST_F(Runtime, ClickPositionFollowsTheMode) {
    struct { uint8_t mode; const char* click; int16_t x, y; } cases[] = {
        {0x03, "click:1,1", 0, 0},
        {0x03, "click:80,25", 632, 192},
        {0x01, "click:2,1", 16, 0},       // 40 columns: 16 units a cell
        {0x10, "click:100,300", 100, 300},
        {0x04, "click:100,150", 200, 150},  // 320 wide: x doubled
    };
    for (auto& c : cases) {
        bootHeadless(MachineKind::Vga);
        bios::setVideoMode(c.mode);
        uint16_t buttons;
        mouse::reset(buttons);
        loadScript(c.click);
        int16_t x, y;
        // Asking the driver takes no token: a program queries the mouse
        // at start-up, long before it reads input.
        mouse::state(buttons, x, y);
        EXPECT_EQ(buttons, 0) << c.click;
        pollWait();
        mouse::state(buttons, x, y);
        EXPECT_EQ(buttons, 1) << c.click;
        EXPECT_EQ(x, c.x) << c.click << " mode " << int(c.mode);
        EXPECT_EQ(y, c.y) << c.click << " mode " << int(c.mode);
    }
}

TEST_F(Runtime, KeyReadInsideTheHookNeverWaitsNorTakesTheScript) {
    loadScript("q");
    setTickHook([] { gHookLog.push_back(bios::keyRead() == 0 ? "none" : "key"); });
    delayMs(120);  // ticks pass; a delay is no point of delivery
    setTickHook(nullptr);
    ASSERT_EQ(gHookLog.size(), 2u);
    EXPECT_EQ(gHookLog[0], "none");
    EXPECT_EQ(bios::keyRead(), 0x1071);
}

TEST_F(Runtime, BusyLoopsStillMoveTheVirtualClock) {
    // Loops that never wait must not stop headless time (nor hang a test).
    uint32_t start = biosTicks();
    while (biosTicks() - start < 3) {}
    uint16_t w;
    while (biosTicks() - start < 6) bios::keyPeek(w);
    loadScript("x");
    while (biosTicks() - start < 9) pump();
    EXPECT_EQ(biosTicks() - start, 9u);
    EXPECT_TRUE(bios::keyBufferEmpty());  // a pump reads no input: x waits
    EXPECT_EQ(bios::keyRead(), 0x2D78);
}

TEST(RuntimeExit, ExitProceduresRunLastAddedFirstOnHalt) {
    EXPECT_EXIT(
        {
            bootHeadless(MachineKind::Vga);
            addExitProc([] { std::fputs("first\n", stderr); });
            addExitProc([] { std::fputs("second\n", stderr); });
            halt(3);
        },
        ::testing::ExitedWithCode(3), "second\nfirst\n");
}

TEST(RuntimeExit, RunErrorRunsTheChainThenReports) {
    EXPECT_EXIT(
        {
            bootHeadless(MachineKind::Vga);
            addExitProc([] { std::fputs("restored\n", stderr); });
            runError(101);
        },
        ::testing::ExitedWithCode(101), "restored\nRuntime error 101\n");
}

TEST(RuntimeExit, ExitProcedureThatHaltsLetsTheRestRun) {
    EXPECT_EXIT(
        {
            bootHeadless(MachineKind::Vga);
            addExitProc([] { std::fputs("outer\n", stderr); });
            addExitProc([] { halt(7); });
            halt(0);
        },
        ::testing::ExitedWithCode(7), "outer\n");
}

TEST(RuntimeExit, NormalReturnRunsTheChain) {
    EXPECT_EXIT(
        {
            setenv("PELLAVON_VIDEO", "headless", 1);
            unsetenv("PELLAVON_KEYS");
            boot("test");
            addExitProc([] { std::fputs("chain ran\n", stderr); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "chain ran");
}

TEST(RuntimeExit, SignalEndsThroughTheChainAtTheNextPoll) {
    EXPECT_EXIT(
        {
            setenv("PELLAVON_VIDEO", "headless", 1);
            boot("test");
            addExitProc([] { std::fputs("chain ran\n", stderr); });
            raise(SIGTERM);
            std::fputs("still here\n", stderr);
            for (;;) pollWait();
        },
        ::testing::KilledBySignal(SIGTERM), "still here\nchain ran");
}

TEST(RuntimeExit, StartTicksCanBeFixed) {
    EXPECT_EXIT(
        {
            setenv("PELLAVON_VIDEO", "headless", 1);
            setenv("PELLAVON_TICKS", "1000", 1);
            boot("test");
            delayMs(1000);
            std::fprintf(stderr, "ticks %u\n", biosTicks());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "ticks 1018\n");
}

TEST(RuntimeExit, ExhaustedScriptEndsTheProgram) {
    EXPECT_EXIT(
        {
            setenv("PELLAVON_VIDEO", "headless", 1);
            setenv("PELLAVON_KEYS", "a", 1);
            boot("test");
            addExitProc([] { std::fputs("chain ran\n", stderr); });
            bios::keyRead();
            uint32_t start = biosTicks();
            bios::keyRead();  // waits for ever: the script has no more
            std::fprintf(stderr, "read after %u ticks\n", biosTicks() - start);
        },
        ::testing::ExitedWithCode(124), "input script exhausted\nchain ran");
}

uint32_t gExitStartTicks = 0;

TEST(RuntimeExit, AWaitAtTheEndIsNotCountedAsIdle) {
    EXPECT_EXIT(
        {
            setenv("PELLAVON_VIDEO", "headless", 1);
            setenv("PELLAVON_KEYS", "wait:300", 1);
            boot("test");
            gExitStartTicks = biosTicks();
            addExitProc([] { std::fprintf(stderr, "after %u ticks\n", biosTicks() - gExitStartTicks); });
            bios::keyRead();
        },
        ::testing::ExitedWithCode(124), "after 481 ticks");
}

TEST(RuntimeExit, BadSettingsAreRefusedAtBoot) {
    struct { const char* name; const char* value; const char* message; } cases[] = {
        {"PELLAVON_VIDEO", "vga", "PELLAVON_VIDEO must be"},
        {"PELLAVON_MACHINE", "amiga", "PELLAVON_MACHINE must be"},
        {"PELLAVON_MOUSE", "maybe", "PELLAVON_MOUSE must be"},
        {"PELLAVON_MEMORY", "lots", "PELLAVON_MEMORY must be"},
        {"PELLAVON_KEYS", "Enter Flurb", "unknown token 'Flurb'"},
        {"PELLAVON_TICKS", "1573040", "PELLAVON_TICKS must be"},
        {"PELLAVON_DRIVES", "A=/tmp,media=99k", "PELLAVON_DRIVES must be"},
    };
    for (auto& c : cases) {
        EXPECT_EXIT(
            {
                setenv("PELLAVON_VIDEO", "headless", 1);
                setenv(c.name, c.value, 1);
                boot("test");
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), c.message)
            << c.name;
    }
}

TEST(Mouse, DriverKindsAndTheHideCounter) {
    struct { MouseKind kind; bool vector; uint8_t first; uint16_t reset; } cases[] = {
        {MouseKind::On, true, 0xEA, 0xFFFF},
        {MouseKind::Off, false, 0x00, 0x0000},
        {MouseKind::Iret, true, 0xCF, 0x0000},
    };
    for (auto& c : cases) {
        bootHeadless(MachineKind::Vga, c.kind);
        EXPECT_EQ(mouse::vectorSet(), c.vector);
        EXPECT_EQ(mouse::vectorFirstByte(), c.first);
        uint16_t buttons = 99;
        EXPECT_EQ(mouse::reset(buttons), c.reset);
        EXPECT_EQ(buttons, c.reset ? 2 : 0);
    }
    bootHeadless(MachineKind::Vga, MouseKind::On);
    uint16_t buttons;
    mouse::reset(buttons);
    EXPECT_FALSE(mouse::pointerShown());
    mouse::show();
    EXPECT_TRUE(mouse::pointerShown());
    mouse::show();  // the counter stops at 0
    mouse::hide();
    EXPECT_FALSE(mouse::pointerShown());
    mouse::show();
    EXPECT_TRUE(mouse::pointerShown());
    mouse::hide();
    mouse::hide();
    mouse::show();
    EXPECT_FALSE(mouse::pointerShown());
}

TEST(Mouse, ResetTakesTheRangesOfTheMode) {
    struct { uint8_t mode; int16_t maxX, maxY; } cases[] = {
        {0x03, 639, 199}, {0x01, 639, 199}, {0x10, 639, 349}, {0x12, 639, 479}, {0x04, 639, 199}, {0x0D, 639, 199},
    };
    for (auto& c : cases) {
        bootHeadless(MachineKind::Vga);
        bios::setVideoMode(c.mode);
        uint16_t buttons;
        mouse::reset(buttons);
        EXPECT_EQ(machine().mouse.maxX, c.maxX) << int(c.mode);
        EXPECT_EQ(machine().mouse.maxY, c.maxY) << int(c.mode);
        mouse::setPosition(5000, -3);
        int16_t x, y;
        mouse::state(buttons, x, y);
        EXPECT_EQ(x, c.maxX);
        EXPECT_EQ(y, 0);
    }
}

TEST(Memory, AllocationsDrawFromTheBudget) {
    memory::configure("1000");
    ASSERT_TRUE(memory::configured());
    EXPECT_EQ(memory::memAvail(), 1000u);
    void* a = memory::getMem(100);  // 104 with the heap's granules
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(a)[99], 0);
    EXPECT_EQ(memory::memAvail(), 896u);
    EXPECT_EQ(memory::getMem(897), nullptr);
    void* b = memory::getMem(896);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(memory::memAvail(), 0u);
    memory::freeMem(a, 100);
    memory::freeMem(b, 896);
    EXPECT_EQ(memory::memAvail(), 1000u);
    EXPECT_EQ(memory::getMem(0), nullptr);
    memory::configure("-5");
    EXPECT_FALSE(memory::configured());
    memory::configure(nullptr);
    EXPECT_EQ(memory::memAvail(), 560000u);
    EXPECT_EQ(memory::maxAvail(), 560000u);
}
