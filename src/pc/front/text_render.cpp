// Text cells into pixels with the PC's own cell looks: 9 x 16 on a colour
// machine, 9 x 14 on the monochrome adapter.
#include "pc/front/text_render.h"

#include "pc/font/fonts.h"

namespace pc::textview {

namespace {

constexpr uint32_t OPAQUE = 0xFF000000;
constexpr uint32_t MONO_NORMAL = 0xAAAAAA, MONO_INTENSE = 0xFFFFFF, MONO_DARK = 0x000000;

// The cursor's scan lines in a cell of `height` lines. Shapes programmed
// for an 8-line cell (as the BIOS defaults are) scale with the cell, as a
// VGA BIOS does, except the two-line underline: it stays two lines thick,
// above the cell's last line (6-7 shows as 13-14 of a 16-line cell).
void cursorLines(uint8_t start, uint8_t end, int height, int& from, int& to) {
    int s = start & 0x1F, e = end & 0x1F;
    if (e < 8 && height > 8 && s + 1 == e) {
        to = (e + 1) * height / 8 - 2;
        from = to - 1;
    } else if (e < 8 && height > 8 && s <= e) {
        from = s * height / 8;
        to = (e + 1) * height / 8 - 1;
    } else {
        from = s;
        to = e;
    }
    if (to >= height) to = height - 1;
    if (from > to) from = to;
}

}  // namespace

bool textFrameSize(const Machine& m, int& width, int& height) {
    TextView v;
    if (!textView(m, v)) return false;
    width = v.columns * 9;
    height = v.rows * (v.mono ? 14 : 16);
    return true;
}

namespace {

bool draw(const Machine& m, uint32_t* out, bool blinkPhase, bool cursorPhase, bool onlyChanging, int onlyRow,
          int onlyCol) {
    TextView v;
    if (!textView(m, v)) return false;
    const int cellH = v.mono ? 14 : 16;
    const int width = v.columns * 9;
    uint32_t pal[16];
    for (int i = 0; i < 16; ++i) pal[i] = textRgb(m, uint8_t(i)) | OPAQUE;
    int curFrom = 0, curTo = -1;
    if (v.cursorVisible && cursorPhase) cursorLines(v.cursorStart, v.cursorEnd, cellH, curFrom, curTo);
    for (int r = 0; r < v.rows; ++r) {
        for (int c = 0; c < v.columns; ++c) {
            const uint8_t ch = v.cells[2 * (r * v.columns + c)];
            const uint8_t attr = v.cells[2 * (r * v.columns + c) + 1];
            const bool cursorHere = r == v.cursorRow && c == v.cursorCol;
            if (onlyChanging && !cursorHere && !(attr & 0x80)) continue;
            if (onlyRow >= 0 && (r != onlyRow || c != onlyCol)) continue;
            uint32_t fg, bg;
            bool underline = false;
            if (v.mono) {
                MonoLook l = monoLook(attr);
                uint32_t ink = l.intense ? MONO_INTENSE : MONO_NORMAL;
                if (!l.visible) { fg = bg = MONO_DARK; }
                else if (l.reverse) { fg = MONO_DARK; bg = MONO_NORMAL; }
                else { fg = ink; bg = MONO_DARK; }
                underline = l.underline;
                fg |= OPAQUE;
                bg |= OPAQUE;
                if (l.blink && !blinkPhase) { fg = bg; underline = false; }
            } else {
                fg = pal[attr & 15];
                bg = pal[(attr >> 4) & 7];
                if ((attr & 0x80) && !blinkPhase) fg = bg;
            }
            uint32_t* cell = out + size_t(r) * cellH * width + size_t(c) * 9;
            for (int y = 0; y < cellH; ++y) {
                uint16_t bits;
                if (v.mono) bits = FONT_DATA_9X14[ch][y];
                else {
                    uint8_t b = FONT_DATA_8X16[ch][y];
                    bits = uint16_t(b << 1 | ((ch >= 0xC0 && ch <= 0xDF) ? (b & 1) : 0));
                }
                if ((underline && y == 12) || (cursorHere && y >= curFrom && y <= curTo)) bits = 0x1FF;
                uint32_t* px = cell + size_t(y) * width;
                for (int x = 0; x < 9; ++x) px[x] = (bits >> (8 - x)) & 1 ? fg : bg;
            }
        }
    }
    return true;
}

}  // namespace

bool renderText(const Machine& m, uint32_t* out, bool blinkPhase, bool cursorPhase, bool onlyChanging) {
    return draw(m, out, blinkPhase, cursorPhase, onlyChanging, -1, -1);
}

void renderCell(const Machine& m, uint32_t* out, int row, int col, bool blinkPhase, bool cursorPhase) {
    draw(m, out, blinkPhase, cursorPhase, false, row, col);
}

}  // namespace pc::textview
