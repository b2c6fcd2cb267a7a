// Characters in the graphics modes, as the BIOS draws them: the mode's ROM
// font (8 x 8 in 200-line modes, 8 x 14 at 350 lines, 8 x 16 at 480) in
// the colour given, the cell's background cleared; colour bit 7 XORs.
#include "pc/bios_graphics_text.h"

#include <cstring>

#include "pc/font/fonts.h"
#include "pc/runtime_internal.h"

namespace pc::bios {

namespace {

int charHeightOf(const video::ModeInfo& info) { return info.height == 200 ? 8 : info.height == 350 ? 14 : 16; }

const uint8_t* glyphOf(const video::ModeInfo& info, uint8_t ch) {
    switch (charHeightOf(info)) {
        case 8: return FONT_DATA_8X8[ch];
        case 14: return FONT_DATA_8X14[ch];
        default: return FONT_DATA_8X16[ch];
    }
}

// Byte offset of pixel line y, and bytes per character cell, in CGA memory.
size_t cgaLine(int y) { return size_t(y & 1) * 0x2000 + size_t(y >> 1) * 80; }

uint16_t spread2(uint8_t bits, uint8_t colour) {
    uint16_t v = 0;
    for (int i = 0; i < 8; ++i)
        if (bits & (0x80 >> i)) v |= uint16_t((colour & 3) << (14 - 2 * i));
    return v;
}

// The bytes of one pixel line of a cell: plane bytes (planar) or the CGA
// bytes; read and written as one unit.
void putCellLine(Machine& m, const video::ModeInfo& info, int y, unsigned col, uint8_t bits, uint8_t colour,
                 bool xorMode) {
    if (info.segment == 0xA000) {
        size_t off = (size_t(y) * info.bytesPerLine + col) & 0xFFFF;
        for (int p = 0; p < 4; ++p) {
            uint8_t v = (colour & (1 << p)) ? bits : 0;
            m.planes[p][off] = xorMode ? uint8_t(m.planes[p][off] ^ v) : v;
        }
    } else if (info.bitsPerPixel == 2) {
        uint8_t* b = m.colorText + cgaLine(y) + col * 2;
        uint16_t v = spread2(bits, colour);
        if (xorMode) { b[0] ^= uint8_t(v >> 8); b[1] ^= uint8_t(v); }
        else { b[0] = uint8_t(v >> 8); b[1] = uint8_t(v); }
    } else {
        uint8_t* b = m.colorText + cgaLine(y) + col;
        uint8_t v = (colour & 1) ? bits : 0;
        *b = xorMode ? uint8_t(*b ^ v) : v;
    }
}

// Which dots of a cell line are lit (any colour but 0).
uint8_t litCellLine(const Machine& m, const video::ModeInfo& info, int y, unsigned col) {
    if (info.segment == 0xA000) {
        size_t off = (size_t(y) * info.bytesPerLine + col) & 0xFFFF;
        return uint8_t(m.planes[0][off] | m.planes[1][off] | m.planes[2][off] | m.planes[3][off]);
    }
    if (info.bitsPerPixel == 2) {
        const uint8_t* b = m.colorText + cgaLine(y) + col * 2;
        uint16_t v = uint16_t(b[0] << 8 | b[1]);
        uint8_t bits = 0;
        for (int i = 0; i < 8; ++i)
            if ((v >> (14 - 2 * i)) & 3) bits |= uint8_t(0x80 >> i);
        return bits;
    }
    return m.colorText[cgaLine(y) + col];
}

}  // namespace

uint8_t defaultGraphicsColour(const video::ModeInfo& info) {
    return info.bitsPerPixel == 4 ? 15 : info.bitsPerPixel == 2 ? 3 : 1;
}

void drawGraphicsChar(Machine& m, const video::ModeInfo& info, unsigned row, unsigned col, uint8_t ch,
                      uint8_t colour) {
    if (col >= info.columns || row >= info.rows) return;
    int h = charHeightOf(info);
    const uint8_t* glyph = glyphOf(info, ch);
    for (int r = 0; r < h; ++r) putCellLine(m, info, int(row) * h + r, col, glyph[r], colour & 0x7F, colour & 0x80);
    rt::markDirty();
}

uint8_t readGraphicsChar(const Machine& m, const video::ModeInfo& info, unsigned row, unsigned col) {
    if (col >= info.columns || row >= info.rows) return 0;
    int h = charHeightOf(info);
    uint8_t cell[16];
    bool blank = true;
    for (int r = 0; r < h; ++r) {
        cell[r] = litCellLine(m, info, int(row) * h + r, col);
        blank = blank && cell[r] == 0;
    }
    if (blank) return ' ';
    for (int ch = 0; ch < 256; ++ch)
        if (std::memcmp(cell, glyphOf(info, uint8_t(ch)), size_t(h)) == 0) return uint8_t(ch);
    return 0;
}

void scrollGraphics(Machine& m, const video::ModeInfo& info, bool up, unsigned lines, uint8_t colour, unsigned top,
                    unsigned left, unsigned bottom, unsigned right) {
    int h = charHeightOf(info);
    unsigned height = bottom - top + 1;
    if (lines == 0 || lines > height) lines = height;
    for (unsigned i = 0; i < height; ++i) {
        unsigned row = up ? top + i : bottom - i;
        bool copy = i + lines < height;
        unsigned src = up ? row + lines : row - lines;
        for (int r = 0; r < h; ++r) {
            int y = int(row) * h + r, sy = int(src) * h + r;
            for (unsigned col = left; col <= right; ++col) {
                if (!copy) {
                    putCellLine(m, info, y, col, 0xFF, colour, false);
                    continue;
                }
                if (info.segment == 0xA000) {
                    size_t d = (size_t(y) * info.bytesPerLine + col) & 0xFFFF;
                    size_t s = (size_t(sy) * info.bytesPerLine + col) & 0xFFFF;
                    for (int p = 0; p < 4; ++p) m.planes[p][d] = m.planes[p][s];
                } else {
                    unsigned w = info.bitsPerPixel == 2 ? 2 : 1;
                    std::memmove(m.colorText + cgaLine(y) + col * w, m.colorText + cgaLine(sy) + col * w, w);
                }
            }
        }
    }
    rt::markDirty();
}

}  // namespace pc::bios
