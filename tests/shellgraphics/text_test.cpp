// The built-in fonts and the text operations.
#include "graphics_support.h"

namespace graphicstest {
namespace {

using Text = GraphicsTest;

// The widths the article, menu and box layouts are built on.
const int TEXT12_WIDTHS[255] = {
    2, 3, 4, 5, 6, 7, 8, 9, 8, 9, 8, 8, 9, 9, 9, 8, 8, 8, 8, 9, 8, 8, 8, 8, 8, 8, 8, 8, 8, 12, 14, 5,
    3, 6, 7, 6, 8, 7, 3, 3, 3, 6, 6, 3, 5, 3, 5, 8, 4, 6, 6, 6, 6, 6, 6, 6, 6, 3, 3, 4, 5, 4, 6, 8,
    8, 6, 8, 7, 6, 6, 9, 7, 2, 5, 6, 6, 9, 8, 9, 6, 9, 6, 6, 6, 8, 8, 11, 9, 8, 7, 3, 5, 3, 5, 3, 4,
    7, 7, 7, 7, 7, 5, 7, 7, 3, 5, 6, 3, 10, 7, 7, 7, 7, 5, 5, 4, 7, 6, 10, 7, 6, 6, 4, 2, 4, 5, 2, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 8,
    7, 8, 8, 8, 8, 8, 7, 8, 8, 8, 8, 8, 7, 8, 8, 9, 9, 9, 6, 6, 6, 8, 8, 6, 8, 8, 8, 8, 8, 6, 6, 9,
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 6, 9, 9, 9, 5, 9, 9, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 9, 9, 7, 8, 8, 9, 8, 8, 9, 6, 8, 8, 7, 6, 6, 9, 7, 6, 7, 2,
};
// Entry c - 1 belongs to character c, as in the table above: 'A' is 65, so entry 64 gives its
// width, 10. Characters from 128 on are not listed, as they are all expected to be 1 wide.
const int TITLE15_WIDTHS[127] = {
    3, 4, 5, 6, 7, 8, 9, 10, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 13, 11, 6,
    7, 9, 10, 9, 12, 11, 6, 8, 8, 8, 9, 7, 8, 7, 8, 9, 7, 8, 8, 9, 9, 9, 9, 9, 9, 7, 7, 9, 8, 6, 8, 11,
    10, 9, 10, 11, 7, 7, 11, 10, 5, 6, 10, 7, 15, 10, 12, 9, 12, 11, 10, 8, 10, 11, 17, 10, 12, 10, 8, 8, 8, 9, 11, 7,
    8, 9, 9, 9, 9, 7, 10, 9, 6, 6, 9, 5, 14, 9, 10, 9, 9, 7, 7, 7, 9, 9, 14, 9, 10, 8, 8, 7, 8, 9, 2,
};

// Counts the set bits in whole row bytes, padding included, so 0 means that nothing at all is set.
// The height must be the font's own, since it decides how many rows are read.
int inkOf(const sc::Glyph& g, int height) {
    int n = 0;
    for (int i = 0; i < height * g.rowBytes; ++i) n += __builtin_popcount(g.rows[i]);
    return n;
}

TEST_F(Text, ProportionalFontsHaveTheBindingWidthsAndBlanks) {
    const uint8_t* text = sc::fontData(sc::FONT_TEXT12);
    const uint8_t* title = sc::fontData(sc::FONT_TITLE15);
    ASSERT_TRUE(text && title);
    // A cell width of 0 marks a proportional font, whose widths come from the single glyphs.
    EXPECT_EQ(sc::fontCellWidth(text), 0);
    EXPECT_EQ(sc::fontHeight(text), 12);
    EXPECT_EQ(sc::fontCellWidth(title), 0);
    EXPECT_EQ(sc::fontHeight(title), 15);
    // Character 0 has no entry in the width tables, so the loop starts at 1.
    for (int c = 1; c < 256; ++c) {
        sc::Glyph t = sc::fontGlyph(text, uint8_t(c)), h = sc::fontGlyph(title, uint8_t(c));
        EXPECT_EQ(t.width, TEXT12_WIDTHS[c - 1]) << "FONT_TEXT12 " << c;
        EXPECT_EQ(h.width, c < 128 ? TITLE15_WIDTHS[c - 1] : 1) << "FONT_TITLE15 " << c;
        // Spacers, the blanks and the space draw nothing; everything else
        // of the body font is a real glyph.
        bool textBlank = c <= 8 || c == 32 || c == 127 || c == 255;
        // Comparing the two truths checks both ways: a blank with ink fails, and so does a visible
        // character without any.
        EXPECT_EQ(inkOf(t, 12) == 0, textBlank) << "FONT_TEXT12 " << c;
        bool titleBlank = c <= 29 || c == 32 || c >= 127;
        EXPECT_EQ(inkOf(h, 15) == 0, titleBlank) << "FONT_TITLE15 " << c;
    }
    // Characters 128-255 of the title font share one glyph.
    EXPECT_EQ(sc::fontGlyph(title, 128).rows, sc::fontGlyph(title, 255).rows);
}

TEST_F(Text, MeasureTextInEachFont) {
    // Neither font gives 99, so a value that selectFont did not write shows up, even where 0 is
    // expected.
    uint16_t w = 99, h = 99;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(sc::measureText("Ab"), 15);
    EXPECT_EQ(sc::measureText(""), 0);
    EXPECT_EQ(sc::charWidth('W'), 11);
    // The spacers draw nothing but still advance: character n is n + 1 pixels wide for 1 to 8.
    EXPECT_EQ(sc::measureText(std::string_view("\x01\x08", 2)), 2 + 9);
    sc::selectFont(sc::FONT_8X14, w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 14);
    EXPECT_EQ(sc::measureText("Ab"), 16);
    // The explicit length is needed here, because a plain C string would end at the zero byte.
    EXPECT_EQ(sc::measureText(std::string_view("\0\x01", 2)), 16);   // every byte a cell
    sc::selectFont(sc::FONT_TITLE15, w, h);
    EXPECT_EQ(sc::measureText("Ab"), 10 + 9);
    // Both bytes are above 127 and must be looked up as unsigned values, 1 pixel each.
    EXPECT_EQ(sc::measureText("\xC4\xFF"), 2);
}

TEST_F(Text, GlyphsAreDrawnTransparentlyAndTheTextXAdvances) {
    uint16_t w, h;
    sc::selectFont(sc::FONT_8X14, w, h);
    paintBackground();
    auto before = screen();
    // A colour above 15 is ANDed with the mode's mask.
    sc::drawTextAt(13, 20, 0x1C, "A\x01");
    EXPECT_EQ(sc::textX(), 13 + 16);
    EXPECT_EQ(sc::textY(), 20);
    const uint8_t* font = sc::fontData(sc::FONT_8X14);
    int changed = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int want = before[size_t(y) * W + x];
            // Column 13 is not a multiple of 8, so each glyph is spread over two screen bytes and
            // the shifting is tested too.
            int gx = x - 13, gy = y - 20;
            if (gx >= 0 && gx < 16 && gy >= 0 && gy < 14) {
                sc::Glyph g = sc::fontGlyph(font, gx < 8 ? 'A' : 1);
                // The top bit is the leftmost column. At x = 21, gx is 8, which is column 0 of the
                // second glyph. A clear bit keeps the background; a set one gives 0x1C & 15 = 12.
                if (g.rows[gy] & (0x80 >> (gx % 8))) want = 12;
            }
            if (pixel(x, y) != want) ++changed;
        }
    EXPECT_EQ(changed, 0);
}

TEST_F(Text, CharacterAtATimeUsesTheSetCharacterAndColour) {
    uint16_t w, h;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    sc::fillBar(0, 0, 639, 349, 0, 0xFFFF);
    sc::setDrawChar('I');
    sc::setTextColour(14);
    sc::drawCharAt(100, 50);
    EXPECT_EQ(sc::textX(), 100 + TEXT12_WIDTHS['I' - 1]);
    int lit = 0;
    // 'I' is 2 pixels wide and the font 12 high, so 24 pixels are looked at and at least 7 must be
    // lit, whatever the exact shape.
    for (int y = 50; y < 62; ++y)
        for (int x = 100; x < 102; ++x) lit += pixel(x, y) == 14;
    EXPECT_GT(lit, 6);
    // Then a whole string from where the character left off.
    int16_t x0 = sc::textX();
    sc::drawText("Pellavon");
    EXPECT_EQ(sc::textX(), x0 + sc::measureText("Pellavon"));
}

}  // namespace
}  // namespace graphicstest
