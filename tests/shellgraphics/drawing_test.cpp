// Bars, lines, rectangles and clipping, checked as pixels of the planar
// memory against what each operation must leave on a busy background.
#include <set>
#include <utility>

#include "graphics_support.h"

namespace graphicstest {
namespace {

using Drawing = GraphicsTest;

TEST_F(Drawing, SetClipWidensToWholeBytes) {
    struct Case { int16_t x1, x2, wantX1, wantX2; } cases[] = {
        {35, 415, 32, 415}, {35, 414, 32, 407}, {0, 639, 0, 639}, {8, 8, 8, 7},
    };
    for (const Case& c : cases) {
        sc::setClip(c.x1, 10, c.x2, 20);
        EXPECT_EQ(sc::display.clipRect.x1, c.wantX1) << c.x1 << "/" << c.x2;
        EXPECT_EQ(sc::display.clipRect.x2, c.wantX2) << c.x1 << "/" << c.x2;
        EXPECT_EQ(sc::display.clipRect.y1, 10);
        EXPECT_EQ(sc::display.clipRect.y2, 20);
    }
}

// Every pixel of the page: inside the bar where the row's pattern byte has
// the bit, the colour; everywhere else what was there.
void expectBar(const std::vector<uint8_t>& before, int xl, int yt, int xr, int yb, int colour,
               uint8_t firstRowByte, uint8_t otherRowByte) {
    auto now = screen();
    int bad = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int want = before[size_t(y) * W + x];
            if (x >= xl && x <= xr && y >= yt && y <= yb) {
                uint8_t pat = ((y - yt) % 2 == 0) ? firstRowByte : otherRowByte;
                if (pat & (0x80 >> (x & 7))) want = colour & 15;
            }
            if (now[size_t(y) * W + x] != want && bad++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(now[size_t(y) * W + x])
                              << ", not " << want;
        }
}

TEST_F(Drawing, FillBarPatternRowsStartFromTheParityOfY1) {
    struct Case {
        int16_t x1, y1, x2, y2;
        uint16_t colour, pattern;
        uint8_t first, other;
    } cases[] = {
        {3, 10, 300, 13, 9, 0x55AA, 0x55, 0xAA},    // even y1: high byte first
        {3, 11, 300, 14, 9, 0x55AA, 0xAA, 0x55},    // odd y1: low byte first
        {300, 14, 3, 11, 9, 0x55AA, 0x55, 0xAA},    // corners swapped: y1 = 14 is even
        {5, 20, 6, 20, 0x1C, 0xFFFF, 0xFF, 0xFF},   // inside one byte; colour ANDed with 15
        {7, 30, 8, 31, 4, 0xFFFF, 0xFF, 0xFF},      // across one byte boundary
        {0, 0, 639, 349, 2, 0xAA55, 0xAA, 0x55},    // the whole screen
    };
    for (const Case& c : cases) {
        paintBackground();
        auto before = screen();
        sc::fillBar(c.x1, c.y1, c.x2, c.y2, c.colour, c.pattern);
        SCOPED_TRACE(testing::Message() << "bar " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        expectBar(before, std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2),
                  std::max(c.y1, c.y2), c.colour, c.first, c.other);
    }
}

TEST_F(Drawing, SolidBarCornersInEitherOrderFillTheSameArea) {
    paintBackground();
    sc::fillBar(100, 50, 37, 20, 6, 0xFFFF);
    auto swapped = screen();
    paintBackground();
    sc::fillBar(37, 20, 100, 50, 6, 0xFFFF);
    EXPECT_EQ(screen(), swapped);
}

TEST_F(Drawing, ClearClipBlanksTheClipOnly) {
    paintBackground();
    auto before = screen();
    sc::setClip(35, 40, 414, 60);
    sc::clearClip();
    expectBar(before, 32, 40, 407, 60, 0, 0xFF, 0xFF);
}

std::set<std::pair<int, int>> setPixels(int colour) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (pixel(x, y) == colour) s.insert({x, y});
    return s;
}

TEST_F(Drawing, LinesFollowBresenhamFromTheLeftEndInEveryOctant) {
    using P = std::set<std::pair<int, int>>;
    struct Case {
        int16_t x1, y1, x2, y2;
        P want;
    } cases[] = {
        // x major, going down: the decision value starts at 2*2 - 5 = -1.
        {10, 10, 15, 12, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {15, 12}}},
        // x major, going up; a decision of 0 steps at once.
        {10, 12, 14, 10, {{10, 12}, {11, 11}, {12, 11}, {13, 10}, {14, 10}}},
        // y major, going down.
        {20, 10, 22, 15, {{20, 10}, {20, 11}, {21, 12}, {21, 13}, {22, 14}, {22, 15}}},
        // y major, going up.
        {20, 15, 21, 12, {{20, 15}, {20, 14}, {21, 13}, {21, 12}}},
        // a diagonal.
        {5, 5, 8, 8, {{5, 5}, {6, 6}, {7, 7}, {8, 8}}},
        {3, 7, 3, 4, {{3, 4}, {3, 5}, {3, 6}, {3, 7}}},         // vertical
        {9, 2, 4, 2, {{4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}}},   // horizontal
    };
    for (const Case& c : cases) {
        // Given from either end, the line is the same: drawn from the left.
        for (bool reversed : {false, true}) {
            sc::fillBar(0, 0, 639, 349, 0, 0xFFFF);
            if (reversed) sc::drawLineSegment(c.x2, c.y2, c.x1, c.y1, 0x1B);
            else sc::drawLineSegment(c.x1, c.y1, c.x2, c.y2, 0x1B);
            EXPECT_EQ(setPixels(11), c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2
                                             << (reversed ? " reversed" : "");
        }
    }
}

TEST_F(Drawing, RectangleOutlineAndFilled) {
    sc::fillBar(0, 0, 639, 349, 0, 0xFFFF);
    sc::drawRectangle(10, 5, 20, 9, 7, false);
    for (int y = 4; y <= 10; ++y)
        for (int x = 9; x <= 21; ++x) {
            bool edge = (x == 10 || x == 20) && y >= 5 && y <= 9;
            edge = edge || ((y == 5 || y == 9) && x >= 10 && x <= 20);
            EXPECT_EQ(pixel(x, y), edge ? 7 : 0) << x << "," << y;
        }
    sc::drawRectangle(20, 9, 10, 5, 3, true);
    for (int y = 5; y <= 9; ++y)
        for (int x = 10; x <= 20; ++x) EXPECT_EQ(pixel(x, y), 3);
    EXPECT_EQ(pixel(9, 5), 0);
    EXPECT_EQ(pixel(21, 9), 0);
}

TEST_F(Drawing, DrawingGoesToTheDrawPage) {
    sc::display.drawPage = sc::BACK_PAGE;
    sc::fillBar(0, 0, 7, 0, 5, 0xFFFF);
    EXPECT_EQ(pixel(0, 0, sc::BACK_PAGE), 5);
    EXPECT_EQ(pixel(0, 0, 0), 0);
}

}  // namespace
}  // namespace graphicstest
