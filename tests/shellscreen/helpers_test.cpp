#include <gtest/gtest.h>

#include "shell/screen/helpers.h"

using namespace qrx::screen;

TEST(Helpers, LastPosFindsTheLastOccurrence) {
    struct Case { const char* pattern; const char* text; int want; };
    const Case cases[] = {
        {" ", "one two three", 8},
        {"ab", "abxab", 4},
        {"aa", "aaa", 2},          // overlapping: the last start wins
        {"x", "abc", 0},
        {"", "abc", 0},
        {"a", "", 0},
        {"abcd", "abc", 0},
        {"abc", "abc", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(lastPos(c.pattern, c.text), c.want) << c.pattern << " in " << c.text;
}

TEST(Helpers, NumbersAsTextHaveNoPadding) {
    EXPECT_EQ(intToText(0), "0");
    EXPECT_EQ(intToText(-32768), "-32768");
    EXPECT_EQ(intToText(32767), "32767");
    EXPECT_EQ(longToText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(longToText(112004), "112004");
}

TEST(Helpers, PaddingCutsAndFills) {
    EXPECT_EQ(padTo("abc", 5), "abc  ");
    EXPECT_EQ(padTo("abcdef", 3), "abc");
    EXPECT_EQ(padTo("abc", 0), "");
    EXPECT_EQ(padTo("abc", -2), "");
    EXPECT_EQ(padToWith("7", 3, '0'), "700");
    EXPECT_EQ(repeatChar('-', 23).size(), 23u);
    EXPECT_EQ(repeatChar('-', 0), "");
    EXPECT_EQ(repeatChar('-', 300).size(), 255u);
}

TEST(Helpers, UpperCopyTouchesOnlyAsciiLetters) {
    EXPECT_EQ(upperCopy("a:\\qrx\\z{}\x81\x84"), "A:\\QRX\\Z{}\x81\x84");
    EXPECT_EQ(upperKey(0x1372), 0x1352);   // r -> R, scan code kept
    EXPECT_EQ(upperKey(0x0052), 0x0052);   // a click's R
    EXPECT_EQ(upperKey(KEY_UP), KEY_UP);
}

TEST(Helpers, SmallIntegerHelpers) {
    EXPECT_EQ(maxInt(-3, 2), 2);
    EXPECT_EQ(minInt(-3, 2), -3);
    EXPECT_EQ(signOf(-70000), -1);
    EXPECT_EQ(signOf(0), 0);
    EXPECT_EQ(signOf(5), 1);
}

TEST(Helpers, ParamsKeepTheCommandLine) {
    const char* argv[] = {"qrx", "/cm", "/k"};
    setParams(3, argv);
    EXPECT_EQ(paramCount(), 2);
    EXPECT_EQ(paramStr(1), "/cm");
    EXPECT_EQ(paramStr(3), "");
    setParams(1, argv);
    EXPECT_EQ(paramCount(), 0);
}
