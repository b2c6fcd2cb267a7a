#include "game/startup.h"

#include <string_view>

#include "game/graphics.h"
#include "game/play.h"
#include "game/screens.h"
#include "game/sprites.h"
#include "pc/bios.h"
#include "pc/pc.h"

namespace glyfall {

namespace {

// A driver is ready when the adapter takes its mode.
bool modeTakes(uint8_t mode) {
    pc::bios::setVideoMode(mode);
    return pc::bios::videoMode() == mode;
}

bool prepareCgaDriver() { return modeTakes(0x04); }

bool prepareEgaDriver() {
    uint8_t bh = 0xFF, bl = 0, ch = 0, cl = 0;
    pc::bios::egaInformation(bh, bl, ch, cl);
    return bh != 0xFF && modeTakes(0x10);
}

[[noreturn]] void noCgaMessage() {
    pc::bios::setVideoMode(pc::bios::videoMode() == 7 ? 7 : 3);
    pc::bios::setCursorPos(0, 4, 4);
    constexpr std::string_view MESSAGE = "Sorry, you must have at least a CGA monitor.";
    uint8_t col = 4;
    for (char c : MESSAGE) {
        pc::bios::setCursorPos(0, 4, col++);
        pc::bios::writeCharAttr(uint8_t(c), 0x4F, 1);
    }
    pc::bios::setCursorPos(0, 5, 0);
    pc::halt(0);
}

}  // namespace

bool forceCgaArgument(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "/c" || a == "/C") return true;
    }
    return false;
}

bool cgaClass() {
    if (pc::bios::bdaByte(0x49) == 7) return false;
    uint8_t bh = 0xFF, bl = 0, ch = 0, cl = 0;
    pc::bios::egaInformation(bh, bl, ch, cl);
    return bh == 0xFF;
}

void leaveGame() {
    // The exit procedure closes the graphics mode.
    pc::halt(0);
}

void runGame(int argc, const char* const* argv) {
    publishSprites();
    const bool cga = cgaClass();
    const bool forceCga = forceCgaArgument(argc, argv);
    bool egaMode = false;
    if (forceCga || cga) {
        if (!prepareCgaDriver()) noCgaMessage();
    } else if (prepareEgaDriver()) {
        egaMode = true;
    } else if (!prepareCgaDriver()) {
        // A monochrome adapter shows neither mode: say so rather than play
        // on a screen nobody can see (docs/quirks.md).
        noCgaMessage();
    }
    gfx::initGraph(egaMode ? gfx::Driver::Ega : gfx::Driver::Cga);
    // Every way out (ESC on the title, a signal, the window closed) leaves
    // the text screen for whatever runs next.
    pc::addExitProc(gfx::closeGraph);
    for (;;) {
        titleCycle(egaMode);
        GameResult r = playGame(egaMode);
        if (!r.quitFlag) scoreScreens(r.score, egaMode);
    }
}

}  // namespace glyfall
