#include <gtest/gtest.h>

#include "pixel_env.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"
#include "shell/reader/title.h"
#include "shell/screen/input.h"
#include "shell/screen/display.h"
#include "shell/ui/buttons.h"

using namespace pixeltest;
namespace mn = qrx::menu;
namespace sc = qrx::screen;

TEST_F(PixelTest, SampleMenu) {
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
}

TEST_F(PixelTest, SampleDrop) {
    copySampleIssue();
    readIssue();
    mn::menuPos() = 6;
    mn::menu.dropPos = 6;
    mn::setButtonStates(0);
    mn::menuOps->menuInit();
    sc::clickModes.dropMenuClickMode = true;
    sc::clickModes.mainMenuClickMode = false;
    mn::menu.dropHead = 6;
    mn::menu.dropLast = 10;
    mn::menu.dropPos = 7;
    mn::menu.dropCount = 4;
    mn::setButtonStates(0);
    qrx::ui::buttonOps->drawButtons(3);
    mn::menuOps->focusEntry();
    mn::menuOps->drawDropMenu();
    qrx::ui::buttonOps->drawPointer();
    mn::menuOps->setShellPalette();
    sc::showBackPage();
    look("drop");
    mn::menuOps->dimDropMenu();
    sc::showBackPage();
    look("dim");
}

TEST_F(PixelTest, SampleTitle) {
    copySampleIssue();
    readIssue();
    int shots = 0;
    onEachTick([&](int n) {
        if (shots < 70) {
            sc::showBackPage();
            look("title" + std::to_string(shots++));
        }
        if (n == 66) typeKeys({0x1C0D});
    });
    qrx::reader::showTitleScreen();
    sc::showBackPage();
    look("title-end");
}
