// The menu screen: the main menu of the issue's top-level entries, the
// drop menus of the departments and the command buttons. The navigation
// is written once here; what it draws goes through `menuOps`, filled with
// the text or the pixels set when the display is known.
#pragma once
#include <cstdint>

#include "shell/disk/install.h"
#include "shell/issue/entry_table.h"
#include "shell/screen/helpers.h"
#include "shell/screen/ops_table.h"

namespace qrx::menu {

using screen::KeyCode;

// The issue as the menu names it: its number (or, without one, its name)
// after "ISSUE ", and the label over the window: "QRX 12 Autumn 1993",
// where an issue without a number shows the first letter of its name.
pc::String255 issueNumberText();
pc::String255 issueLabel();

// The graphics shell's picture column: one record per top-level entry, in
// order, with the place of its picture (inclusive) and the title's x.
struct PictureRecord {
    int16_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    int16_t entry = 0;
    const uint8_t* picture = nullptr;   // nullptr: the place stays blank
};
struct PictureColumn {
    PictureRecord records[issue::ENTRY_MAX + 1];   // 1..count
    int16_t count = 0;
    int16_t columnX = 460;
    int16_t titleGap = 58;
};
// Places count pictures of the given sizes (index 1..count) down the column
// under the masthead: the first at y 64, the rest spread evenly over what
// is left of the screen's height; the column and the titles move left when
// the widest title would not fit.
void layoutPictureColumn(PictureColumn& col, const int16_t* widths, const int16_t* heights, int count,
                         int16_t maxTitleWidth);

// The text shell keeps the contents as a page of cells it scrolls over.
constexpr int CONTENTS_BUFFER_CELLS = 4000;

struct MenuState {
    int16_t dropPos = 0;
    int16_t dropHead = 0, dropLast = 0, dropCount = 0;
    int16_t runEntry = 0;         // +128 when the run request came from a drop menu
    int16_t lastDrawnPos = 0;
    int16_t dropPitch = 1;        // rows (or pixels) per drop-menu line
    disk::InstallResult install;  // of the last install: a restart asked for, and where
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

// The menu screen's drawing, one set per shell (menu_text.cpp,
// menu_pixels.cpp). The set also draws the command buttons and the pointer
// (ui/buttons.h), which the article screen shows too.
struct MenuOps {
    // Layout, menu column, main window, entries and buttons 3-5.
    screen::Slot<void()> menuInit;
    screen::Slot<void()> drawDropMenu;
    screen::Slot<void()> drawMenuColumn;
    screen::Slot<void()> drawMainWindow;
    screen::Slot<void()> drawEntries;
    // Every entry drawn, the current one standing out (graphics).
    screen::Slot<void()> focusEntry;
    // Hatches the drop-menu box while an article of it opens (graphics).
    screen::Slot<void()> dimDropMenu;
    // Brings the contents of a new menuPos into view (text).
    screen::Slot<void()> followPointer;
    // Programs the shell palette again (graphics).
    screen::Slot<void()> setShellPalette;
    // How many top-level entries the screen has room for: the pointer never
    // goes to one past them, where it would have no row to stand on.
    screen::Setting<int16_t> shownEntries;
};
// The set in use; null until a set is put in.
extern const MenuOps* menuOps;

// Frees the open article's pictures, its animation channels and their
// saved table, and marks the article for loading again; the message boxes
// call it when memory for the screen under them runs short.
void releasePictures();

// The menu's state, the pager's and the menu positions the click
// conversion moves; the hooks the layer calls back.
void initMenuScreens();

// The button pictures and dimming for an entry's flags (0: everything
// that can be dimmed is); Install on button 3 while the main menu's
// pointer is on entry 1.
void setButtonStates(uint8_t flags);

// The main-menu loop: the entry to run, or 0 to quit (also after an install
// that asks for a restart: menu.install says so).
int16_t runMenuScreen();
// The drop menu of the department at menuPos: R (low byte) to run the item
// at dropPos, 0 for Esc or M, Enter for the closing item.
KeyCode runDropMenu();

// Navigation rules, on the entry table, over the first `shown` top-level
// entries (the ones the screen has rows for).
int16_t menuDown(int16_t pos, int shown = issue::ENTRY_MAX);
int16_t menuUp(int16_t pos, int shown = issue::ENTRY_MAX);
// The last top-level entry of those first `shown`.
int16_t lastShownEntry(int shown = issue::ENTRY_MAX);

}  // namespace qrx::menu
