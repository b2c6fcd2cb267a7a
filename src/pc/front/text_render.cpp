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

CellPainter::CellPainter(const Machine& m, uint32_t* out, bool blinkPhase, bool cursorPhase)
    : out_(out), ok_(textView(m, v_)), blinkPhase_(blinkPhase) {
    if (!ok_) return;
    cellH_ = v_.mono ? 14 : 16;
    width_ = v_.columns * 9;
    for (int i = 0; i < 16; ++i) pal_[i] = textRgb(m, uint8_t(i)) | OPAQUE;
    if (v_.cursorVisible && cursorPhase) cursorLines(v_.cursorStart, v_.cursorEnd, cellH_, curFrom_, curTo_);
}

void CellPainter::cell(int r, int c) const {
    if (!ok_ || r < 0 || r >= v_.rows || c < 0 || c >= v_.columns) return;
    const uint8_t ch = v_.cells[2 * (r * v_.columns + c)];
    const uint8_t attr = v_.cells[2 * (r * v_.columns + c) + 1];
    const bool cursorHere = r == v_.cursorRow && c == v_.cursorCol;
    uint32_t fg, bg;
    bool underline = false;
    if (v_.mono) {
        MonoLook l = monoLook(attr);
        uint32_t ink = l.intense ? MONO_INTENSE : MONO_NORMAL;
        if (!l.visible) { fg = bg = MONO_DARK; }
        else if (l.reverse) { fg = MONO_DARK; bg = MONO_NORMAL; }
        else { fg = ink; bg = MONO_DARK; }
        underline = l.underline;
        fg |= OPAQUE;
        bg |= OPAQUE;
        if (l.blink && !blinkPhase_) { fg = bg; underline = false; }
    } else {
        fg = pal_[attr & 15];
        bg = pal_[(attr >> 4) & 7];
        if ((attr & 0x80) && !blinkPhase_) fg = bg;
    }
    uint32_t* cell = out_ + size_t(r) * cellH_ * width_ + size_t(c) * 9;
    for (int y = 0; y < cellH_; ++y) {
        uint16_t bits;
        if (v_.mono) bits = FONT_DATA_9X14[ch][y];
        else {
            uint8_t b = FONT_DATA_8X16[ch][y];
            bits = uint16_t(b << 1 | ((ch >= 0xC0 && ch <= 0xDF) ? (b & 1) : 0));
        }
        if ((underline && y == 12) || (cursorHere && y >= curFrom_ && y <= curTo_)) bits = 0x1FF;
        uint32_t* px = cell + size_t(y) * width_;
        for (int x = 0; x < 9; ++x) px[x] = (bits >> (8 - x)) & 1 ? fg : bg;
    }
}

bool renderText(const Machine& m, uint32_t* out, bool blinkPhase, bool cursorPhase) {
    CellPainter paint(m, out, blinkPhase, cursorPhase);
    if (!paint.ok()) return false;
    for (int r = 0; r < paint.view().rows; ++r)
        for (int c = 0; c < paint.view().columns; ++c) paint.cell(r, c);
    return true;
}

}  // namespace pc::textview
