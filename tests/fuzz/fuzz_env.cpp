/*
 * Keeps one virtual PC and one shell alive for the whole process, so inputs run one after another
 * on the same machine. boot() has to come before putFile(), which builds its host path from
 * gDrive. readAndShowMenu() starts the shell itself and resets its state, so a harness boots,
 * writes its files and then calls it. Failures to make or map the drive or to write a file end in
 * fail(), which aborts.
 */
#include "fuzz_env.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pc/dos.h"
#include "pc/pc.h"
#include "shell/core/shell_main.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"
#include "shell/screen/input.h"
#include "shell/ui/buttons.h"

namespace fuzzenv {

namespace {

// Empty until boot() has made the folder, which is also how boot() knows it has already run.
std::string gDrive;

void removeDrive() {
    std::error_code ec;
    if (!gDrive.empty()) std::filesystem::remove_all(gDrive, ec);
}

}  // namespace

void boot() {
    if (!gDrive.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pellavon-fuzz-XXXXXX";
    // mkdtemp() replaces the X's inside the string itself, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) fail("cannot make the drive folder");
    gDrive = pattern;
    std::atexit(removeDrive);
    pc::bootHeadless();
    std::string drives = "C=" + gDrive;
    if (!pc::dos::configure(drives.c_str(), "C:\\")) fail("cannot map drive C");
}

const std::string& driveC() { return gDrive; }

void putFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = gDrive + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail("cannot write the input file");
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped; empty
    // input skips it and leaves an empty file.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) fail("cannot write the input file");
        data += n;
        size -= size_t(n);
    }
    ::close(fd);
}

void startTextShell() {
    static bool started = false;
    if (started) return;
    started = true;
    boot();
    const char* argv[] = {"qrx", "/C"};
    qrx::core::startShell(2, argv);
}

void readAndShowMenu() {
    namespace is = qrx::issue;
    namespace mn = qrx::menu;
    startTextShell();
    qrx::core::resetShell();
    is::resetStyleState();
    is::readIssueMenu(is::measureText, 49);
    mn::menuOps->menuInit();
    for (int j = 1; j <= is::topLevelCount(); ++j) {
        int k = is::topLevelEntry(j);
        mn::menuPos() = int16_t(k);
        mn::menuOps->followPointer();
        qrx::ui::buttonOps->drawPointer();
        qrx::ui::buttonOps->erasePointer();
        if (!is::isDepartmentHead(k)) continue;
        // The drop menu as the menu screen opens it.
        mn::menu.dropHead = int16_t(k);
        // With the head at entry 4 and a group size of 3, dropLast is 7, dropCount is 3 and the
        // pointer walks entries 5 to 7.
        mn::menu.dropLast = int16_t(k + is::groupSize(k));
        mn::menu.dropCount = int16_t(mn::menu.dropLast - mn::menu.dropHead);
        mn::menuOps->drawDropMenu();
        qrx::screen::clickModes.dropMenuClickMode = true;
        for (int item = k + 1; item <= mn::menu.dropLast; ++item) {
            mn::menu.dropPos = int16_t(item);
            qrx::ui::buttonOps->drawPointer();
            qrx::ui::buttonOps->erasePointer();
        }
        qrx::screen::clickModes.dropMenuClickMode = false;
        mn::menuOps->drawEntries();
    }
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

}  // namespace fuzzenv
