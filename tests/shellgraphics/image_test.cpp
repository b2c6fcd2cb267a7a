// Saved and drawn images: placement off the byte grid, the four raster
// operations, clipping on each side, masked images, masks and restoring.
#include "graphics_support.h"

namespace graphicstest {
namespace {

using Images = GraphicsTest;

// A pattern image: every pixel's colour depends on its place.
int patternColour(int x, int y) { return (x * 5 + y * 3 + 1) & 15; }

int combine(int op, int screenColour, int imageColour) {
    switch (op) {
        case sc::WRITE_XOR: return screenColour ^ imageColour;
        case sc::WRITE_AND: return screenColour & imageColour;
        case sc::WRITE_OR: return screenColour | imageColour;
        default: return imageColour;
    }
}

// What the page must be after drawing a w x h image of `colour` at (x, y)
// with op, limited to the rectangle lim (inclusive), on `before`.
std::vector<uint8_t> expected(std::vector<uint8_t> before, int x, int y, int w, int h, int op,
                              const std::function<int(int, int)>& colour, sc::Rect16 lim) {
    for (int iy = 0; iy < h; ++iy)
        for (int ix = 0; ix < w; ++ix) {
            int sx = x + ix, sy = y + iy;
            if (sx < lim.x1 || sx > lim.x2 || sy < lim.y1 || sy > lim.y2) continue;
            uint8_t& p = before[size_t(sy) * W + sx];
            int c = colour(ix, iy);
            if (c >= 0) p = uint8_t(combine(op, p, c));
        }
    return before;
}

void expectScreen(const std::vector<uint8_t>& want) {
    auto now = screen();
    int bad = 0;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != want[i] && bad++ < 5)
            ADD_FAILURE() << "pixel (" << i % W << ", " << i / W << ") is " << int(now[i]) << ", not "
                          << int(want[i]);
}

const sc::Rect16 WHOLE{0, 0, 639, 349};

TEST_F(Images, PutImageOffTheByteGridKeepsItsNeighbours) {
    // Widths that end inside a byte, on a byte and one past it.
    for (int w : {13, 16, 17, 1}) {
        for (int x : {3, 8, 7, 638 - w}) {
            for (int op = 0; op < 4; ++op) {
                paintBackground();
                auto img = makeImage(w, 5, patternColour);
                auto want = expected(screen(), x, 20, w, 5, op, patternColour, WHOLE);
                sc::putImage(int16_t(x), 20, img.data(), sc::WriteOp(op));
                SCOPED_TRACE(testing::Message() << "w " << w << " x " << x << " op " << op);
                expectScreen(want);
            }
        }
    }
}

TEST_F(Images, PutImageIsClippedOnEachSide) {
    sc::setClip(40, 30, 95, 60);   // 40..95 by 30..60
    const sc::Rect16 clip = sc::display.clipRect;
    struct Place { int x, y; } places[] = {
        {35, 40},    // across the left edge (x mod 8 = 3)
        {90, 40},    // across the right edge
        {50, 27},    // across the top
        {50, 57},    // across the bottom
        {30, 20},    // over a corner
        {200, 40},   // wholly outside: nothing
    };
    for (const Place& p : places) {
        paintBackground();
        auto img = makeImage(20, 9, patternColour);
        auto want = expected(screen(), p.x, p.y, 20, 9, sc::WRITE_COPY, patternColour, clip);
        sc::putImage(int16_t(p.x), int16_t(p.y), img.data(), sc::WRITE_COPY);
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        expectScreen(want);
    }
}

TEST_F(Images, PutImageFastIgnoresTheClip) {
    sc::setClip(40, 30, 95, 60);
    paintBackground();
    auto img = makeImage(20, 9, patternColour);
    auto want = expected(screen(), 35, 25, 20, 9, sc::WRITE_COPY, patternColour, WHOLE);
    sc::putImageFast(35, 25, img.data(), sc::WRITE_COPY);
    expectScreen(want);
}

TEST_F(Images, GetImageStoresTheVisiblePartShiftedToBit7) {
    paintBackground();
    auto page = screen();
    sc::setClip(16, 10, 103, 40);
    // Partly left of and below the clip.
    uint32_t size = sc::imageSize(5, 30, 40, 50);
    std::vector<uint8_t> buf(size + 16, 0xEE);
    sc::getImage(5, 30, 40, 50, buf.data());
    int w = sc::imageWidth(buf.data()), h = sc::imageHeight(buf.data());
    EXPECT_EQ(w, 25);   // 16..40
    EXPECT_EQ(h, 11);   // 30..40
    EXPECT_LE(sc::planarImageBytes(uint16_t(w), uint16_t(h)), size);
    EXPECT_EQ(size, uint32_t((35 / 8 + 1) * 21 * 4 + 4));
    int r = sc::imageRowBytes(uint16_t(w));
    for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = sc::imagePlane(buf.data(), p);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                bool bit = plane[y * r + x / 8] & (0x80 >> (x % 8));
                EXPECT_EQ(bit, bool(page[size_t(30 + y) * W + 16 + x] & (1 << p))) << x << "," << y;
            }
            // Bits past the width are 0.
            EXPECT_EQ(plane[y * r + r - 1] & (0xFF >> (w - 8 * (r - 1))), 0);
        }
    }
    // A rectangle wholly outside stores nothing.
    std::vector<uint8_t> untouched(64, 0xEE);
    sc::getImage(200, 100, 210, 110, untouched.data());
    EXPECT_EQ(untouched, std::vector<uint8_t>(64, 0xEE));
}

