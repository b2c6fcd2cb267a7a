#include <gtest/gtest.h>

#include <vector>

#include "shell/screen/input.h"

using namespace qrx::screen;

namespace {

struct CleanInput : ::testing::Test {
    void SetUp() override {
        resetInputState();
        clickModes.anyClickMode = false;
    }
    void TearDown() override { resetInputState(); }
    // One tick's sample with the given key and left button at a cell.
    void tick(uint16_t key, bool button, int16_t x = 0, int16_t y = 0) {
        sampleInput(input, key, 0, button ? 1 : 0, x, y, ticks++);
    }
    void click(int16_t x, int16_t y) {
        tick(0, true, x, y);
        tick(0, false, x, y);
    }
    uint16_t ticks = 100;
};

}  // namespace

TEST_F(CleanInput, QueueHoldsThirtyOneAndForgetsChangesWhileFull) {
    for (int i = 0; i < 40; ++i) tick(uint16_t(0x1E61 + i), false);
    EXPECT_EQ(input.queue.count(), 31);
    EXPECT_TRUE(input.queue.full());
    // A press while full is lost, and since the button state moved on it
    // never shows up later either.
    tick(0, true, 5, 5);
    EXPECT_EQ(input.buttonBefore, 1);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(pollInput(), uint16_t(0x1E61 + i));
    EXPECT_EQ(pollInput(), 0);
    tick(0, true, 5, 5);   // held: no change, nothing queued
    EXPECT_TRUE(input.queue.empty());
}

TEST_F(CleanInput, EventsCarryShiftButtonAndTime) {
    sampleInput(input, 0, 0x03, 1, 12, 7, 0x1234);
    ASSERT_EQ(input.queue.count(), 1);
    const InputEvent& e = input.queue.slots[0];
    EXPECT_EQ(e.key, 0);
    EXPECT_EQ(e.shiftButtons, 0x0103);
    EXPECT_EQ(e.x, 12);
    EXPECT_EQ(e.y, 7);
    EXPECT_EQ(e.time, 0x1234);
}

TEST_F(CleanInput, ClicksAreDeliveredOnRelease) {
    clickZones.escapeZone = HotZone{56, 5, 80, 25};
    clickModes.pagerClickMode = true;
    tick(0, true, 60, 10);
    // The press alone gives nothing yet; the release delivers Esc.
    tick(0, false, 60, 10);
    EXPECT_EQ(pollInput(), KEY_ESC);
    EXPECT_EQ(pollInput(), 0);

    // A key typed while the button is held is overwritten by the click.
    tick(0, true, 60, 10);
    tick(0x1E61, true, 60, 10);
    tick(0, false, 60, 10);
    EXPECT_EQ(pollInput(), KEY_ESC);
    EXPECT_TRUE(input.queue.empty());

    // A press outside every zone and its release give nothing.
    click(1, 1);
    EXPECT_EQ(pollInput(), 0);
    EXPECT_EQ(pollInput(), 0);
}

TEST_F(CleanInput, AnyClickModeAndIgnoredClicks) {
    clickModes.anyClickMode = true;
    click(3, 3);
    EXPECT_EQ(pollInput(), KEY_SPACE);
    clickModes.anyClickMode = false;
    clickModes.clicksIgnored = true;
    clickZones.escapeZone = HotZone{1, 1, 80, 25};
    clickModes.pagerClickMode = true;
    click(3, 3);
    tick(0x011B, false);
    EXPECT_EQ(pollInput(), 0);
    EXPECT_EQ(pollInput(), 0);
    EXPECT_EQ(pollInput(), KEY_ESC);   // the key still comes through
}

