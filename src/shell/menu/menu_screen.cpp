#include "shell/menu/menu_screen.h"

#include "shell/disk/disk_ops.h"
#include "shell/disk/status.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/script_player.h"
#include "shell/reader/pager.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/ui/box.h"
#include "shell/ui/buttons.h"
#include "shell/ui/help.h"

namespace qrx::menu {

using ui::buttonOps;
using ui::showAbout;
using ui::showDropMenuHelp;
using ui::showMenuHelp;

MenuState menu;
const MenuOps* menuOps = nullptr;

void initMenuState() { menu = MenuState{}; }

int16_t& menuPos() { return disk::status.menuPos; }

namespace {

// The top-level entry whose line (or drop menu) holds entry k.
int16_t topLevelOf(int k) {
    const issue::IssueMenu& m = issue::current;
    for (int t = 1; t <= m.entryCount; t += issue::groupSize(t) + 1)
        if (k >= t && k <= t + issue::groupSize(t)) return int16_t(t);
    return 0;
}

void refresh() { ui::showScreen(); }

// The menu column and its entries drawn again after an article, whose
// title screen may have put pictures over them (docs/quirks.md).
void redrawColumn() {
    menuOps->drawMenuColumn();
    menuOps->drawEntries();
}

KeyCode waitKey() {
    refresh();
    screen::mouseShow();
    KeyCode key = screen::waitInput();
    screen::mouseHide();
    return screen::upperKey(key);
}

}  // namespace

int16_t lastShownEntry(int shown) {
    int count = issue::topLevelCount();
    return int16_t(issue::topLevelEntry(std::max(1, std::min(count, shown))));
}

int16_t menuDown(int16_t pos, int shown) {
    int16_t next = int16_t(pos + issue::groupSize(pos) + 1);
    return next > issue::current.entryCount || pos >= lastShownEntry(shown) ? int16_t(1) : next;
}

int16_t menuUp(int16_t pos, int shown) {
    // The line above is a top-level entry or the last item of a
    // department, which stands for its head.
    if (pos - 1 < 1) return lastShownEntry(shown);
    return topLevelOf(pos - 1);
}

pc::String255 issueNumberText() {
    const disk::StatusValues& s = disk::status;
    if (s.issueNumber != 0) return pc::String255(screen::intToText(s.issueNumber).view());
    return pc::String255(s.issueName.view());
}

pc::String255 issueLabel() {
    const disk::StatusValues& s = disk::status;
    pc::String255 label("QRX ");
    if (s.issueNumber != 0) label.append(screen::intToText(s.issueNumber).view());
    else label.append(s.issueName.view().substr(0, 1));
    label.append(" ");
    label.append(s.issueDate.view());
    return label;
}

void layoutPictureColumn(PictureColumn& col, const int16_t* widths, const int16_t* heights, int count,
                         int16_t maxTitleWidth) {
    constexpr int16_t RIGHT_EDGE = 639, BOTTOM = 349, FIRST_Y = 64;
    // The pointer stands on the panel's left edge; the column never moves
    // under it.
    constexpr int16_t LEFTMOST_COLUMN = 439;
    // The title bars start 44 past the column; a title starts at least two
    // columns into its bar, never over the picture, and one too long for
    // the bar is cut at its end (docs/quirks.md).
    constexpr int16_t LEAST_TITLE_GAP = 46;
    col.columnX = 460;
    col.titleGap = 58;
    int over = maxTitleWidth + 3 + col.columnX + col.titleGap - RIGHT_EDGE;
    if (over > 0) {
        col.titleGap = int16_t(col.titleGap - (over / 2 + 3));
        over -= over / 2 - 3;
        if (over > 0) col.columnX = int16_t(col.columnX - over);
        if (col.columnX < LEFTMOST_COLUMN) col.columnX = LEFTMOST_COLUMN;
        if (col.titleGap < LEAST_TITLE_GAP) col.titleGap = LEAST_TITLE_GAP;
    }
    if (count > issue::ENTRY_MAX) count = issue::ENTRY_MAX;
    col.count = int16_t(count < 0 ? 0 : count);
    if (col.count == 0) return;
    PictureRecord* r = col.records;
    r[1] = PictureRecord{col.columnX, FIRST_Y, int16_t(col.columnX + widths[1] - 1), int16_t(FIRST_Y + heights[1] - 1)};
    int y = FIRST_Y + heights[1] + 10;
    int rest = 0;
    for (int k = 2; k <= count; ++k) rest += heights[k] + 2;
    // One picture alone leaves nothing to spread.
    int gap = count > 1 ? (BOTTOM - y - rest) / (count - 1) : 0;
    for (int k = 2; k <= count; ++k) {
        r[k] = PictureRecord{col.columnX, int16_t(y), int16_t(col.columnX + widths[k] - 1), int16_t(y + heights[k] - 1)};
        y += heights[k] + gap;
    }
}

void releasePictures() {
    releaseScriptPictures();
    // The article has to be loaded again next time.
    reader::pager.lastOpenedEntry = -1;
}

void initMenuScreens() {
    initMenuState();
    reader::initPager();
    screen::bindMenuPositions(&menuPos(), &menu.dropPos);
    ui::setLowMemoryHook(&releasePictures);
}

void setButtonStates(uint8_t flags) { ui::setButtonStates(flags, menuPos() == 1 && menu.dropPos == menuPos()); }

KeyCode runDropMenu() {
    menu.dropCount = int16_t(menu.dropLast - menu.dropHead);
    menuOps->drawDropMenu();
    buttonOps->drawPointer();
    KeyCode key = 0;
    for (;;) {
        key = waitKey();
        uint8_t ch = screen::keyChar(key);
        bool leave = false;
        if (key == screen::KEY_ENTER) {
            if (menu.dropPos == menu.dropLast) break;   // the closing item
            screen::clickModes.pagerClickMode = true;
            buttonOps->erasePointer();
            KeyCode result = reader::openArticle(menu.dropPos, menuOps->dimDropMenu);
            screen::clickModes.pagerClickMode = false;
            if (screen::keyChar(result) == 'R') {
                menu.runEntry = int16_t(menu.dropPos + 128);
                key = result;
                break;
            }
            // The window first: in the text shell a drop menu of long titles
            // reaches into it and must stay whole on top. The column too:
            // the article's pictures and sprites may have covered it.
            menuOps->drawMainWindow();
            redrawColumn();
            menuOps->focusEntry();
            menuOps->drawDropMenu();
            // The article's title pictures brought their own colours.
            menuOps->setShellPalette();
        } else if (key == screen::KEY_DOWN) {
            ++menu.dropPos;
        } else if (key == screen::KEY_UP) {
            --menu.dropPos;
        } else if (key == screen::KEY_HOME) {
            menu.dropPos = int16_t(menu.dropHead + 1);
        } else if (key == screen::KEY_END) {
            menu.dropPos = menu.dropLast;
        } else if (key == screen::KEY_ESC || ch == 'M') {
            key = 0;
            leave = true;
        } else if (ch == 'R') {
            menu.runEntry = int16_t(menu.dropPos + 128);
            leave = true;
        } else if (key == screen::KEY_ALT_O) {
            showAbout();
        } else if (ch == 'H' || key == screen::KEY_F1) {
            showDropMenuHelp();
        }
        if (leave) break;
        if (menu.dropPos <= menu.dropHead) menu.dropPos = menu.dropLast;
        if (menu.dropPos > menu.dropLast) menu.dropPos = int16_t(menu.dropHead + 1);
        setButtonStates(0);
        buttonOps->erasePointer();
        buttonOps->drawButtons(3);
        buttonOps->drawPointer();
    }
    buttonOps->erasePointer();
    return key;
}

namespace {

KeyCode openDropMenu() {
    screen::ClickModes& modes = screen::clickModes;
    buttonOps->erasePointer();
    modes.dropMenuClickMode = true;
    modes.mainMenuClickMode = false;
    menu.dropHead = menuPos();
    menu.dropLast = int16_t(menuPos() + issue::groupSize(menuPos()));
    menu.dropPos = int16_t(menu.dropHead + 1);
    setButtonStates(0);
    buttonOps->drawButtons(3);
    menuOps->focusEntry();
    KeyCode key = runDropMenu();
    menuOps->drawMainWindow();
    menuOps->drawEntries();
    modes.dropMenuClickMode = false;
    modes.mainMenuClickMode = true;
    menu.dropPos = menuPos();
    menuOps->drawMenuColumn();
    menuOps->drawEntries();
    buttonOps->drawPointer();
    return key;
}

KeyCode openArticleFromMenu() {
    for (int i = 1; i <= 5; ++i) ui::commandButtons[i].dimmed = true;
    buttonOps->drawButtons(1);
    buttonOps->erasePointer();
    menuOps->drawEntries();
    screen::clickModes.pagerClickMode = true;
    KeyCode result = reader::openArticle(menuPos(), menuOps->focusEntry);
    if (screen::keyChar(result) != 'R') {
        menuOps->drawMainWindow();
        redrawColumn();
        menuOps->setShellPalette();
    }
    screen::clickModes.pagerClickMode = false;
    if (result == screen::KEY_ESC) return 0;
    menu.runEntry = menuPos();
    return result;
}

void install(int16_t& result) {
    pc::String255 label = disk::installLabel();
    menu.install = disk::installOrCopy(label.c_str(), "0:*.*", menuPos());
    if (menu.install.restart) result = 0;
}

}  // namespace

int16_t runMenuScreen() {
    screen::ClickModes& modes = screen::clickModes;
    // Clicks choose entries from here on; only the title screens take any
    // click as a key.
    modes.anyClickMode = false;
    modes.mainMenuClickMode = true;
    modes.dropMenuClickMode = false;
    modes.pagerClickMode = false;
    reader::pager.lastOpenedEntry = -1;
    reader::pager.lastDrawnPage = -1;
    reader::computePageLength();
    if (menuPos() < 1) menuPos() = 1;
    const int shown = menuOps->shownEntries;
    // A saved position on a department's item starts on its head
    // (docs/quirks.md); one past the entries, or on an entry without a
    // row, at the top.
    if (menuPos() <= issue::current.entryCount) menuPos() = topLevelOf(menuPos());
    if (menuPos() < 1 || menuPos() > issue::current.entryCount || menuPos() > lastShownEntry(shown)) menuPos() = 1;
    menu.runEntry = 0;
    menu.dropPos = 1;
    int16_t result = -1;

    setButtonStates(menuPos() == 1 ? issue::current.entryTable[1].flags : 0);
    menuOps->menuInit();
    buttonOps->drawPointer();
    menuOps->setShellPalette();

    while (result == -1) {
        KeyCode key = waitKey();
        if (screen::keyChar(key) == 'R') key = 0;   // R means nothing on the main menu itself
        bool empty = issue::current.entryCount == 0;
        if (key == screen::KEY_ENTER && !empty) {
            key = issue::isDepartmentHead(menuPos()) ? openDropMenu() : openArticleFromMenu();
        }
        uint8_t ch = screen::keyChar(key);
        if (empty) {
            // Without MENU.QRY entries there is nothing to move to or open.
        } else if (key == screen::KEY_DOWN) {
            menuPos() = menuDown(menuPos(), shown);
        } else if (key == screen::KEY_UP) {
            menuPos() = menuUp(menuPos(), shown);
        } else if (key == screen::KEY_HOME) {
            menuPos() = 1;
        } else if (key == screen::KEY_END) {
            menuPos() = lastShownEntry(shown);
        }
        if (key == screen::KEY_ESC || ch == 'Q') {
            KeyCode answer = ui::showMessage(ui::STANDARD_STYLE, {"Quit!  Are you sure?"}, ui::ANSWER_YN);
            if (screen::keyChar(answer) == 'Y') {
                menuPos() = 0;   // kept quirk (docs/quirks.md): saved, so the next start plays the title
                result = 0;
            }
        } else if (key == screen::KEY_ALT_O) {
            showAbout();
        } else if (ch == 'H' || key == screen::KEY_F1) {
            showMenuHelp();
        } else if (ch == 'I') {
            if (menuPos() == 1) install(result);
        } else if (ch == 'R') {
            int16_t k = menu.runEntry >= 128 ? int16_t(menu.runEntry - 128) : menu.runEntry;
            if (issue::isRunnable(k) && k >= 1) {
                ui::MessageLine running("Running ");
                running.append(issue::current.entryTable[k].title.view());
                ui::showMessage(ui::STANDARD_STYLE, &running, 1, ui::ANSWER_NONE);
                result = k;
            }
        }
        if (menuPos() == 0 && result != 0) menuPos() = lastShownEntry(shown);
        if (menuPos() > issue::current.entryCount) menuPos() = 1;
        if (result != -1) break;   // leaving: the screen stays as it is (the Running box on it)
        menu.dropPos = menuPos();
        setButtonStates(menuPos() == 1 ? issue::current.entryTable[1].flags : 0);
        buttonOps->erasePointer();
        buttonOps->drawButtons(3);
        if (menuPos() != menu.lastDrawnPos) menuOps->followPointer();
        buttonOps->drawPointer();
    }
    if (menu.runEntry < 128 && menuPos() != 0) menuPos() = menu.runEntry;
    if (result == 0) reader::articlePage() = 0;
    return result;
}

}  // namespace qrx::menu