TEST_F(Images, GetImageAtAnOddPlaceRoundTripsThroughPutImage) {
    paintBackground();
    std::vector<uint8_t> buf(sc::imageSize(13, 7, 60, 19));
    sc::getImage(13, 7, 60, 19, buf.data());
    sc::fillBar(0, 100, 639, 150, 0, 0xFFFF);
    sc::putImage(13, 107, buf.data(), sc::WRITE_COPY);
    for (int y = 7; y <= 19; ++y)
        for (int x = 13; x <= 60; ++x) ASSERT_EQ(pixel(x, y + 100), pixel(x, y)) << x << "," << y;
    EXPECT_EQ(pixel(12, 107), 0);
    EXPECT_EQ(pixel(61, 107), 0);
}

TEST_F(Images, MaskedImageOverAPatternKeepsThePatternUnderTransparency) {
    sc::fillBar(0, 0, 639, 349, 0, 0xFFFF);
    sc::fillBar(0, 0, 639, 349, 12, 0x55AA);
    auto sprite = [](int x, int y) { return (x + y) % 3 == 0 ? -1 : ((x * 7 + y) & 15); };
    auto img = makeImage(19, 6, sprite, true);
    sc::setClip(0, 0, 39, 349);   // cuts the sprite at x = 39
    auto want = expected(screen(), 27, 50, 19, 6, sc::WRITE_COPY, sprite, sc::display.clipRect);
    sc::putMaskedImage(27, 50, img.data());
    expectScreen(want);
}

TEST_F(Images, MaskImageWithAndsEveryPlaneWithTheMasksFirstPlane) {
    auto target = makeImage(12, 3, [](int, int) { return 15; });
    // The mask is wider: the target takes its bytes from x div 8 = 1 on.
    auto mask = makeImage(24, 4, [](int x, int y) { return (x >= 8 && (x + y) % 2 == 0) ? 8 : 0; });
    sc::maskImageWith(9, target.data(), mask.data());
    for (int p = 0; p < 4; ++p) {
        const uint8_t* plane = sc::imagePlane(target.data(), p);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 12; ++x) {
                bool want = (x + 8 + y) % 2 == 0;
                EXPECT_EQ(bool(plane[y * 2 + x / 8] & (0x80 >> (x % 8))), want) << p << " " << x << "," << y;
            }
    }
}

TEST_F(Images, RestoreImageMovesToTheClipEdgeInsteadOfCutting) {
    sc::setClip(40, 30, 95, 60);
    paintBackground();
    auto img = makeImage(10, 4, patternColour);
    // Left of and above the clip: placed at (40, 30) whole.
    auto want = expected(screen(), 40, 30, 10, 4, sc::WRITE_COPY, patternColour, WHOLE);
    sc::restoreImage(33, 20, img.data());
    expectScreen(want);
    // Past the right edge: cut there.
    paintBackground();
    want = expected(screen(), 90, 50, 10, 4, sc::WRITE_COPY, patternColour, sc::display.clipRect);
    sc::restoreImage(90, 50, img.data());
    expectScreen(want);
}

}  // namespace
}  // namespace graphicstest
