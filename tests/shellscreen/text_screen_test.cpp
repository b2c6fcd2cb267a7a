#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/screen/text_screen.h"

using namespace qrx::screen;

namespace {

// An 80 x 25 page of its own, so the cell rules run without a machine.
struct Page {
    std::vector<uint8_t> cells = std::vector<uint8_t>(80 * 25 * 2, 0);
    TextBase saved = textBase;
    Page() { setTextBase(cells.data(), 80, 25, uint32_t(cells.size())); }
    ~Page() { restoreBase(saved); }
    std::string row(int r, int from, int count) const {
        std::string s;
        for (int c = from; c < from + count; ++c) s += char(readChar(r, c));
        return s;
    }
};

const FrameChars FRAME{{'1', '2', '3', '4', '5', '6', '7', '8', '9'}};

}  // namespace

TEST(TextScreen, CentringRoundsToTheLeft) {
    EXPECT_EQ(centredColumn(1, 80, 10), 36);
    EXPECT_EQ(centredColumn(56, 81, 10), 64);
    Page p;
    writeCentred(3, 1, 80, 0x1F, "0123456789");
    EXPECT_EQ(readChar(3, 36), '0');
    EXPECT_EQ(readAttr(3, 45), 0x1F);
    EXPECT_EQ(readChar(3, 46), 0);
}

TEST(TextScreen, KeepAttributeWritesCharactersOnly) {
    Page p;
    fillRect(5, 10, 2, 5, 0x4F, ' ');
    writeAt(5, 10, KEEP_ATTR, "abc");
    fillRect(6, 10, 1, 5, KEEP_ATTR, '#');
    fillAttr(5, 10, 2, 5, KEEP_ATTR);   // does nothing
    EXPECT_EQ(p.row(5, 10, 5), "abc  ");
    EXPECT_EQ(p.row(6, 10, 5), "#####");
    for (int c = 10; c < 15; ++c) {
        EXPECT_EQ(readAttr(5, c), 0x4F);
        EXPECT_EQ(readAttr(6, c), 0x4F);
    }
    writeAt(5, 10, 0x07, "");
    EXPECT_EQ(readChar(5, 10), 'a');
}

TEST(TextScreen, EmptyRectanglesWriteNothing) {
    Page p;
    fillRect(1, 1, 3, 0, 0x70, 'x');
    fillRect(1, 1, 0, 3, 0x70, 'x');
    fillRect(1, 1, -1, 3, 0x70, 'x');
    EXPECT_EQ(readChar(1, 1), 0);
    EXPECT_EQ(readAttr(1, 1), 0);
}

TEST(TextScreen, FrameRowsAndInterior) {
    Page p;
    drawFrame(2, 3, 3, 5, 0x17, 0x1E, FRAME);
    EXPECT_EQ(p.row(2, 3, 5), "12223");
    EXPECT_EQ(p.row(3, 3, 5), "45556");
    EXPECT_EQ(p.row(4, 3, 5), "78889");
    EXPECT_EQ(readAttr(3, 3), 0x1E);
    EXPECT_EQ(readAttr(3, 4), 0x17);
    EXPECT_EQ(readAttr(3, 7), 0x1E);
    EXPECT_EQ(readChar(2, 8), 0);

    // A keep-attribute interior is left alone; the edges still come.
    fillRect(10, 1, 4, 6, 0x40, '.');
    drawFrame(10, 1, 4, 6, KEEP_ATTR, 0x1E, FRAME);
    EXPECT_EQ(p.row(11, 1, 6), "4....6");
    EXPECT_EQ(readAttr(11, 2), 0x40);
    EXPECT_EQ(p.row(13, 1, 6), "788889");

    // Narrow and flat boxes.
    drawFrame(20, 1, 3, 2, 0x17, 0x1E, FRAME);
    EXPECT_EQ(p.row(20, 1, 2), "13");
    EXPECT_EQ(p.row(21, 1, 2), "46");
    EXPECT_EQ(p.row(22, 1, 2), "79");
    drawFrame(24, 10, 2, 4, 0x17, 0x1E, FRAME);
    EXPECT_EQ(p.row(24, 10, 4), "1223");
    EXPECT_EQ(p.row(25, 10, 4), "7889");
}

TEST(TextScreen, SavedRectanglesComeBackClipped) {
    Page p;
    for (int r = 1; r <= 3; ++r) writeAt(r, 1, uint8_t(r), "ABCDEFGHIJ");
    std::vector<uint8_t> buf(textSaveSize(10, 3));
    EXPECT_EQ(buf.size(), 62u);
    saveTextRect(1, 1, 3, 10, buf.data());
    EXPECT_EQ(buf[0], 10);
    EXPECT_EQ(buf[1], 3);

    restoreTextRect(10, 75, buf.data());
    EXPECT_EQ(p.row(10, 75, 6), "ABCDEF");
    EXPECT_EQ(readAttr(12, 80), 3);
    EXPECT_EQ(readChar(11, 1), 0);   // nothing wrapped onto the next row

    restoreTextRect(24, -2, buf.data());   // 3 columns off the left, 1 row off the bottom
    EXPECT_EQ(p.row(24, 1, 7), "DEFGHIJ");
    EXPECT_EQ(p.row(25, 1, 7), "DEFGHIJ");

    std::vector<uint8_t> before = p.cells;
    restoreTextRect(30, 1, buf.data());
    restoreTextRect(1, 81, buf.data());
    restoreTextRect(-5, 1, buf.data());
    EXPECT_EQ(p.cells, before);
}

TEST(TextScreen, WritesNeverLeaveTheBase) {
    std::vector<uint8_t> small(4 * 2 * 2 + 16, 0xEE);
    TextBase saved = textBase;
    setTextBase(small.data(), 4, 2, 16);
    writeAt(2, 3, 0x07, "xyzzy");   // runs past the last cell
    fillRect(1, 1, 9, 9, 0x07, 'q');
    restoreBase(saved);
    for (size_t i = 16; i < small.size(); ++i) EXPECT_EQ(small[i], 0xEE) << i;
}
