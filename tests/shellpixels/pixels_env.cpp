/*
 * Runs the shell's graphics screens on a virtual PC that is booted once and reset for each test,
 * with the tick callback, key and library file helpers taken from testsupport. SetUp prepares the
 * shell but reads no issue: a test first fills drive C, then calls readIssue, draws, and compares
 * what pixel or frontPage returns.
 */
#include "pixels_env.h"

#include <cstdlib>
#include <filesystem>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/dump.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "shell/core/shell_main.h"
#include "shell/core/shell_sets.h"
#include "shell/disk/status.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"
#include "shell/reader/title.h"
#include "shell/screen/display.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/ui/box.h"

namespace pixelstest {

namespace sc = qrx::screen;
namespace fs = std::filesystem;

namespace {
void bootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    testsupport::bootHeadless({"shellpixels_tests", "C=" + driveC().path, true, "/dev/null"});
    // Mode 10h stays set for every test, whatever set the screens have.
    sc::pixelsSetBuilt = true;
    const char* argv[] = {"qrx"};
    qrx::core::startShell(1, argv);
}
}  // namespace

testsupport::TempDir& driveC() {
    static testsupport::TempDir dir;
    return dir;
}

void copySampleIssue() {
    fs::path from = fs::path(PELLAVON_BIN_DIR) / ".." / "issue" / "disk";
    for (const auto& e : fs::directory_iterator(from))
        fs::copy(e.path(), fs::path(driveC().path) / e.path().filename(),
                 fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks);
}

void writeLibrary(const std::string& file, const std::vector<Group>& groups) {
    testsupport::writeLibraryFile(driveC() / file, groups);
}

int pixel(int x, int y) {
    const pc::Machine& m = pc::machine();
    // A row is 640 / 8 = 80 bytes, its leftmost pixel in the top bit: pixel (439, 0) is bit 0x01
    // of byte 54 in each plane.
    uint16_t at = uint16_t(y * 80 + x / 8);
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (m.planes[p][at] & (0x80 >> (x & 7))) c |= 1 << p;
    return c;
}

std::vector<uint8_t> frontPage() {
    std::vector<uint8_t> s(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) s[size_t(y) * W + x] = uint8_t(pixel(x, y));
    return s;
}

void look(const std::string& name) {
    const char* dir = std::getenv("PELLAVON_LOOK");
    if (dir && *dir) pc::dump::writeScreen(pc::machine(), dir, name);
}

// Tests also call this half way through to start over: bootOnce then does nothing, and the files
// on drive C stay.
void PixelsTest::SetUp() {
    bootOnce();
    pc::machine().idleTicksAfterScript = 0;
    pc::memory::configure(nullptr);
    testsupport::drainKeys();
    onEachTick(nullptr);
    pc::machine().mouse.buttons = 0;
    sc::clearInput();
    qrx::core::initCore();
    qrx::disk::initStatus();
    qrx::menu::initMenuScreens();
    qrx::core::usePixelsSet();
    sc::selectBackPage(false);
    sc::input.mouseInUse = true;
    sc::installTickHook();
    pc::setTickHook(testsupport::testTickHook);
    pc::dos::setCurrentDrive(2);
    pc::dos::changeDir("C:\\");
}

void PixelsTest::readIssue() {
    // A failed ASSERT leaves only this function, so the calling test goes on with the menu and
    // pictures unread.
    ASSERT_TRUE(qrx::disk::readStatus());
    qrx::issue::readIssueMenu(&qrx::ui::measure, qrx::ui::textWidth());
    qrx::reader::loadStandardPictures();
}

void PixelsTest::TearDown() {
    // The callback may hold references to the test's local variables, so it must not outlive the
    // test.
    onEachTick(nullptr);
    while (qrx::ui::boxStack.depth > 0) qrx::ui::popBox();
}

}  // namespace pixelstest
