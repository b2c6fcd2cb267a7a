#include "dirreport/text.h"

#include <gtest/gtest.h>

using namespace dirreport;

TEST(Text, WithCommasGroupsThreeDigitsFromTheRight) {
    struct { uint64_t n; const char* text; } cases[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"},
        {999999, "999,999"}, {1234567, "1,234,567"}, {4294967296ull, "4,294,967,296"},
        {UINT64_MAX, "18,446,744,073,709,551,615"},
    };
    for (auto& c : cases) EXPECT_EQ(withCommas(c.n), c.text) << c.n;
}

TEST(Text, PaddingCutsFromTheSideAwayFromTheAlignment) {
    EXPECT_EQ(padLeft("1,234", 11), "      1,234");
    // padLeft cuts its leading characters; a figure's column keeps them
    // and grows, and lays out a figure that fits as padLeft does.
    EXPECT_EQ(padLeft("1,234,567,890", 11), "234,567,890");
    EXPECT_EQ(figureColumn("1,234,567,890", 11), "1,234,567,890");
    EXPECT_EQ(figureColumn("234,567,890", 11), "234,567,890");
    EXPECT_EQ(figureColumn("1,234", 11), "      1,234");
    EXPECT_EQ(figureColumn("12", -4), "12");
    EXPECT_EQ(padRight("<DIR>", 11), "<DIR>      ");
    EXPECT_EQ(padRight("LONGNAME.EXTRA", 13), "LONGNAME.EXTR");
    EXPECT_EQ(padLeft("abc", 0), "");
    EXPECT_EQ(padRight("abc", -3), "");
    EXPECT_EQ(zeroPad(7, 2), "07");
    EXPECT_EQ(zeroPad(123, 2), "123");
}

TEST(Text, WastedPercentRoundsTwoWays) {
    struct { uint64_t bytes, total; long long summary, perDir; } cases[] = {
        {1000, 2048, 51, 51},      // 100 - 48.83
        {1000, 1024, 2, 2},
        {1, 8, 88, 87},            // 12.5 exactly: 87.5 rounds up, 100 - 13 is 87
        {0, 512, 100, 100},
        {512, 512, 0, 0},
        {5, 0, 0, 0},              // nothing occupied
        {3000000000000ull, 3000000000000ull + 1048576, 0, 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(wastedPercentRounded(c.bytes, c.total), c.summary) << c.bytes << "/" << c.total;
        EXPECT_EQ(wastedPercentOfRounded(c.bytes, c.total), c.perDir) << c.bytes << "/" << c.total;
    }
}
