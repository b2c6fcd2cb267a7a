#include "shell/menu/menu_screen.h"

#include "shell/core/entry_table.h"
#include "shell/core/shell_main.h"
#include "shell/disk/disk_ops.h"
#include "shell/disk/status.h"
#include "shell/menu/help.h"
#include "shell/reader/box.h"
#include "shell/reader/pager.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"

namespace qrx::menu {

MenuState menu;
MenuOps menuOps;

void initMenuState() { menu = MenuState{}; }

int16_t& menuPos() { return disk::status.menuPos; }

namespace {

// The top-level entry whose line (or drop menu) holds entry k.
int16_t topLevelOf(int k) {
    const core::IssueMenu& m = core::issue;
    for (int t = 1; t <= m.entryCount; t += core::groupSize(t) + 1)
        if (k >= t && k <= t + core::groupSize(t)) return int16_t(t);
    return 0;
}

// A message box when the memory for the screen under it runs short: the
// article has to be loaded again next time.
void articleMemoryReleased() { reader::pager.lastOpenedEntry = -1; }

void textFallback() { fillTextMenuOps(menuOps); }

void refresh() { reader::showScreen(); }

KeyCode waitKey() {
    refresh();
    screen::mouseShow();
    KeyCode key = screen::waitInput();
    screen::mouseHide();
    return screen::upperKey(key);
}

}  // namespace

int16_t menuDown(int16_t pos) {
    int16_t next = int16_t(pos + core::groupSize(pos) + 1);
    return next > core::issue.entryCount ? int16_t(1) : next;
}

int16_t menuUp(int16_t pos) {
    // The line above is a top-level entry or the last item of a
    // department, which stands for its head.
    if (pos - 1 < 1) return int16_t(core::lastTopLevelEntry());
    return topLevelOf(pos - 1);
}

void initMenuScreens() {
    initMenuState();
    reader::initPager();
    // The graphics set joins here with the graphics screens; until then
    // every display runs the text shell (enterShellDisplay falls back).
    fillTextMenuOps(menuOps);
    screen::bindMenuPositions(&menuPos(), &menu.dropPos);
    screen::setDisplayFallbackHook(&textFallback);
    reader::setLowMemoryHook(&articleMemoryReleased);
}

void setButtonStates(uint8_t flags) {
    static constexpr ButtonPicture normal[6] = {PIC_RUN, PIC_RUN, PIC_PRINT, PIC_COPY, PIC_QUIT, PIC_HELP};
    for (int i = 1; i <= 5; ++i) menu.buttons[i] = CommandButton{normal[i], false};
    const screen::ClickModes& modes = screen::clickModes;
    bool inside = modes.dropMenuClickMode || modes.pagerClickMode;
    if (inside) menu.buttons[4].picture = PIC_MENU;
    menu.buttons[1].dimmed = !(flags & core::FLAG_RUNNABLE);
    menu.buttons[2].dimmed = !(flags & core::FLAG_PRINTABLE);
    menu.buttons[3].dimmed = !(flags & core::FLAG_COPYABLE);
    if (menuPos() == 1 && menu.dropPos == menuPos() && !inside) {
        menu.buttons[3].picture = PIC_INSTALL;
        menu.buttons[3].dimmed = false;
    }
}

KeyCode runDropMenu() {
    menu.dropCount = int16_t(menu.dropLast - menu.dropHead);
    menuOps.drawDropMenu();
    menuOps.drawPointer();
    KeyCode key = 0;
    for (;;) {
        key = waitKey();
        uint8_t ch = screen::keyChar(key);
        bool leave = false;
        if (key == screen::KEY_ENTER) {
            if (menu.dropPos == menu.dropLast) break;   // the closing item
            screen::clickModes.pagerClickMode = true;
            menuOps.erasePointer();
            KeyCode result = reader::openArticle(menu.dropPos, menuOps.dimDropMenu);
            screen::clickModes.pagerClickMode = false;
            if (screen::keyChar(result) == 'R') {
                menu.runEntry = int16_t(menu.dropPos + 128);
                key = result;
                break;
            }
            // The window first: in the text shell a drop menu of long titles
            // reaches into it and must stay whole on top.
            menuOps.drawMainWindow();
            menuOps.drawDropMenu();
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
        menuOps.erasePointer();
        menuOps.drawButtons(3);
        menuOps.drawPointer();
    }
    menuOps.erasePointer();
    return key;
}

namespace {

KeyCode openDropMenu() {
    screen::ClickModes& modes = screen::clickModes;
    menuOps.erasePointer();
    modes.dropMenuClickMode = true;
    modes.mainMenuClickMode = false;
    menu.dropHead = menuPos();
    menu.dropLast = int16_t(menuPos() + core::groupSize(menuPos()));
    menu.dropPos = int16_t(menu.dropHead + 1);
    setButtonStates(0);
    menuOps.drawButtons(3);
    menuOps.focusEntry();
    KeyCode key = runDropMenu();
    menuOps.drawMainWindow();
    menuOps.drawEntries();
    modes.dropMenuClickMode = false;
    modes.mainMenuClickMode = true;
    menu.dropPos = menuPos();
    menuOps.drawMenuColumn();
    menuOps.drawEntries();
    menuOps.drawPointer();
    return key;
}

KeyCode openArticleFromMenu() {
    for (int i = 1; i <= 5; ++i) menu.buttons[i].dimmed = true;
    menuOps.drawButtons(1);
    menuOps.erasePointer();
    menuOps.drawEntries();
    screen::clickModes.pagerClickMode = true;
    KeyCode result = reader::openArticle(menuPos(), screen::graphicsShell() ? menuOps.focusEntry : nullptr);
    if (screen::keyChar(result) != 'R') {
        menuOps.drawMainWindow();
        menuOps.drawEntries();
        if (screen::graphicsShell() && menuOps.setShellPalette) menuOps.setShellPalette();
    }
    screen::clickModes.pagerClickMode = false;
    if (result == screen::KEY_ESC) return 0;
    menu.runEntry = menuPos();
    return result;
}

void install(int16_t& result) {
    pc::String255 label = disk::installLabel();
    disk::installOrCopy(label.c_str(), "0:*.*");
    if (core::core.restartInstalled) result = 0;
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
    if (menuPos() > core::issue.entryCount || topLevelOf(menuPos()) != menuPos())
        menuPos() = 1;
    menu.runEntry = 0;
    menu.dropPos = 1;
    int16_t result = -1;

    setButtonStates(menuPos() == 1 ? core::issue.entryTable[1].flags : 0);
    menuOps.menuInit();
    menuOps.drawPointer();
    if (screen::graphicsShell() && menuOps.setShellPalette) menuOps.setShellPalette();

    while (result == -1) {
        KeyCode key = waitKey();
        if (screen::keyChar(key) == 'R') key = 0;   // R means nothing on the main menu itself
        bool empty = core::issue.entryCount == 0;
        if (key == screen::KEY_ENTER && !empty) {
            key = core::isDepartmentHead(menuPos()) ? openDropMenu() : openArticleFromMenu();
        }
        uint8_t ch = screen::keyChar(key);
        if (empty) {
            // Without MENU.QRY entries there is nothing to move to or open.
        } else if (key == screen::KEY_DOWN) {
            menuPos() = menuDown(menuPos());
        } else if (key == screen::KEY_UP) {
            menuPos() = menuUp(menuPos());
        } else if (key == screen::KEY_HOME) {
            menuPos() = 1;
        } else if (key == screen::KEY_END) {
            menuPos() = int16_t(core::lastTopLevelEntry());
        }
        if (key == screen::KEY_ESC || ch == 'Q') {
            KeyCode answer = reader::showMessage(reader::STANDARD_STYLE, {"Quit!  Are you sure?"}, reader::ANSWER_YN);
            if (screen::keyChar(answer) == 'Y') {
                menuPos() = 0;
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
            if (core::isRunnable(k) && k >= 1) {
                reader::MessageLine running("Running ");
                running.append(core::issue.entryTable[k].title.view());
                reader::showMessage(reader::STANDARD_STYLE, &running, 1, reader::ANSWER_NONE);
                result = k;
            }
        }
        if (menuPos() == 0 && result != 0) menuPos() = int16_t(core::lastTopLevelEntry());
        if (menuPos() > core::issue.entryCount) menuPos() = 1;
        if (result != -1) break;   // leaving: the screen stays as it is (the Running box on it)
        menu.dropPos = menuPos();
        setButtonStates(menuPos() == 1 ? core::issue.entryTable[1].flags : 0);
        menuOps.erasePointer();
        menuOps.drawButtons(3);
        if (menuPos() != menu.lastDrawnPos && menuOps.followPointer) menuOps.followPointer();
        menuOps.drawPointer();
    }
    if (menu.runEntry < 128 && menuPos() != 0) menuPos() = menu.runEntry;
    if (result == 0) reader::articlePage() = 0;
    return result;
}

}  // namespace qrx::menu