TEST_F(CleanInput, ClickConversions) {
    ClickZones& z = clickZones;
    for (int i = 1; i <= 5; ++i) z.commandButtons[i] = HotZone{int16_t(9 * i - 3), 23, int16_t(9 * i + 5), 25};
    z.arrows[1] = HotZone{18, 22, 22, 22};
    z.arrows[2] = HotZone{20, 22, 37, 22};   // overlaps arrow 1 on purpose
    z.escapeZone = HotZone{56, 5, 80, 25};
    z.bannerZone = HotZone{56, 1, 80, 4};
    z.listZone = HotZone{60, 6, 79, 9};
    z.listTop = 6;
    z.rowHeight = 1;
    z.baseEntry = 4;
    z.departmentCount = 3;
    z.departmentZones[1] = HotZone{58, 5, 79, 5};
    z.departmentEntry[1] = 1;
    z.departmentZones[2] = HotZone{58, 9, 79, 9};
    z.departmentEntry[2] = 4;
    z.secondZones[3] = HotZone{1, 5, 50, 10};
    z.departmentEntry[3] = 0;

    int16_t menuPos = 1, dropPos = 5;
    bindMenuPositions(&menuPos, &dropPos);

    struct Case {
        const char* name;
        bool pager, drop, main;
        int16_t x, y;
        KeyCode want;
        int16_t wantMenuPos, wantDropPos;
    };
    const Case cases[] = {
        {"pager run button", true, false, false, 7, 24, 'R', 1, 5},
        {"pager help button", true, false, false, 45, 23, 'H', 1, 5},
        {"pager back arrow", true, false, false, 18, 22, KEY_LEFT, 1, 5},
        {"pager arrows overlap: forward wins", true, false, false, 21, 22, KEY_RIGHT, 1, 5},
        {"pager escape panel", true, false, false, 70, 20, KEY_ESC, 1, 5},
        {"pager masthead", true, false, false, 70, 2, KEY_ALT_O, 1, 5},
        {"drop copy button", false, true, false, 24, 24, 'C', 1, 5},
        {"drop print button gives nothing", false, true, false, 15, 24, 0, 1, 5},
        {"drop list on the selected item", false, true, false, 65, 6, KEY_ENTER, 1, 5},
        {"drop list on another item", false, true, false, 65, 8, KEY_SPACE, 1, 7},
        {"main install while on entry 1", false, false, true, 24, 24, 'I', 1, 7},
        {"main quit", false, false, true, 33, 24, 'Q', 1, 7},
        {"main entry under the pointer", false, false, true, 60, 5, KEY_ENTER, 1, 7},
        {"main another entry", false, false, true, 60, 9, KEY_SPACE, 4, 7},
        {"main copy once off entry 1", false, false, true, 24, 24, 'C', 4, 7},
        {"main second zone without entry", false, false, true, 10, 6, 3, 4, 7},
        {"main masthead beats everything", false, false, true, 60, 3, KEY_ALT_O, 4, 7},
        {"nothing there", false, false, true, 52, 1, 0, 4, 7},
    };
    for (const Case& c : cases) {
        clickModes.pagerClickMode = c.pager;
        clickModes.dropMenuClickMode = c.drop;
        clickModes.mainMenuClickMode = c.main;
        EXPECT_EQ(convertClick(c.x, c.y), c.want) << c.name;
        EXPECT_EQ(menuPos, c.wantMenuPos) << c.name;
        EXPECT_EQ(dropPos, c.wantDropPos) << c.name;
    }

    // The drop list does no range check: below its last line is still an item.
    clickModes = ClickModes{};
    clickModes.anyClickMode = false;
    clickModes.mainMenuClickMode = false;
    clickModes.dropMenuClickMode = true;
    z.listZone.y2 = 20;
    EXPECT_EQ(convertClick(65, 15), KEY_SPACE);
    EXPECT_EQ(dropPos, 14);

    // Box buttons take over; the highest matching button wins.
    clickModes.boxButtonCount = 2;
    z.boxButtons[1] = HotZone{10, 10, 20, 12};
    z.boxButtons[2] = HotZone{15, 10, 30, 12};
    EXPECT_EQ(convertClick(12, 11), 1);
    EXPECT_EQ(convertClick(16, 11), 2);
    EXPECT_EQ(convertClick(40, 11), 0);
}

TEST(InputSwitches, TheMouseSwitch) {
    struct Case { std::vector<const char*> params; bool off; };
    const Case cases[] = {
        {{"/K"}, true},
        {{"/k"}, true},
        {{"/CMEK"}, true},
        {{"K"}, false},
        {{"x/K"}, false},
        {{"/C", "/m"}, false},
        {{"/C", "/xk"}, true},
        {{}, false},
    };
    for (const Case& c : cases) {
        std::vector<pc::String255> p(c.params.begin(), c.params.end());
        EXPECT_EQ(mouseSwitchOff(p.data(), int(p.size())), c.off) << (c.params.empty() ? "" : c.params.back());
    }
}
