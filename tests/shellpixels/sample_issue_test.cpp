// The sample issue's own pictures on the graphics menu and title screen:
// every entry shows its picture, the masthead and buttons are in place,
// and the title's pictures all arrive. PELLAVON_LOOK=DIR keeps the screens
// (the README's pictures come from here).
#include <gtest/gtest.h>

#include <string>

#include "pixels_env.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"
#include "shell/reader/title.h"
#include "shell/screen/display.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/screen/standard_pictures.h"
#include "shell/ui/buttons.h"

using namespace pixelstest;
namespace mn = qrx::menu;
namespace sc = qrx::screen;

namespace {

// Whether the screen at (x, y) shows the plain image's pixels.
bool showsImage(int x, int y, const uint8_t* image) {
    int w = sc::imageWidth(image), h = sc::imageHeight(image);
    int row = sc::imageRowBytes(uint16_t(w));
    for (int iy = 0; iy < h; ++iy)
        for (int ix = 0; ix < w; ++ix) {
            int c = 0;
            for (int p = 0; p < 4; ++p)
                if (sc::imagePlane(image, p)[iy * row + ix / 8] & (0x80 >> (ix & 7))) c |= 1 << p;
            if (pixel(x + ix, y + iy) != c) return false;
        }
    return true;
}

TEST_F(PixelsTest, SampleIssueMenuShowsItsPictures) {
    copySampleIssue();
    readIssue();
    mn::menuPos() = 1;
    mn::menu.dropPos = 1;
    mn::setButtonStates(qrx::issue::current.entryTable[1].flags);
    mn::menuOps->menuInit();
    qrx::ui::buttonOps->drawPointer();
    mn::menuOps->setShellPalette();
    sc::showBackPage();
    look("menu");
    ASSERT_NE(sc::standardPicture(sc::STD_MASTHEAD), nullptr);
    // The panel below covers the masthead's last rows.
    EXPECT_EQ(pixel(439, 0), [] {
        const uint8_t* m = sc::standardPicture(sc::STD_MASTHEAD);
        int c = 0;
        for (int p = 0; p < 4; ++p) c |= (sc::imagePlane(m, p)[0] & 0x80 ? 1 : 0) << p;
        return c;
    }());
    EXPECT_TRUE(showsImage(sc::LABEL_PICTURE_X, sc::LABEL_PICTURE_Y, sc::standardPicture(sc::STD_LABEL)));
    EXPECT_TRUE(showsImage(197, 329, sc::standardPicture(int(sc::STD_FIRST_BUTTON) + qrx::ui::PIC_INSTALL)));
    EXPECT_TRUE(showsImage(265, 329, sc::standardPicture(int(sc::STD_FIRST_BUTTON) + qrx::ui::PIC_QUIT)));
    // "Vexum Space Report", 119 wide and 18 characters, moves the column
    // from 460 to 447 and the titles 46 right of it.
    EXPECT_EQ(qrx::issue::current.maxTitleWidth, 137);
    EXPECT_EQ(sc::clickZones.departmentZones[1].x1, 447);
    EXPECT_EQ(sc::clickZones.departmentZones[1].y1, 64);
    EXPECT_EQ(sc::clickZones.secondZones[1].x1, 447 + 44);
    int count = qrx::issue::topLevelCount();
    EXPECT_GE(count, 1);
    for (int j = 1; j <= count; ++j) {
        const sc::HotZone& z = sc::clickZones.departmentZones[j];
        SCOPED_TRACE(j);
        int blank = 0;
        for (int y = z.y1 + 2; y <= z.y2 - 2; ++y)
            for (int x = z.x1 + 2; x <= z.x2 - 2; ++x) blank += pixel(x, y) == 11;
        EXPECT_LT(blank, (z.x2 - z.x1 - 3) * (z.y2 - z.y1 - 3));
    }

    // A drop menu over it, for the README.
    sc::clickModes.dropMenuClickMode = true;
    sc::clickModes.mainMenuClickMode = false;
    qrx::ui::buttonOps->erasePointer();
    mn::menuPos() = 6;
    mn::menu.dropHead = 6;
    mn::menu.dropLast = 10;
    mn::menu.dropPos = 7;
    mn::menu.dropCount = 4;
    mn::setButtonStates(0);
    qrx::ui::buttonOps->drawButtons(3);
    mn::menuOps->focusEntry();
    mn::menuOps->drawDropMenu();
    qrx::ui::buttonOps->drawPointer();
    sc::showBackPage();
    look("drop");
    // However far the box stretches, its titles start inside it.
    EXPECT_GE(sc::clickZones.listZone.x1, 453);
}

TEST_F(PixelsTest, SampleIssueTitleScreen) {
    copySampleIssue();
    int shots = 0;
    onEachTick([&](int n) {
        sc::showBackPage();
        if (n < 64) look("title-" + std::string(n < 10 ? "0" : "") + std::to_string(shots++));
        if (n == 64) typeKeys({0x1C0D});
    });
    qrx::reader::showTitleScreen();
    onEachTick(nullptr);
    sc::showBackPage();
    look("title-end");
    // All ten tiles in a row.
    for (int k = 1; k <= 10; ++k) {
        int lit = 0;
        for (int y = 10; y < 66; ++y)
            for (int x = 40 + 60 * (k - 1); x < 80 + 60 * (k - 1); ++x) lit += pixel(x, y) != 0;
        EXPECT_GT(lit, 40 * 56 / 4) << k;
    }
}

}  // namespace
