#include "game/display.h"

#include "game/graphics.h"
#include "game/palettes.h"
#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/memory.h"
#include "pc/pc.h"

namespace glyfall {

namespace {

void cgaRegisters(const uint8_t regs[4]) {
    for (uint8_t i = 0; i < 4; ++i) pc::bios::setPaletteRegister(i, regs[i]);
}

}  // namespace

void fillBox(uint8_t colour, int x1, int y1, int x2, int y2) { gfx::bar(colour, x1, y1, x2, y2); }

void drawShadowPanel(uint8_t shadow, uint8_t frame, uint8_t inside, int x1, int y1, int x2, int y2, bool insideOnly) {
    if (!insideOnly) {
        fillBox(shadow, x1 + 6, y1 + 6, x2, y2);
        fillBox(frame, x1, y1, x2 - 5, y2 - 5);
    }
    fillBox(inside, x1 + 5, y1 + 4, x2 - 10, y2 - 9);
}

void drawBevelPanel(uint8_t fill, uint8_t outline, uint8_t light, uint8_t dark, int x1, int y1, int x2, int y2) {
    fillBox(fill, x1 - 1, y1, x2, y2);
    gfx::setColour(outline);
    gfx::line(x1 + 1, y1 + 1, x2 - 2, y1 + 1);
    gfx::line(x2 - 2, y1 + 1, x2 - 2, y2 - 2);
    gfx::line(x2 - 2, y2 - 2, x1 + 1, y2 - 2);
    gfx::line(x1 + 1, y2 - 2, x1 + 1, y1 + 1);
    gfx::setColour(light);
    gfx::line(x1, y1, x2 - 2, y1);
    gfx::line(x1, y1 + 1, x1, y2);
    gfx::line(x1 - 1, y1, x1 - 1, y2);
    gfx::setColour(dark);
    gfx::line(x2 - 1, y1, x2 - 1, y2);
    gfx::line(x2, y1, x2, y2);
    gfx::line(x2 - 1, y2 - 1, x1, y2 - 1);
    gfx::line(x2 - 2, y2, x1 - 1, y2);
}

void drawRaisedPanel(uint8_t light, uint8_t dark, uint8_t fill, int x1, int y1, int x2, int y2) {
    fillBox(fill, x1, y1, x2, y2);
    for (int i = 0; i <= 4; ++i) {
        gfx::setColour(light);
        gfx::line(x1 + i + 1, y1 + i, x2 - i - 1, y1 + i);
        gfx::line(x1 + i, y1 + i + 1, x1 + i, y2 - i - 1);
        gfx::setColour(dark);
        gfx::line(x2 - i, y1 + i + 1, x2 - i, y2 - i - 1);
        gfx::line(x1 + i + 1, y2 - i, x2 - i - 1, y2 - i);
    }
}

void drawFramePanel(uint8_t frame, uint8_t innerLight, uint8_t innerDark, uint8_t fill, int x1, int y1, int x2, int y2) {
    fillBox(frame, x1, y1, x2, y1 + 2);
    fillBox(frame, x2 - 2, y1 + 3, x2, y2);
    fillBox(frame, x1, y2 - 2, x2 - 3, y2);
    fillBox(frame, x1, y1 + 3, x1 + 2, y2 - 3);
    gfx::setColour(innerLight);
    gfx::line(x1 + 3, y2 - 3, x1 + 3, y1 + 3);
    gfx::line(x1 + 3, y1 + 3, x2 - 3, y1 + 3);
    gfx::setColour(innerDark);
    gfx::line(x2 - 3, y1 + 4, x2 - 3, y2 - 3);
    gfx::line(x2 - 3, y2 - 3, x1 + 4, y2 - 3);
    fillBox(fill, x1 + 4, y1 + 5, x2 - 4, y2 - 4);
}

void drawBoldText(int x, int y, std::string_view text) {
    if (text.size() > 50) text = text.substr(0, 50);
    for (char c : text) {
        std::string_view one(&c, 1);
        gfx::outTextXY(x, y, one);
        gfx::outTextXY(x + 1, y, one);
        x += 9;
    }
}

void centreText(int x1, int x2, int y, std::string_view text) {
    gfx::outTextXY(x1 + ((x2 - x1) - gfx::textWidth(text)) / 2, y, text);
}

void writeText(uint8_t colour, int x, int y, std::string_view text) {
    gfx::setColour(colour);
    gfx::outTextXY(x, y, text);
}

void useSmallFont() {
    if (!gfx::smallFontReady()) {
        pc::console::write("Error Intializing Font\r\n");
        pc::halt(0);
    }
    gfx::setTextStyle(gfx::Font::Small);
}

void useDefaultFont() { gfx::setTextStyle(gfx::Font::Default); }

bool keyWaiting() {
    uint16_t w;
    return pc::bios::keyPeek(w);
}

void drainKeyboard() {
    // Only what is in the buffer now: a drain is no reason to take input.
    while (!pc::bios::keyBufferEmpty()) pc::bios::keyRead();
}

PolledKey pollKey() {
    PolledKey k;
    if (!keyWaiting()) return k;
    uint16_t w = pc::bios::keyRead();
    k.scan = uint8_t(w >> 8);
    k.ascii = uint8_t(w & 0xFF);
    return k;
}

GameKey readKey() {
    uint16_t w = pc::bios::keyRead();
    uint8_t ascii = uint8_t(w & 0xFF);
    // A key without a character gives 0 first and its scan code next.
    if (ascii == 0) return GameKey(300 + (w >> 8));
    return GameKey(ascii);
}

uint32_t ticksNow() { return pc::biosTicks(); }

void waitMs(unsigned ms) { pc::delayMs(ms); }

PolledKey waitKeyOrTicks(uint32_t ticks) {
    const uint32_t start = ticksNow();
    for (;;) {
        PolledKey k = pollKey();
        if (k.any()) return k;
        if (ticksNow() - start > ticks) return PolledKey{};
        pc::pollWait();
    }
}

uint8_t waitScan(uint8_t a, uint8_t b) {
    for (;;) {
        PolledKey k = pollKey();
        if (k.scan == a || (b != 0 && k.scan == b)) return k.scan;
        if (!k.any()) pc::pollWait();
    }
}

void setTitlePalette(bool egaMode) {
    if (egaMode) pc::bios::setAllPalette(EGA_TITLE_PALETTE);
    else cgaRegisters(CGA_TITLE_REGISTERS);
}

void setPlayPalette(bool egaMode) {
    if (egaMode) pc::bios::setAllPalette(EGA_PLAY_PALETTE);
    else cgaRegisters(CGA_PLAY_REGISTERS);
}

SavedArea saveArea(int x1, int y1, int x2, int y2) {
    SavedArea a;
    a.x = x1;
    a.y = y1;
    a.size = gfx::imageSize(x1, y1, x2, y2);
    a.image = static_cast<uint8_t*>(pc::memory::getMem(a.size));
    if (a.image) gfx::getImage(x1, y1, x2, y2, a.image);
    return a;
}

void restoreArea(SavedArea& a) {
    if (a.image) gfx::putImage(a.x, a.y, a.image, gfx::PutOp::Copy);
    releaseArea(a);
}

void releaseArea(SavedArea& a) {
    if (a.image) pc::memory::freeMem(a.image, a.size);
    a.image = nullptr;
    a.size = 0;
}

}  // namespace glyfall
