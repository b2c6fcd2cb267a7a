#include "shell/screen/fonts.h"

#include "pc/font/fonts.h"
#include "shell/screen/display.h"

namespace qrx::screen {

namespace {

constexpr int FIXED_HEIGHT = 14;
// FONT_8X14 in the BitmapFont layout, from the virtual PC's 8 x 14 table.
uint8_t font8x14[2 + 255 * FIXED_HEIGHT];
bool registered = false;

}  // namespace

void registerFonts() {
    if (!registered) {
        font8x14[0] = 8;
        font8x14[1] = FIXED_HEIGHT;
        for (int c = 1; c < 256; ++c)
            for (int r = 0; r < FIXED_HEIGHT; ++r)
                font8x14[2 + (c - 1) * FIXED_HEIGHT + r] = pc::FONT_DATA_8X14[c][r];
        registered = true;
    }
    display.fontsRegistered = 3;
}

const uint8_t* fontData(uint8_t font) {
    if (!registered) return nullptr;
    switch (font) {
        case FONT_8X14: return font8x14;
        case FONT_TEXT12: return FONT_TEXT12_DATA;
        case FONT_TITLE15: return FONT_TITLE15_DATA;
        default: return nullptr;
    }
}

Glyph fontGlyph(const uint8_t* font, uint8_t c) {
    Glyph g;
    uint8_t cell = fontCellWidth(font);
    // Character 0 has no glyph: it draws nothing, and takes a fixed font's
    // cell (a proportional font's table has no word for it: no room).
    if (c == 0) {
        g.width = cell;
        return g;
    }
    if (cell) {
        g.width = cell;
        g.rowBytes = uint8_t((cell + 7) / 8);
        g.rows = font + 2 + size_t(c - 1) * fontHeight(font) * g.rowBytes;
        return g;
    }
    uint16_t offset = uint16_t(font[2 * c] | font[2 * c + 1] << 8);
    g.width = font[offset];
    g.rowBytes = uint8_t((g.width + 7) / 8);
    g.rows = font + offset + 1;
    return g;
}

}  // namespace qrx::screen
