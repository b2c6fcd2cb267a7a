// The graphics shell's menu screen, buttons and pointers: the set's menu
// and button operations. Only the pixels set's files and its init include
// this.
#pragma once
#include "shell/menu/menu_screen.h"
#include "shell/screen/picture_library.h"
#include "shell/ui/buttons.h"

namespace qrx::menu {

extern const MenuOps MENU_PIXELS;
extern const ui::ButtonOps BUTTONS_PIXELS;

// What the graphics menu keeps: the issue's menu pictures (ISSUEIMG.QRX
// group 1, read once), their column, the pointer on the screen and the
// open drop menu's box.
struct MenuPixels {
    screen::PictureGroup group;
    bool groupRead = false;
    PictureColumn column;
    int16_t titleMark[issue::ENTRY_MAX + 1] = {};   // per record: the title bar's top (c)
    // The pointer drawn last and the screen under it.
    bool pointerShown = false;
    int16_t pointerX = 0, pointerY = 0;
    int16_t pointerEntry = 0;
    bool pointerInDrop = false;
    // The drop menu's box and where its pointer and titles stand.
    int16_t dropY1 = 0, dropY2 = 0;
    int16_t dropPointerX = 0, dropTitleX = 0;
};
extern MenuPixels menuPixels;
// Frees the menu pictures and starts afresh (the next menu reads them again).
void resetMenuPixels();

}  // namespace qrx::menu
