#include "pc/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437, GlyphsRoundTripThroughUtf8) {
    struct { uint8_t byte; const char* utf8; } cases[] = {
        {0x00, " "}, {0x01, "☺"}, {0x03, "♥"}, {0x41, "A"}, {0x7F, "⌂"},
        {0x80, "Ç"}, {0xB3, "│"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFF, "\xC2\xA0"},
    };
    for (auto& c : cases) {
        char buf[4];
        size_t n = pc::cp437ToUtf8(c.byte, buf);
        EXPECT_EQ(std::string(buf, n), c.utf8) << int(c.byte);
        std::string back;
        ASSERT_TRUE(pc::utf8ToCp437(c.utf8, back));
        // Byte 0 shows as a space and comes back as one.
        EXPECT_EQ(uint8_t(back[0]), c.byte == 0 ? 0x20 : c.byte);
    }
}

TEST(Cp437, EveryByteHasADistinctGlyph) {
    for (int b = 1; b < 256; ++b) EXPECT_EQ(pc::unicodeToCp437(pc::cp437ToUnicode(uint8_t(b))), b) << b;
}

TEST(Cp437, RejectsWhatItCannotShow) {
    std::string out;
    size_t bad = 99;
    EXPECT_FALSE(pc::utf8ToCp437("ab\xE2\x82\xAC", out, &bad));  // euro sign
    EXPECT_EQ(bad, 2u);
    EXPECT_FALSE(pc::utf8ToCp437("\xC3", out, &bad));  // cut short
    std::string crlf;
    ASSERT_TRUE(pc::utf8ToCp437("a\r\n\t", crlf));
    EXPECT_EQ(crlf, "a\r\n\t");
}
