#include "demo/picture.h"

#include <cstdio>
#include <cstring>

#include "pc/bios.h"
#include "pc/pc.h"
#include "pc/video.h"

namespace demo {

namespace {

constexpr int WIDTH = 640, HEIGHT = 350, BYTES_PER_LINE = 80;

uint8_t* textCells(bool mono) { return pc::video::textMemory(mono ? 0xB000 : 0xB800); }

void putText(bool mono, int row, int col, uint8_t attr, const char* s) {
    uint8_t* cells = textCells(mono);
    for (; *s && col < 80; ++s, ++col) {
        cells[(row * 80 + col) * 2] = uint8_t(*s);
        cells[(row * 80 + col) * 2 + 1] = attr;
    }
}

uint8_t colourAttr(bool mono, int colour) {
    if (mono) return colour == 0 ? 0x70 : (colour & 8) ? 0x0F : 0x07;
    return uint8_t(colour == 0 ? 0x70 : colour);
}

// --- Planar drawing: write mode 2 puts a colour into the bits of the mask.

void plotSpan(int y, int x1, int x2, uint8_t colour) {
    if (y < 0 || y >= HEIGHT) return;
    if (x1 < 0) x1 = 0;
    if (x2 >= WIDTH) x2 = WIDTH - 1;
    pc::video::outGraphics(pc::video::GC_MODE, pc::video::GC_WRITE_COLOUR);
    for (int byte = x1 / 8; byte <= x2 / 8; ++byte) {
        uint8_t mask = 0;
        for (int bit = 0; bit < 8; ++bit) {
            int x = byte * 8 + bit;
            if (x >= x1 && x <= x2) mask |= uint8_t(0x80 >> bit);
        }
        pc::video::planarWriteMasked(uint16_t(y * BYTES_PER_LINE + byte), mask, colour);
    }
    pc::video::outGraphics(pc::video::GC_BIT_MASK, 0xFF);
    pc::video::outGraphics(pc::video::GC_MODE, pc::video::GC_WRITE_DATA);
}

void fillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
    for (int y = y1; y <= y2; ++y) plotSpan(y, x1, x2, colour);
}

void line(int x1, int y1, int x2, int y2, uint8_t colour) {
    int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y1 - y2 : y2 - y1;
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
    for (;;) {
        plotSpan(y1, x1, x1, colour);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

// A checker drawn with the XOR function over what is there.
void xorChecker(int x1, int y1, int x2, int y2, uint8_t colour) {
    pc::video::outGraphics(pc::video::GC_DATA_ROTATE, pc::video::GC_XOR);
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; x += 16) {
            int start = ((y / 8) & 1) ? x + 8 : x;
            plotSpan(y, start, start + 7 > x2 ? x2 : start + 7, colour);
        }
    pc::video::outGraphics(pc::video::GC_DATA_ROTATE, pc::video::GC_COPY);
}

// Hex digits in a 3 x 5 font, 4 pixels a dot.
constexpr uint16_t DIGITS[16] = {
    0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249,
    0x7BEF, 0x7BCF, 0x7BED, 0x6BAE, 0x7927, 0x6B6E, 0x79E7, 0x79E4,
};

void drawDigit(int x, int y, int digit, uint8_t colour) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            if (DIGITS[digit & 15] & (1 << (14 - r * 3 - c))) fillRect(x + c * 4, y + r * 4, x + c * 4 + 3, y + r * 4 + 3, colour);
}

void drawHex(int x, int y, unsigned value, int digits, uint8_t colour) {
    for (int i = digits - 1; i >= 0; --i, x += 16) drawDigit(x, y, int((value >> (4 * i)) & 15), colour);
}

}  // namespace

void drawTextPage(bool mono) {
    uint8_t* cells = textCells(mono);
    for (int i = 0; i < 80 * 25; ++i) { cells[i * 2] = ' '; cells[i * 2 + 1] = 0x07; }
    uint8_t title = mono ? 0x70 : 0x1F;
    for (int c = 0; c < 80; ++c) { cells[c * 2] = ' '; cells[c * 2 + 1] = title; }
    putText(mono, 0, 2, title, "pcdemo - every character in the 16 colours");
    for (int ch = 0; ch < 256; ++ch) {
        int row = 2 + ch / 16, col = 2 + (ch % 16) * 2;
        cells[(row * 80 + col) * 2] = uint8_t(ch);
        cells[(row * 80 + col) * 2 + 1] = colourAttr(mono, ch % 16);
    }
    for (int i = 0; i < 16; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "colour %2d", i);
        putText(mono, 2 + i, 40, colourAttr(mono, i), label);
        if (i < 8) putText(mono, 2 + i, 52, mono ? (i ? 0x70 : 0x07) : uint8_t(i << 4 | 0x0F), " background ");
    }
    putText(mono, 23, 2, 0x07, "F2 or Tab: the picture   F3: a second program   Esc: leave");
    pc::bios::setCursorPos(0, 24, 0);
    pc::displayChanged();
}

void drawTextInput(const InputShown& in, bool mono) {
    char line[80];
    std::snprintf(line, sizeof line, "Key: %04X   Mouse: x=%3d y=%3d buttons=%u      ", in.key, in.mouseX, in.mouseY,
                  in.buttons);
    putText(mono, 20, 2, mono ? 0x0F : 0x0E, line);
    pc::displayChanged();
}

bool drawPicture() {
    pc::bios::setVideoMode(0x10);
    if (pc::bios::videoMode() != 0x10) return false;
    fillRect(0, 0, WIDTH - 1, HEIGHT - 1, 1);
    for (int i = 0; i < 16; ++i) fillRect(i * 40, 20, i * 40 + 39, 119, uint8_t(i));
    // Frame, diagonals and a checker XORed over the bars' lower half.
    fillRect(0, 0, WIDTH - 1, 1, 15);
    fillRect(0, HEIGHT - 2, WIDTH - 1, HEIGHT - 1, 15);
    fillRect(0, 0, 1, HEIGHT - 1, 15);
    fillRect(WIDTH - 2, 0, WIDTH - 1, HEIGHT - 1, 15);
    line(2, 130, 637, 210, 14);
    line(2, 210, 637, 130, 14);
    xorChecker(0, 80, WIDTH - 1, 119, 15);
    // The bars again further down, copied through the latches in one pass.
    for (int y = 20; y < 120; ++y)
        pc::video::planarCopy(uint16_t((y + 200) * BYTES_PER_LINE), uint16_t(y * BYTES_PER_LINE), BYTES_PER_LINE);
    return true;
}

void drawPictureInput(const InputShown& in) {
    fillRect(8, 325, 631, 345, 0);
    drawHex(8, 326, in.key, 4, 14);
    drawHex(120, 326, uint16_t(in.mouseX), 4, 10);
    drawHex(200, 326, uint16_t(in.mouseY), 4, 10);
    drawHex(280, 326, in.buttons, 1, 12);
}

}  // namespace demo
