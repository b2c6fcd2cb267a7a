// The text shell's menu screen: 80 x 25 cells, composed in the off-screen
// buffer and shown by the screen operations.
#include "shell/menu/menu_text.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "shell/disk/status.h"
#include "shell/issue/entry_table.h"
#include "shell/issue/magazine.h"
#include "shell/reader/line_store.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/screen/text_screen.h"
#include "shell/ui/box.h"
#include "shell/ui/line_text.h"

namespace qrx::menu {

namespace {

using screen::writeAt;

constexpr int TITLE_COLUMN = 59;
constexpr int SCREEN_ROWS = 25;
constexpr int LAST_ENTRY_ROW = SCREEN_ROWS;   // the tenth stands on the column frame's bottom line
// Inclusive rows: the 18 contents lines stand between the title bar on row 3 and the frame's
// bottom line on row 24.
constexpr int CONTENTS_TOP = 5, CONTENTS_BOTTOM = 22;
// Entry rows: the first on row 5, the second on 9, then one every two rows
// down to the screen's last; the entries after those would fall off the
// screen and get no row (docs/quirks.md).
constexpr int16_t SHOWN_ENTRIES = 2 + (LAST_ENTRY_ROW - 9) / 2;
// The tenth entry stands on 9 + 2 * 8 = 25. The sum repeats the row steps of layoutText, so the
// two have to change together.
static_assert(SHOWN_ENTRIES == 10);
constexpr int CONTENTS_COLUMN = 3;
constexpr const char PUBLISHER_NOTICE[] = "(c) Zentrova Publishing";

// The main pointer's arrow and the cells it covers. `entry` keeps the entry it was drawn for,
// because menuPos has usually moved on by the time the pointer is erased.
struct TextPointer {
    bool saved = false;
    int row = 0;
    int16_t entry = 0;
    uint8_t under[14] = {};   // 2 x 3 cells
};
TextPointer mainPointer;
// The drop item drawn as pointed at, 0 for none. No cells are saved for it: erasing writes the
// item's title again in the plain attribute.
int16_t dropPointerEntry = 0;

bool mono() { return screen::monoAttributes(); }
// In these attribute bytes the high four bits are the background and the low four the foreground.
// On a mono display an entry is reversed (0x70) and the pointed one turns back to normal (0x07).
uint8_t entryAttr() { return mono() ? 0x70 : 0x60; }
uint8_t pointedAttr() { return mono() ? 0x07 : 0x6F; }
uint8_t arrowAttr() { return mono() ? 0x7F : 0x3E; }
uint8_t dropItemAttr() { return 0x70; }
uint8_t dropPointerAttr() { return mono() ? 0x7F : 0x7E; }
uint8_t columnTitleAttr() { return mono() ? 0x70 : 0x3B; }

bool visibleRow(int row) { return row >= CONTENTS_TOP && row <= LAST_ENTRY_ROW; }

// A box in one of the colour schemes of the message boxes.
void drawSchemeFrame(int row, int col, int height, int width, int scheme) {
    const ui::BoxScheme& sc = ui::textAttrs.schemes[scheme];
    const screen::FrameChars& f = ui::textAttrs.frame;
    // With no foreground bits added, this attribute serves the inside fill; the edges add the
    // light or dark colour, which makes the box look raised.
    uint8_t bg = uint8_t(sc.face << 4);
    uint8_t light = uint8_t(bg | sc.light), dark = uint8_t(bg | sc.dark);
    int bottom = row + height - 1, right = col + width - 1;
    // The nine frame characters are ordered row by row: 0 to 2 the top, 3 to 5 the middle with the
    // filler at 4, 6 to 8 the bottom.
    screen::fillRect(row + 1, col + 1, height - 2, width - 2, bg, f.c[4]);
    screen::fillRect(row, col, 1, 1, light, f.c[0]);
    screen::fillRect(row, col + 1, 1, width - 2, light, f.c[1]);
    screen::fillRect(row, right, 1, 1, dark, f.c[2]);
    screen::fillRect(row + 1, col, height - 2, 1, light, f.c[3]);
    screen::fillRect(row + 1, right, height - 2, 1, dark, f.c[5]);
    screen::fillRect(bottom, col, 1, 1, uint8_t(0x30 | sc.light), f.c[6]);
    screen::fillRect(bottom, col + 1, 1, width - 2, dark, f.c[7]);
    screen::fillRect(bottom, right, 1, 1, dark, f.c[8]);
}

// A department head's triangle stands on its title's 17th character: a
// longer head title is cut before it rather than show on past it
// (docs/quirks.md).
constexpr int TRIANGLE_COLUMN = 76;
// 76 - 59 - 1 = 16. The line starts with a space, so 16 characters fill columns 60 to 75 and leave
// 76 to the triangle.
constexpr size_t HEAD_TITLE_MAX = TRIANGLE_COLUMN - TITLE_COLUMN - 1;

pc::String255 entryLine(int k) {
    std::string_view title = issue::current.entryTable[k].title.view();
    if (issue::isDepartmentHead(k)) title = title.substr(0, HEAD_TITLE_MAX);
    return screen::padTo(" " + std::string(title), 20);
}

// Both looks of an entry come from here, told apart by the attribute alone. The row is the one
// layoutText stored, so the layout has to run first.
void writeEntry(int k, uint8_t attr) {
    const issue::MenuEntry& e = issue::current.entryTable[k];
    if (!visibleRow(e.layoutY)) return;
    writeAt(e.layoutY, TITLE_COLUMN, attr, entryLine(k).view());
    if (issue::isDepartmentHead(k)) writeAt(e.layoutY, TRIANGLE_COLUMN, attr, "\x1f");
}

// The contents page in view: the current entry's first contents line
// stands on the entry's own row.
void showContents() {
    // Cleared before the position is checked, so a menu without entries shows an empty page
    // instead of old contents.
    screen::fillRect(4, 2, 19, 53, 0x70, ' ');
    int16_t pos = menuPos();
    if (pos < 1 || pos > issue::current.entryCount) return;
    const issue::MenuEntry& e = issue::current.entryTable[pos];
    uint8_t* cells = screen::textBase.cells;
    if (!cells) return;
    for (int r = CONTENTS_TOP; r <= CONTENTS_BOTTOM; ++r) {
        int line = e.layoutMark + (r - e.layoutY);
        if (line < 1 || line > menu.contentsHeight) continue;
        const uint8_t* src = menu.contents + (line - 1) * menu.contentsWidth * 2;
        // Rows, columns and lines count from 1, the buffers from 0, and a cell is two bytes,
        // character then attribute. On 80 columns, row 5 column 3 is byte (4 * 80 + 2) * 2 = 644.
        uint8_t* dst = cells + ((r - 1) * screen::textBase.columns + (CONTENTS_COLUMN - 1)) * 2;
        std::memcpy(dst, src, size_t(menu.contentsWidth) * 2);
    }
}

// The contents lines of every top-level entry laid out in the contents
// page, a blank line between items; the entries' rows and click zones.
void layoutText() {
    issue::IssueMenu& m = issue::current;
    screen::ClickZones& z = screen::clickZones;
    menu.contentsWidth = 49;
    // 4000 / 49 gives 81 whole lines; the 31 cells left over are blanked but hold no line.
    const int maxLines = CONTENTS_BUFFER_CELLS / menu.contentsWidth;
    for (int i = 0; i < CONTENTS_BUFFER_CELLS; ++i) {
        menu.contents[i * 2] = ' ';
        menu.contents[i * 2 + 1] = 0x70;
    }
    screen::TextBase saved = screen::textBase;
    // From here to restoreBase the drawing goes into the contents page instead of the screen,
    // which lets drawLineText compose it. Anything meant for the screen has to wait until the base
    // is restored.
    screen::setTextBase(menu.contents, uint16_t(menu.contentsWidth), uint16_t(maxLines), sizeof menu.contents);
    issue::resetStyleState();
    int row = 5, line = 0;
    int count = issue::topLevelCount();
    z.departmentCount = int16_t(count);
    for (int j = 1; j <= count; ++j) {
        int k = issue::topLevelEntry(j);
        issue::MenuEntry& e = m.entryTable[k];
        // An entry without a row gets a default zone in place of one below the screen.
        z.departmentZones[j] = visibleRow(row) ? screen::HotZone{58, int16_t(row), 79, int16_t(row)} : screen::HotZone{};
        z.departmentEntry[j] = int16_t(k);
        z.secondZones[j] = z.departmentZones[j];   // the title is the picture here
        e.layoutX = TITLE_COLUMN;
        e.layoutY = int16_t(row);
        // Where this entry's contents begin, counted from 1; showContents lines the page up by it.
        e.layoutMark = int16_t(line + 1);
        int n = 0;
        if (j <= m.contentsItemCount) {
            const issue::ContentsItem& item = m.contentsItems[j];
            // Lines past the page's end are counted though not drawn, so the later marks keep
            // their distance and showContents leaves those rows blank.
            for (int c = item.first; c <= item.last && c <= issue::CONTENTS_LINE_MAX; ++c, ++n)
                if (line + n + 1 <= maxLines)
                    ui::drawLineText(line + n + 1, m.contentsLines[c].view(), 1, 1, menu.contentsWidth);
        }
        // The extra one is the blank line: four lines of contents for the first entry put the
        // second entry's mark at 6.
        line += n + 1;
        row += j == 1 ? 4 : 2;
    }
    issue::resetStyleState();
    screen::restoreBase(saved);
    // A further page length of blank lines counts as contents after the last item, as far as the
    // buffer's 81 lines allow.
    menu.contentsHeight = int16_t(std::min(line + reader::lineStore.pageLength, maxLines));
    // Each button is nine columns wide and touches the next: button 1 covers columns 6 to 14,
    // button 5 covers 42 to 50. drawButtonsText uses the same sum.
    for (int i = 1; i <= 5; ++i) z.commandButtons[i] = screen::HotZone{int16_t(9 * i - 3), 23, int16_t(9 * i + 5), 25};
}

void drawMenuColumnText() {
    drawSchemeFrame(1, 56, 25, 25, 1);
    screen::writeCentred(3, 56, 81, columnTitleAttr(), issue::MAGAZINE_TITLE);
    screen::writeCentred(7, 56, 81, columnTitleAttr(), std::string(23, '-'));
}

void drawMainWindowText() {
    // The frame covers rows 2 to 24 and the fill below it row 25, so this wipes the command
    // buttons. Callers draw them again afterwards.
    drawSchemeFrame(2, 1, 23, 55, 0);
    screen::fillRect(25, 1, 1, 55, 0x07, ' ');
    writeAt(1, 1, 0x08, issueLabel().view());
    writeAt(1, 20, 0x08, PUBLISHER_NOTICE);
    screen::fillRect(3, 6, 1, 44, ui::textAttrs.titleBar, ' ');
    pc::String255 issue("ISSUE ");
    issue.append(issueNumberText().view());
    writeAt(3, 10, screen::KEEP_ATTR, issue.view());
    writeAt(3, 38, screen::KEEP_ATTR, "CONTENTS");
    showContents();
}

// The current entry is written in the plain attribute too, so the pointer has to be drawn again
// after this.
void drawEntriesText() {
    int count = issue::topLevelCount();
    for (int j = 1; j <= count; ++j) writeEntry(issue::topLevelEntry(j), entryAttr());
}

// Indexed by a button's `picture`, 0 to 6. Each label is seven characters, exactly the face
// between the button's two side cells.
constexpr const char* BUTTON_LABELS[7] = {"  RUN  ", " PRINT ", "  COPY ", "  QUIT ", "  HELP ", "INSTALL", "  MENU "};

void drawButtonsText(int first) {
    for (int i = first < 1 ? 1 : first; i <= 5; ++i) {
        int col = 9 * i - 3;
        const ui::CommandButton& b = ui::commandButtons[i];
        std::string_view label = BUTTON_LABELS[b.picture];
        // Characters 220 to 223 are the half blocks of the PC character set (lower, left, right,
        // upper), which give the button edges half a cell thick.
        screen::fillRect(23, col, 1, 9, 0x7F, 220);
        screen::fillRect(24, col, 1, 1, 0x7F, 221);
        writeAt(24, col + 1, 0x70, label);
        size_t letter = label.find_first_not_of(' ');
        // The label's first letter is written again in red, to stand out as the key.
        if (letter != std::string_view::npos) writeAt(24, col + 1 + int(letter), 0x7C, label.substr(letter, 1));
        screen::fillRect(24, col + 8, 1, 1, 0x78, 222);
        screen::fillRect(25, col, 1, 9, 0x08, 223);
        // Comes last because it greys the whole face, the red letter included.
        if (b.dimmed) screen::fillAttr(24, col + 1, 1, 7, 0x78);
    }
}

// The box opens on the row under its head; one that would run off the
// screen's bottom is drawn higher, so that it ends on the last row
// (docs/quirks.md). Only a department of more items than the screen has
// rows still loses its last ones.
int dropTop() {
    int top = issue::current.entryTable[menu.dropHead].layoutY + 1;
    int count = menu.dropLast - menu.dropHead;
    // Seven items under a head on row 21 would fill rows 22 to 28, so the top becomes 25 - 7 + 1 =
    // 19 and the box ends on row 25.
    if (top + count - 1 > SCREEN_ROWS) top = std::max(1, SCREEN_ROWS - count + 1);
    return top;
}

void drawDropMenuText() {
    issue::IssueMenu& m = issue::current;
    int w = 0;
    for (int k = menu.dropHead + 1; k <= menu.dropLast; ++k) w = std::max<int>(w, m.entryTable[k].title.len);
    // Titles start two columns into the box. Up to 16 characters leave the left edge at 60; a
    // title of 20 moves it to 56 and ends on column 77.
    menu.dropLeft = int16_t(std::min(60, 76 - w));
    int top = dropTop();
    for (int k = menu.dropHead + 1; k <= menu.dropLast; ++k) {
        int row = top + (k - menu.dropHead - 1);
        if (row > SCREEN_ROWS) break;
        screen::fillRect(row, menu.dropLeft, 1, 81 - menu.dropLeft, dropItemAttr(), ' ');
        writeAt(row, menu.dropLeft + 2, dropItemAttr(), m.entryTable[k].title.view());
    }
    screen::ClickZones& z = screen::clickZones;
    // Uses dropCount, which runDropMenu sets just before it calls this. The first row of the zone
    // is entry dropHead + 1.
    z.listZone = screen::HotZone{menu.dropLeft, int16_t(top), 80, int16_t(top + menu.dropCount - 1)};
    z.listTop = int16_t(top);
    z.rowHeight = menu.dropPitch;
    z.baseEntry = menu.dropHead;
}

// Characters 0x10 and 0x11 are the right and left triangles. While the pager takes the clicks the
// arrow turns left, towards the window.
char arrowChar() { return screen::clickModes.pagerClickMode ? '\x11' : '\x10'; }

int dropRow(int k) { return dropTop() + (k - menu.dropHead - 1); }

void drawPointerText() {
    // The click mode decides which pointer is meant, here and in erasePointerText. openDropMenu
    // therefore erases the main pointer before it switches the mode.
    if (screen::clickModes.dropMenuClickMode) {
        int k = menu.dropPos;
        int row = dropRow(k);
        if (k <= menu.dropHead || k > menu.dropLast || row > SCREEN_ROWS) return;
        writeAt(row, menu.dropLeft + 1, dropPointerAttr(), std::string(1, arrowChar()));
        writeAt(row, menu.dropLeft + 2, dropPointerAttr(), issue::current.entryTable[k].title.view());
        dropPointerEntry = int16_t(k);
        return;
    }
    int16_t k = menuPos();
    // Noted even when the entry has no row; runMenuScreen compares it with menuPos to decide
    // whether the contents must follow.
    menu.lastDrawnPos = k;
    if (k < 1 || k > issue::current.entryCount) return;
    int row = issue::current.entryTable[k].layoutY;
    if (!visibleRow(row)) return;
    mainPointer = TextPointer{true, row, k, {}};
    // Saved before the arrow is drawn. Drawing twice without erasing between would save the arrow
    // itself as the background.
    screen::saveTextRect(row - 1, 57, 3, 2, mainPointer.under);
    writeEntry(k, pointedAttr());
    char a = arrowChar();
    std::string one(1, a), two(2, a);
    // The single cells above and below sit on the arrow's blunt side: column 57 when it points
    // right, 58 when it points left.
    int outer = a == '\x11' ? 58 : 57;
    writeAt(row - 1, outer, arrowAttr(), one);
    writeAt(row, 57, arrowAttr(), two);
    writeAt(row + 1, outer, arrowAttr(), one);
}

void erasePointerText() {
    if (screen::clickModes.dropMenuClickMode) {
        // The entry drawn last, not dropPos, which the key loop has already moved. With 0 the
        // range check below returns at once.
        int k = dropPointerEntry;
        if (k <= menu.dropHead || k > menu.dropLast) return;
        int row = dropRow(k);
        if (row > SCREEN_ROWS) return;
        writeAt(row, menu.dropLeft + 1, dropItemAttr(), " ");
        writeAt(row, menu.dropLeft + 2, dropItemAttr(), issue::current.entryTable[k].title.view());
        dropPointerEntry = 0;
        return;
    }
    // Makes a second erase harmless, as when an article was opened and the menu loop erases again
    // on its return.
    if (!mainPointer.saved) return;
    screen::restoreTextRect(mainPointer.row - 1, 57, mainPointer.under);
    if (mainPointer.entry >= 1 && mainPointer.entry <= issue::current.entryCount) writeEntry(mainPointer.entry, entryAttr());
    mainPointer.saved = false;
}

void menuInitText() {
    screen::setCursor(2, 1);
    mainPointer.saved = false;
    dropPointerEntry = 0;
    menu.dropPitch = 1;
    // First, because the entries and the contents are drawn from the rows, marks and page it fills
    // in.
    layoutText();
    drawMenuColumnText();
    drawMainWindowText();
    drawEntriesText();
    // After the main window, whose area the buttons stand in.
    drawButtonsText(3);
}

// The arrow itself is moved by the erase and draw around this call; just the contents page needs
// showing again for the new entry.
void followPointerText() { showContents(); }

// Fills the slots the text shell has no use for, so the shared navigation can call them without
// asking which shell is running.
void nothing() {}

}  // namespace

// constinit has the table filled at compile time, so it is ready before any start-up code runs.
constinit const MenuOps MENU_TEXT{
    .menuInit = &menuInitText,
    .drawDropMenu = &drawDropMenuText,
    .drawMenuColumn = &drawMenuColumnText,
    .drawMainWindow = &drawMainWindowText,
    .drawEntries = &drawEntriesText,
    .focusEntry = &nothing,
    .dimDropMenu = &nothing,
    .followPointer = &followPointerText,
    .setShellPalette = &nothing,
    .shownEntries = SHOWN_ENTRIES,
};

constinit const ui::ButtonOps BUTTONS_TEXT{
    .drawButtons = &drawButtonsText,
    .drawPointer = &drawPointerText,
    .erasePointer = &erasePointerText,
};

}  // namespace qrx::menu
