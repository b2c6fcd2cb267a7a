// The picture column's rule on its own: where the pictures go for the
// sizes and the widest title given.
#include <gtest/gtest.h>

#include <vector>

#include "shell/menu/menu_screen.h"

namespace mn = qrx::menu;

namespace {

struct Case {
    const char* what;
    std::vector<int16_t> heights;   // of pictures 1..n, all 44 wide
    int16_t widestTitle;
    int16_t columnX, titleGap;
    std::vector<int16_t> tops;      // y1 of each record
};

TEST(PictureColumn, PlacesThePicturesDownTheColumn) {
    const Case cases[] = {
        // The first under the masthead, the rest spread evenly to the bottom.
        {"five of the sample's size", {40, 40, 40, 40, 40}, 100, 460, 58, {64, 114, 170, 226, 282}},
        {"heights differ", {20, 40, 60}, 100, 460, 58, {64, 94, 209}},
        // One picture leaves no gap to spread (and nothing to divide by).
        {"one entry", {40}, 100, 460, 58, {64}},
        // A title that would run off the screen moves the titles left,
        // then the column.
        {"a title just too wide", {40, 40}, 120, 456, 54, {64, 114}},
        {"a wide title", {40, 40}, 130, 451, 49, {64, 114}},
        // Never under the pointer on the panel's edge, and the titles never
        // over the pictures (the rule's gap would be -36).
        {"a very wide title", {40, 40}, 300, 439, 46, {64, 114}},
        {"the sample's widest", {40, 40}, 137, 447, 46, {64, 114}},
        {"a little wider", {40, 40}, 139, 446, 46, {64, 114}},
        // More entries than the screen holds: the gap goes negative and
        // the pictures overlap, nothing worse.
        {"crowded", std::vector<int16_t>(12, 40), 100, 460, 58, {64, 114, 134, 154, 174, 194, 214, 234, 254, 274, 294, 314}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int n = int(c.heights.size());
        std::vector<int16_t> w(n + 1, 44), h(n + 1, 0);
        for (int k = 1; k <= n; ++k) h[k] = c.heights[k - 1];
        mn::PictureColumn col;
        mn::layoutPictureColumn(col, w.data(), h.data(), n, c.widestTitle);
        EXPECT_EQ(col.columnX, c.columnX);
        EXPECT_EQ(col.titleGap, c.titleGap);
        ASSERT_EQ(col.count, n);
        for (int k = 1; k <= n; ++k) {
            EXPECT_EQ(col.records[k].y1, c.tops[k - 1]) << "picture " << k;
            EXPECT_EQ(col.records[k].y2, c.tops[k - 1] + h[k] - 1);
            EXPECT_EQ(col.records[k].x1, c.columnX);
            EXPECT_EQ(col.records[k].x2, c.columnX + 43);
        }
    }
}

TEST(PictureColumn, HoldsNoMoreThanThirtyRecords) {
    std::vector<int16_t> w(41, 44), h(41, 4);
    mn::PictureColumn col;
    mn::layoutPictureColumn(col, w.data(), h.data(), 40, 50);
    EXPECT_EQ(col.count, 30);
}

}  // namespace
