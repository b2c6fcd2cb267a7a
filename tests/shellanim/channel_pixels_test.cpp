// Channels drawn by the graphics layer: what the shown page holds after
// each step. Set ANIM_DUMP_DIR to get the screens as PNG files too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "anim_env.h"
#include "pc/dump.h"
#include "pc/pc.h"
#include "pc/video.h"
#include "shell/screen/display.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"

using namespace animtest;

namespace {

// Colour of a pixel of the shown (front) page.
int shownPixel(int x, int y) {
    const pc::Machine& m = pc::machine();
    uint32_t at = uint32_t(y) * 80 + uint32_t(x) / 8 + pc::video::displayStart();
    int bit = 7 - x % 8, colour = 0;
    for (int p = 0; p < 4; ++p) colour |= ((m.planes[p][at] >> bit) & 1) << p;
    return colour;
}

// The checkerboard the tests draw under the sprites: colour 1 in 55AAh
// over colour 0.
int pattern(int x, int y) { return (x + y) % 2 ? 1 : 0; }
void drawPattern() {
    sc::fillBar(0, 0, 639, 349, 0, 0xFFFF);
    sc::fillBar(0, 0, 639, 349, 1, 0x55AA);
}

// Whether the shown rectangle holds `colour` everywhere (or, for -1, the
// checkerboard).
bool areaIs(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (shownPixel(x, y) != (colour < 0 ? pattern(x, y) : colour)) return false;
    return true;
}

void dump(const std::string& name) {
    if (const char* dir = std::getenv("ANIM_DUMP_DIR")) pc::dump::writeScreen(pc::machine(), dir, name);
}

struct Pixels : RealLibraryTest {
    void SetUp() override {
        RealLibraryTest::SetUp();
        sc::setVideoMode(0x10, 0xFF);
        sc::selectBackPage(false);
        sc::channelDrawing = sc::graphicsChannelDrawing();
        drawPattern();
        sc::showBackPage();
        // Sprites of colours 9, 10, 11 (16 x 8) and a wide one of 12 (24 x 16).
        LibraryGroup g{"ANIM", {}};
        for (uint8_t c = 9; c <= 11; ++c) g.images.push_back(solidImage(16, 8, c, true));
        g.images.push_back(solidImage(24, 16, 12, true));
        writeLibrary({g});
    }
    void TearDown() override {
        RealLibraryTest::TearDown();
        sc::selectFrontPage(false);
        sc::setVideoMode(3, 0xFF);
    }
    void load(std::vector<std::string> channelLines) {
        std::vector<std::string> lines = {"AG", "ANIM"};
        lines.insert(lines.end(), channelLines.begin(), channelLines.end());
        lines.push_back("");
        readBlock(lines);
        ASSERT_EQ(animation.channelsInUse, int(channelLines.size()));
        animation.normalClip = sc::display.fullScreenRect;
    }
};

}  // namespace

TEST_F(Pixels, ALineMovesOverItsBackgroundAndPutsItBack) {
    load({"L#1-2 1 0 100 300 100 5 0 B"});
    for (int i = 0; i <= 5; ++i) {
        bool more = sc::stepAlongLine(1);
        int x = 60 * i, colour = i % 2 ? 10 : 9;   // frames 1 and 2 in turn
        EXPECT_TRUE(areaIs(x, 100, x + 15, 107, colour)) << "step " << i;
        EXPECT_TRUE(areaIs(x + 16, 100, x + 40, 107, -1)) << "step " << i;
        if (i > 0) {
            EXPECT_TRUE(areaIs(x - 60, 100, x - 45, 107, -1)) << "step " << i;
        }
        EXPECT_EQ(more, i < 5) << "step " << i;
    }
    dump("line_end");
}

TEST_F(Pixels, ASlideShowsOnlyWhatItsWindowHasUncovered) {
    // 24 wide: it starts 8 pixels (24 AND 15) left of its strip at x = 64.
    load({"S#4 1 64 50 128 50 4 0"});
    ASSERT_EQ(animation.channels[1].position.x, 56);
    sc::stepSlide(1);
    EXPECT_TRUE(areaIs(56, 50, 63, 65, -1));
    EXPECT_TRUE(areaIs(64, 50, 79, 65, 12));
    EXPECT_TRUE(areaIs(80, 50, 100, 65, -1));
    sc::stepSlide(1);
    EXPECT_TRUE(areaIs(64, 50, 95, 65, 12));
    EXPECT_TRUE(areaIs(96, 50, 100, 65, -1));
    while (sc::stepSlide(1)) {}
    EXPECT_TRUE(areaIs(64, 50, 143, 65, 12));
    EXPECT_TRUE(areaIs(144, 50, 160, 65, -1));
    EXPECT_EQ(animation.channels[1].position.x, 136);
    dump("slide_end");
}

