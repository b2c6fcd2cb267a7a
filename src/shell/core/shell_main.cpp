#include "shell/core/shell_main.h"

#include "pc/dos.h"
#include "pc/pc.h"
#include "shell/core/shell_sets.h"
#include "shell/disk/disk_ops.h"
#include "shell/disk/status.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"
#include "shell/reader/line_store.h"
#include "shell/reader/title.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"
#include "shell/screen/text_screen.h"
#include "shell/ui/box.h"
#include "shell/ui/buttons.h"

namespace qrx::core {

using issue::ENTRY_MAX;
using issue::MenuEntry;

CoreState core;

void initCore() { core = CoreState{}; }

LaunchBatch launchBatchFor(const CoreState& c) {
    LaunchBatch b;
    if (c.restartInstalled) {
        b.lines.push_back(std::string(c.installPath.view().substr(0, 2)));
        b.lines.push_back("cd " + std::string(c.installPath.view()));
        b.lines.push_back("go %1 %2 %3");
        return b;
    }
    int k = c.runEntry;
    if (k < 0 || k > ENTRY_MAX) k = 0;
    const MenuEntry& e = issue::current.entryTable[k];
    if (k == 0) {
        // Quitting ends the batch chain: no echo, no go line.
        b.lines.push_back(std::string(e.command.view()));
        return b;
    }
    b.lines.push_back("echo    Running " + std::string(e.title.view()));
    b.lines.push_back(std::string(e.command.view()));
    if (e.flags & issue::FLAG_PAUSE_AFTER_RUN) b.lines.push_back("pause");
    b.lines.push_back("go %1 %2 %3");
    b.needsSwap = c.driveKB < SWAP_DRIVE_KB && e.diskNumber != 1;
    return b;
}

bool writeLaunchBatch() {
    disk::waitWritable();
    if (disk::status.lastIoError != 0) return false;
    LaunchBatch b = launchBatchFor(core);
    std::vector<std::string_view> lines(b.lines.begin(), b.lines.end());
    uint16_t err = disk::replaceFileAtomically(LAUNCH_FILE, lines.data(), int(lines.size()), pc::dos::Flush::None);
    if (err != 0) {
        disk::status.lastIoError = err;
        // An old GO1.BAT must not run the previous choice again.
        pc::dos::removeFile(LAUNCH_FILE);
        if (err == pc::dos::ERR_DISK_FULL || err == pc::dos::ERR_WRITE_FAULT) pc::runError(101);
        // A read-only GO1.BAT, as DOS refuses it; it stays, and the launcher
        // does not run it again (docs/quirks.md).
        disk::showDiskError();
        return false;
    }
    return b.needsSwap;
}

void mainLoop() {
    if (disk::status.menuPos == 0) reader::showTitleScreen();
    issue::readIssueMenu(&ui::measure, ui::textWidth());
    reader::loadStandardPictures();
    for (;;) {
        core.runEntry = menu::runMenuScreen();
        if (menu::menu.install.restart) {
            core.restartInstalled = true;
            core.installPath = menu::menu.install.installPath;
        }
        int d = disk::readStatusDisk();
        if (d == 1) disk::writeStatus();
        if (d == 0) break;
        if (!writeLaunchBatch()) break;
        int k = core.runEntry;
        if (k < 0 || k > ENTRY_MAX) break;
        screen::KeyCode key = disk::askForDisk(issue::current.entryTable[k].diskNumber);
        if (key == screen::KEY_ESC) {
            // Back to the menu; the next choice replaces the GO1.BAT just written.
            ui::restoreUnder();
            continue;
        }
        writeLaunchBatch();
        break;
    }
    ui::restoreUnder();
}

void startShell(int argc, const char* const* argv) {
    screen::setParams(argc, argv);
    screen::detectDisplay();
    screen::initTextScreen();
    screen::initInput();
    screen::clearChunkTable();
    initCore();
    useSetForDisplay();
    disk::openPrinter();
    menu::initMenuScreens();
    screen::setDisplayFallbackHook(&fallBackToText);
    screen::chainDisplayExit();
    pc::dos::DriveInfo info;
    if (pc::dos::driveInfo(0, info) == 0) core.driveKB = uint32_t(info.totalBytes / 1024);
    screen::enterShellDisplay();
    if (screen::mouseInUse()) screen::resetMouse();
}

void resetShell() {
    screen::clearInput();
    initCore();
    disk::initStatus();
    issue::clearIssueMenu(issue::current);
    reader::clearLineStore(reader::lineStore);
    for (ui::CommandButton& b : ui::commandButtons) b = ui::CommandButton{};
    menu::initMenuScreens();
    useSetForDisplay();
}

int shellMain(int argc, char** argv) {
    startShell(argc, argv);
    if (disk::readStatus()) mainLoop();
    screen::restoreStartMode();
    return 0;
}

}  // namespace qrx::core
