#include "pixel_env.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "library.h"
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

namespace pixeltest {

namespace sc = qrx::screen;
namespace fs = std::filesystem;

namespace {
std::function<void(int)> tickFn;
int tickCount = 0;
void testHook() {
    if (tickFn) tickFn(tickCount++);
    sc::inputTick();
}

void bootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    std::string layout = "C=" + driveC().path;
    setenv("PELLAVON_VIDEO", "headless", 1);
    setenv("PELLAVON_DRIVES", layout.c_str(), 1);
    setenv("PELLAVON_CWD", "C:\\", 1);
    setenv("PELLAVON_MOUSE", "on", 1);
    setenv("PELLAVON_MACHINE", "vga", 1);
    unsetenv("PELLAVON_KEYS");
    unsetenv("PELLAVON_MEMORY");
    setenv("PELLAVON_PRINTER", "/dev/null", 1);
    pc::boot("shellpixels_tests");
    // Mode 10h stays set for every test, whatever set the screens have.
    sc::graphicsScreensBuilt = true;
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
    std::vector<qrxpic::Group> out;
    for (const Group& g : groups) {
        qrxpic::Group q;
        q.name = g.name;
        std::memcpy(q.palette, g.palette, 8);
        q.images = g.images;
        out.push_back(q);
    }
    std::vector<uint8_t> bytes = qrxpic::buildLibrary(out);
    testsupport::writeFile(driveC() / file, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> solidImage(uint16_t w, uint16_t h, uint8_t colour, bool masked) {
    std::vector<uint8_t> img = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    uint16_t row = sc::imageRowBytes(w);
    uint8_t last = uint8_t(0xFF << ((8 - w % 8) % 8));
    if (masked)
        for (uint16_t y = 0; y < h; ++y)
            for (uint16_t b = 0; b < row; ++b) img.push_back(b + 1 == row ? uint8_t(~last) : 0x00);
    for (int p = 3; p >= 0; --p)
        for (uint16_t y = 0; y < h; ++y)
            for (uint16_t b = 0; b < row; ++b)
                img.push_back((colour >> p) & 1 ? (b + 1 == row ? last : 0xFF) : 0x00);
    return img;
}

int pixel(int x, int y) {
    const pc::Machine& m = pc::machine();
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

void typeKeys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) pc::bios::keyStuff(w);
}

void onEachTick(std::function<void(int)> f) {
    tickFn = std::move(f);
    tickCount = 0;
}

void PixelTest::SetUp() {
    bootOnce();
    pc::machine().idleTicksAfterScript = 0;
    pc::memory::configure(nullptr);
    uint16_t w;
    while (pc::bios::keyPeek(w)) pc::bios::keyRead();
    onEachTick(nullptr);
    pc::machine().mouse.buttons = 0;
    sc::clearInput();
    qrx::core::initCore();
    qrx::disk::initStatus();
    qrx::menu::initMenuScreens();
    qrx::core::usePixelSet();
    sc::selectBackPage(false);
    sc::input.mouseInUse = true;
    sc::installTickHook();
    pc::setTickHook(testHook);
    pc::dos::setCurrentDrive(2);
    pc::dos::changeDir("C:\\");
}

void PixelTest::readIssue() {
    ASSERT_TRUE(qrx::disk::readStatus());
    qrx::issue::readIssueMenu(&qrx::ui::measure, qrx::ui::textWidth());
    qrx::reader::loadStandardPictures();
}

void PixelTest::TearDown() {
    onEachTick(nullptr);
    while (qrx::ui::boxStack.depth > 0) qrx::ui::popBox();
}

}  // namespace pixeltest