TEST_F(Pixels, AKeyDuringTheFirstStepLeavesEveryChannelInItsFinalState) {
    load({"T#1-3 10 40 30 4 B", "L#1 1 0 100 300 100 5 4 B", "B#4 1 400 200 449 200 10 4"});
    onEachTick([](int n) {
        if (n == 2) typeKey(0x3920);
    });
    EXPECT_EQ(sc::runChannels(), 0x3920);
    dump("skipped");
    EXPECT_TRUE(areaIs(40, 30, 55, 37, 11));   // the in-place sprite's last frame
    EXPECT_TRUE(areaIs(300, 100, 315, 107, 9));
    EXPECT_TRUE(areaIs(0, 100, 299, 107, -1));  // never drawn on the way
    // The reveal shows its whole sprite where it stays.
    EXPECT_TRUE(areaIs(400, 200, 423, 215, 12));
}

TEST_F(Pixels, SlidesAndRevealsCutShortShowTheirLastStep) {
    // Both directions of both kinds. A slide leaves its sprite wholly at
    // its target; a reveal cut short must leave what its whole run leaves.
    struct Case {
        const char* line;
        int x1, y1, x2, y2;   // the slide's sprite at the end
    } cases[] = {
        {"S#4 1 64 50 160 50 4 0", 152, 50, 175, 65},
        {"S#4 1 300 50 200 50 4 0", 200, 50, 223, 65},
        {"S#4 1 64 150 64 230 4 0", 64, 230, 87, 245},
        {"S#4 1 300 230 300 150 4 0", 300, 150, 323, 165},
        {"B#4 1 400 50 423 50 3 0", 0, 0, 0, 0},
        {"B#4 1 400 150 400 165 3 0", 0, 0, 0, 0},
    };
    auto shown = [] {
        std::vector<int> px;
        for (int y = 40; y < 260; ++y)
            for (int x = 40; x < 460; ++x) px.push_back(shownPixel(x, y));
        return px;
    };
    for (const Case& c : cases) {
        bool slide = c.line[0] == 'S';
        drawPattern();
        load({c.line});
        sc::runChannels();
        std::vector<int> whole = shown();
        if (slide) {
            EXPECT_TRUE(areaIs(c.x1, c.y1, c.x2, c.y2, 12)) << c.line;
        }

        drawPattern();
        load({c.line});
        typeKey(0x1C0D);
        sc::inputTick();
        EXPECT_EQ(sc::runChannels(), 0x1C0D) << c.line;
        dump(std::string("cut_") + c.line[0] + std::to_string(&c - cases));
        if (slide) {
            EXPECT_TRUE(areaIs(c.x1, c.y1, c.x2, c.y2, 12)) << c.line;
        } else {
            EXPECT_EQ(shown(), whole) << c.line;
        }
    }
}

TEST_F(Pixels, HostileChannelLinesStayInsideTheScreenAndTheirTables) {
    // Article files come from anywhere: numbers out of every range, frames
    // past the table, removals of channels that do not exist. Drawn with a
    // key already pressed, every channel takes its one final step.
    load({"T#65535-65535 1 -30000 -30000 0 B", "L#1-300 1 32000 0 -32000 0 1 0 B",
          "S#4 1 0 0 32767 32767 1 0 B", "B#4 1 -32768 -32768 32767 32767 65535 0 P",
          "C#1-3 1 630 340 100 100 65535 65535 65535 0 0", "R#200 0 0", "R#1 0 0",
          "W 0 -5000 -5000 9000 9000", "T#4 1 630 340 0 B", "P#1-99 0 65535"});
    animation.skip = true;
    sc::runChannels();
    EXPECT_FALSE(animation.skip);
    EXPECT_EQ(sc::display.clipRect.x2, 639);
    EXPECT_TRUE(areaIs(630, 340, 639, 349, 12));   // the sprite cut at the corner
}

TEST_F(Pixels, ACounterDrawsItsDigitsFromTheLastOneLeftwards) {
    // Digit images 0-9 as plain 8 x 8 pictures of colours 2..11.
    LibraryGroup g{"DIGITS", {}};
    for (uint8_t d = 0; d < 10; ++d) g.images.push_back(solidImage(8, 8, uint8_t(2 + d), false));
    writeLibrary({g});
    readBlock({"AG", "DIGITS", "C#1-10 1 200 40 -8 0 7 12 1 0 0", ""});
    ASSERT_EQ(animation.channelsInUse, 1);
    sc::stepCounter(1);
    EXPECT_TRUE(areaIs(200, 40, 207, 47, 2 + 7));
    EXPECT_TRUE(areaIs(192, 40, 199, 47, -1));
    while (sc::stepCounter(1)) {}
    EXPECT_TRUE(areaIs(200, 40, 207, 47, 2 + 2));   // 12: the 2 at the origin
    EXPECT_TRUE(areaIs(192, 40, 199, 47, 2 + 1));   // and the 1 a step on
    dump("counter_end");
}
