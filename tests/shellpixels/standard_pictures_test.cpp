// The shell's pictures and the click zones they set, and finding and
// loading the issue's groups by name and index.
#include <gtest/gtest.h>

#include "pixels_env.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"
#include "shell/screen/standard_pictures.h"

using namespace pixelstest;
namespace sc = qrx::screen;

namespace {

TEST_F(PixelsTest, StandardPicturesSetTheMastheadPanelAndArrowZones) {
    copySampleIssue();
    // A masthead 201 wide, Back 51 and Forward 68 wide, both 18 high.
    Group shell{"SHELL", {}, {}};
    shell.images.push_back(solidImage(201, 64, 1));
    for (int k = 2; k <= 3; ++k) shell.images.push_back(solidImage(36, 24, 14, true));
    for (int k = 4; k <= 11; ++k) shell.images.push_back(solidImage(60, 19, 7));
    shell.images.push_back(solidImage(51, 18, 3));
    shell.images.push_back(solidImage(68, 18, 3));
    shell.images.push_back(solidImage(212, 9, 3));
    writeLibrary("STANDARD.QRX", {shell});
    readIssue();
    const sc::ClickZones& z = sc::clickZones;
    auto is = [](const sc::HotZone& h, int x1, int y1, int x2, int y2) {
        return h.x1 == x1 && h.y1 == y1 && h.x2 == x2 && h.y2 == y2;
    };
    EXPECT_TRUE(is(z.bannerZone, 438, 0, 638, 63));
    EXPECT_TRUE(is(z.escapeZone, 438, 64, 638, 349));
    // The arrows take the clicks: Back's rightmost 18 pixels, Forward's leftmost.
    EXPECT_TRUE(is(z.arrows[1], 198, 308, 215, 325));
    EXPECT_TRUE(is(z.arrows[2], 249, 308, 266, 325));
    for (int k = 1; k <= sc::STANDARD_PICTURE_COUNT; ++k) EXPECT_NE(sc::standardPicture(k), nullptr) << k;
    EXPECT_EQ(sc::standardPicture(15), nullptr);
    // The pointer's save buffer takes either pointer at any byte offset.
    EXPECT_GE(sc::standardPictures.pointerSaveSize, sc::imageSize(0, 0, 36 + 7, 23));

    // Without the library: no pictures, no masthead to click, the panel
    // still an ESC zone.
    PixelsTest::SetUp();
    std::remove((driveC() / "STANDARD.QRX").c_str());
    uint32_t inUse = sc::largeBlocks.bytesInUse;
    readIssue();
    EXPECT_EQ(sc::standardPicture(sc::STD_MASTHEAD), nullptr);
    EXPECT_GT(z.bannerZone.x1, z.bannerZone.x2);
    EXPECT_TRUE(is(z.escapeZone, 438, 64, 639, 349));
    EXPECT_GT(z.arrows[1].x1, z.arrows[1].x2);
    EXPECT_EQ(sc::largeBlocks.bytesInUse, inUse);
}

TEST_F(PixelsTest, IssueGroupsByNameAndIndex) {
    writeLibrary("ISSUEIMG.QRX", {{"MENU", {solidImage(8, 8, 1)}, {}},
                                  {"TWIN", {solidImage(8, 8, 2)}, {}},
                                  {"TWIN", {solidImage(8, 8, 3), solidImage(8, 8, 3)}, {}}});
    EXPECT_EQ(sc::findIssueGroup("MENU"), 1);
    EXPECT_EQ(sc::findIssueGroup("TWIN"), 2);   // the first of two with one name
    EXPECT_EQ(sc::findIssueGroup("twin"), 0);   // names compare exactly
    EXPECT_EQ(sc::findIssueGroup("NONE"), 0);
    sc::PictureGroup g;
    EXPECT_EQ(sc::loadIssueGroup(3, g), 2);
    EXPECT_EQ(sc::loadIssueGroup(0, g), 0);     // and the group held before is freed
    EXPECT_EQ(g.data, nullptr);
    EXPECT_EQ(sc::loadIssueGroup(-1, g), 0);
    EXPECT_EQ(sc::loadIssueGroup(4, g), 0);
    sc::freeGroup(g);
}

}  // namespace
