// The graphics title screen: whenever a key comes, the screen ends the
// same, with every picture and the prompt in white; the slide's glint
// leaves no trace; what was loaded for it is freed.
#include <gtest/gtest.h>

#include "pixels_env.h"
#include "shell/reader/title.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"

using namespace pixelstest;
namespace sc = qrx::screen;

namespace {

// STANDARD.QRX with the title's groups in solid colours: tiles 12,
// tagline 13; glint 6, a stencil white over the slab only, slab 11,
// pendant 9.
void writeTitleLibrary() {
    Group shell{"SHELL", {solidImage(8, 8, 1)}, {}};
    Group spare{"SPARE", {solidImage(8, 8, 1)}, {}};
    Group tiles{"TITLE", {}, {}};
    for (int k = 0; k < 10; ++k) tiles.images.push_back(solidImage(40, 56, 12));
    tiles.images.push_back(solidImage(156, 28, 13));
    std::vector<uint8_t> stencil = solidImage(640, 56, 0);
    // White (all planes) over x 152-487: bytes 19-60 of each row.
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < 56; ++y)
            for (int b = 19; b <= 60; ++b) stencil[4 + (p * 56 + y) * 80 + b] = 0xFF;
    Group slide{"SLIDE", {solidImage(48, 56, 6), stencil, solidImage(338, 56, 11), solidImage(26, 22, 9)}, {}};
    writeLibrary("STANDARD.QRX", {shell, spare, tiles, slide});
}

struct TitlePixelsTest : PixelsTest {
    void SetUp() override {
        PixelsTest::SetUp();
        copySampleIssue();
        writeTitleLibrary();
    }
    // Plays the title with a key at the given tick; the screen at its end.
    std::vector<uint8_t> playWithKeyAt(int tick) {
        onEachTick([tick](int n) {
            if (n == tick) typeKeys({0x1C0D});
        });
        qrx::reader::showTitleScreen();
        onEachTick(nullptr);
        sc::showBackPage();
        return frontPage();
    }
};

int countColour(const std::vector<uint8_t>& page, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += page[size_t(y) * W + x] == colour;
    return n;
}

TEST_F(TitlePixelsTest, EndsWithEveryPictureWheneverTheKeyComes) {
    uint32_t inUse = sc::largeBlocks.bytesInUse;
    std::vector<uint8_t> early = playWithKeyAt(0);
    look("title-fixture-early");
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(countColour(early, 40 + 60 * (k - 1), 10, 40 + 60 * (k - 1) + 39, 65, 12), 40 * 56) << "tile " << k;
    EXPECT_EQ(countColour(early, 151, 104, 151 + 337, 159, 11), 338 * 56);   // no glint left on the slab
    EXPECT_EQ(countColour(early, 307, 163, 307 + 25, 184, 9), 26 * 22);
    EXPECT_EQ(countColour(early, 333, 212, 333 + 155, 239, 13), 156 * 28);
    EXPECT_GT(countColour(early, 0, 330, 639, 345, 15), 50);
    EXPECT_EQ(countColour(early, 0, 330, 639, 345, 8) + countColour(early, 0, 330, 639, 345, 9), 0);
    EXPECT_EQ(sc::largeBlocks.bytesInUse, inUse);
    EXPECT_FALSE(sc::clickModes.anyClickMode);
    // During the tiles, during the slide, at the blinking prompt.
    for (int tick : {4, 16, 60}) {
        SCOPED_TRACE(tick);
        PixelsTest::SetUp();
        EXPECT_EQ(playWithKeyAt(tick), early);
    }
}

TEST_F(TitlePixelsTest, TheSlidesGlintShowsOnlyOverTheSlab) {
    // Half way through the slide the two glints stand over the slab,
    // turned bright by XOR, and nowhere else.
    std::vector<uint8_t> middle;
    onEachTick([&](int n) {
        if (n == 20) {
            sc::showBackPage();
            middle = frontPage();
        }
        if (n == 60) typeKeys({0x1C0D});
    });
    qrx::reader::showTitleScreen();
    onEachTick(nullptr);
    ASSERT_FALSE(middle.empty());
    EXPECT_GT(countColour(middle, 152, 104, 487, 159, 11 ^ 6), 0);
    EXPECT_EQ(countColour(middle, 0, 104, 150, 159, 6), 0);
    EXPECT_EQ(countColour(middle, 489, 104, 639, 159, 6), 0);
}

TEST_F(TitlePixelsTest, WithoutItsPicturesOnlyThePromptShows) {
    std::remove((driveC() / "STANDARD.QRX").c_str());
    uint32_t inUse = sc::largeBlocks.bytesInUse;
    std::vector<uint8_t> end = playWithKeyAt(10);
    EXPECT_EQ(countColour(end, 0, 0, 639, 320, 0), 640 * 321);
    EXPECT_GT(countColour(end, 0, 330, 639, 345, 15), 50);
    EXPECT_EQ(sc::largeBlocks.bytesInUse, inUse);
}

}  // namespace
