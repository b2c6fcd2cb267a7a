// The menu screen: the main menu of the top-level entries, the
// drop menus of the departments and the command buttons. The navigation
// is written once here; what it draws goes through `menuOps`, filled with
// the text or the graphics set when the display is known.
#pragma once
#include <cstdint>

#include "shell/screen/helpers.h"

namespace qrx::menu {

using screen::KeyCode;

// The seven button pictures, in the order of the picture library.
enum ButtonPicture : uint8_t { PIC_RUN, PIC_PRINT, PIC_COPY, PIC_QUIT, PIC_HELP, PIC_INSTALL, PIC_MENU };

struct CommandButton {
    ButtonPicture picture = PIC_RUN;
    bool dimmed = false;
};

// The text shell keeps the contents as a page of cells it scrolls over.
constexpr int CONTENTS_BUFFER_CELLS = 4000;

struct MenuState {
    int16_t dropPos = 0;
    int16_t dropHead = 0, dropLast = 0, dropCount = 0;
    int16_t runEntry = 0;         // +128 when the run request came from a drop menu
    int16_t lastDrawnPos = 0;
    int16_t dropPitch = 1;        // rows (or pixels) per drop-menu line
    CommandButton buttons[6];     // 1..5
    // Text shell: the contents page and its size in cells.
    uint8_t contents[CONTENTS_BUFFER_CELLS * 2] = {};
    int16_t contentsWidth = 49;
    int16_t contentsHeight = 0;
    int16_t dropLeft = 0;         // text shell: the drop menu's left column
};
extern MenuState menu;
void initMenuState();

// menuPos lives with the status values, which save it between runs.
int16_t& menuPos();

struct MenuOps {
    void (*menuInit)() = nullptr;
    void (*drawDropMenu)() = nullptr;
    void (*drawPointer)() = nullptr;
    void (*erasePointer)() = nullptr;
    void (*drawMenuColumn)() = nullptr;
    void (*drawMainWindow)() = nullptr;
    void (*drawEntries)() = nullptr;
    void (*focusEntry)() = nullptr;
    void (*dimDropMenu)() = nullptr;
    void (*drawButtons)(int first) = nullptr;
    void (*drawArticlePage)() = nullptr;
    KeyCode (*runTitleScreen)() = nullptr;
    // Text shell: brings the contents of the new menuPos into view.
    void (*followPointer)() = nullptr;
    // Graphics shell: programs the shell palette.
    void (*setShellPalette)() = nullptr;
};
extern MenuOps menuOps;

// Fills menuOps for the display (text set until the graphics screens are
// built), binds the menu positions for the click conversion.
void initMenuScreens();
void fillTextMenuOps(MenuOps& ops);

// The button pictures and dimming for an entry's flags (0: everything
// that can be dimmed is).
void setButtonStates(uint8_t flags);

// The main-menu loop: the entry to run, or 0 to quit (also after an install
// that asks for a restart).
int16_t runMenuScreen();
// The drop menu of the department at menuPos: R (low byte) to run the item
// at dropPos, 0 for Esc or M, Enter for the closing item.
KeyCode runDropMenu();

// Navigation rules, on the entry table.
int16_t menuDown(int16_t pos);
int16_t menuUp(int16_t pos);

}  // namespace qrx::menu
