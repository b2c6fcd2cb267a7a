// The game's graphics layer on both memory layouts, and the panels.
#include <gtest/gtest.h>

#include <vector>

#include "game/display.h"
#include "game/graphics.h"
#include "pc/pc.h"
#include "pc/video.h"

using namespace glyfall;
using gfx::PutOp;

namespace {

// Each TEST_P body below runs once per driver, so the same coordinates and expectations are held
// against both memory layouts. The machine is a VGA both times; the parameter alone picks the
// layout, and colours is the modulus for every test picture.
class Layouts : public ::testing::TestWithParam<gfx::Driver> {
protected:
    void SetUp() override {
        pc::bootHeadless(pc::MachineKind::Vga);
        gfx::initGraph(GetParam());
        colours = GetParam() == gfx::Driver::Ega ? 16 : 4;
    }
    int colours = 16;
};

// A 11 x 5 picture with every colour of the mode, saved from the screen.
std::vector<uint8_t> pattern(int colours, int x0, int y0) {
    // Colours run along x and shift by 3 per row, so a row or column read from the wrong place
    // shows up as a wrong colour. With 16 colours row 1 starts at 3 and row 4 at 12; with 4
    // colours they start at 3 and 0.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 11; ++x) gfx::putPixel(x0 + x, y0 + y, uint8_t((x + 3 * y) % colours));
    // Both corners belong to the image, so x0 + 10 and y0 + 4 give 11 columns and 5 rows. The
    // drawing also stays on the screen after the copy is taken.
    std::vector<uint8_t> img(gfx::imageSize(x0, y0, x0 + 10, y0 + 4));
    gfx::getImage(x0, y0, x0 + 10, y0 + 4, img.data());
    return img;
}

}  // namespace

TEST_P(Layouts, ImagesInTheFourModesAtAnyX) {
    auto img = pattern(colours, 0, 0);
    EXPECT_EQ(gfx::imageWidth(img.data()), 11);
    EXPECT_EQ(gfx::imageHeight(img.data()), 5);
    // The highest colour has all its bits set, 15 or 3. The And step further down relies on that.
    const uint8_t back = uint8_t(colours - 1);
    // 16 starts on a byte boundary in both layouts; 13 and 21 start inside a byte, so the picture
    // must be shifted and its edge bytes masked.
    for (int x : {13, 16, 21}) {
        gfx::bar(back, 0, 20, 60, 40);
        gfx::putImage(x, 25, img.data(), PutOp::Copy);
        for (int yy = 0; yy < 5; ++yy)
            for (int xx = -1; xx <= 11; ++xx) {
                // Columns -1 and 11 lie just outside the picture and must still hold the bar's
                // colour.
                uint8_t want = (xx < 0 || xx > 10) ? back : uint8_t((xx + 3 * yy) % colours);
                ASSERT_EQ(gfx::getPixel(x + xx, 25 + yy), want) << "copy x=" << x << " " << xx << "," << yy;
            }
        gfx::putImage(x, 25, img.data(), PutOp::Xor);
        for (int xx = 0; xx <= 10; ++xx) ASSERT_EQ(gfx::getPixel(x + xx, 26), 0) << "xor over itself";
        // From 0, one Xor draws the picture and a second takes it away again.
        gfx::putImage(x, 25, img.data(), PutOp::Xor);
        gfx::putImage(x, 25, img.data(), PutOp::Xor);
        for (int xx = 0; xx <= 10; ++xx) ASSERT_EQ(gfx::getPixel(x + xx, 27), 0);
        // Over a background of all ones, And leaves the picture itself (15 & 5 = 5), and Or with
        // the same picture changes nothing. Row 28 is picture row 3, hence the 9.
        gfx::bar(back, x, 25, x + 10, 29);
        gfx::putImage(x, 25, img.data(), PutOp::And);
        gfx::putImage(x, 25, img.data(), PutOp::Or);
        for (int xx = 0; xx <= 10; ++xx)
            ASSERT_EQ(gfx::getPixel(x + xx, 28), uint8_t((xx + 9) % colours)) << "and then or";
    }
}

TEST_P(Layouts, ClipsAtTheEdges) {
    auto img = pattern(colours, 0, 0);
    // pattern() left its drawing at the origin, which would put 13 % colours at (4, 3), where the
    // last check wants 0.
    gfx::clearDevice();
    // Five columns and three rows stay on the screen, so the bottom right pixel is picture pixel
    // (4, 2).
    gfx::putImage(gfx::maxX() - 4, gfx::maxY() - 2, img.data(), PutOp::Copy);
    // The first visible pixel is (6, 3) of the picture, which reaches only to column 4 and row 1
    // of the screen.
    gfx::putImage(-6, -3, img.data(), PutOp::Copy);
    EXPECT_EQ(gfx::getPixel(gfx::maxX(), gfx::maxY()), uint8_t((4 + 6) % colours));
    EXPECT_EQ(gfx::getPixel(0, 0), uint8_t((6 + 9) % colours));
    gfx::bar(1, -10, -10, 3, 3);
    EXPECT_EQ(gfx::getPixel(3, 3), 1);
    EXPECT_EQ(gfx::getPixel(4, 3), 0);
}

TEST_P(Layouts, PanelsLandOnTheirPixels) {
    gfx::clearDevice();
    // With four colours 0 is the only one left beside a, b and c.
    const uint8_t a = 1, b = 2, c = 3, d = uint8_t(colours == 16 ? 8 : 0);
    drawBevelPanel(c, 0, a, b, 40, 30, 120, 90);   // fill, outline, light, dark
    EXPECT_EQ(gfx::getPixel(39, 50), a) << "light line left of x1";
    EXPECT_EQ(gfx::getPixel(60, 30), a);
    EXPECT_EQ(gfx::getPixel(119, 50), b) << "dark right edge";
    EXPECT_EQ(gfx::getPixel(60, 90), b);
    EXPECT_EQ(gfx::getPixel(60, 31), 0) << "outline";
    EXPECT_EQ(gfx::getPixel(118, 50), 0);
    EXPECT_EQ(gfx::getPixel(60, 60), c);
    EXPECT_EQ(gfx::getPixel(121, 60), 0);

    gfx::clearDevice();
    drawRaisedPanel(a, b, c, 40, 30, 120, 90);   // light, dark, fill
    EXPECT_EQ(gfx::getPixel(60, 34), a) << "five light rows on top";
    EXPECT_EQ(gfx::getPixel(60, 35), c);
    EXPECT_EQ(gfx::getPixel(116, 60), b) << "five dark columns on the right";
    EXPECT_EQ(gfx::getPixel(115, 60), c);
    EXPECT_EQ(gfx::getPixel(40, 30), c) << "the corner keeps the fill";

    gfx::clearDevice();
    // From the outside in: three pixels of frame, then one line, light at the top and left and
    // dark at the right and bottom, then the fill.
    drawFramePanel(a, b, c, d, 40, 30, 120, 90);   // frame, inner light, inner dark, fill
    EXPECT_EQ(gfx::getPixel(60, 32), a);
    EXPECT_EQ(gfx::getPixel(118, 60), a);
    EXPECT_EQ(gfx::getPixel(43, 60), b);
    EXPECT_EQ(gfx::getPixel(60, 33), b);
    EXPECT_EQ(gfx::getPixel(117, 60), c);
    EXPECT_EQ(gfx::getPixel(60, 87), c);
    EXPECT_EQ(gfx::getPixel(60, 60), d);

    gfx::clearDevice();
    drawShadowPanel(a, b, c, 40, 30, 120, 90, false);   // shadow, frame, inside
    EXPECT_EQ(gfx::getPixel(118, 88), a);
    EXPECT_EQ(gfx::getPixel(41, 31), b);
    EXPECT_EQ(gfx::getPixel(60, 60), c);
    // Without this the frame of the first call would still be there, and the check at (41, 31)
    // could not tell the two calls apart.
    gfx::clearDevice();
    drawShadowPanel(a, b, c, 40, 30, 120, 90, true);
    EXPECT_EQ(gfx::getPixel(41, 31), 0) << "inside only";
    EXPECT_EQ(gfx::getPixel(45, 34), c);
}

TEST_P(Layouts, TextInBothStyles) {
    gfx::clearDevice();
    useDefaultFont();
    // Seven characters of 8 pixels each.
    EXPECT_EQ(gfx::textWidth("Glyfall"), 56);
    gfx::setColour(2);
    gfx::outTextXY(10, 10, "H");
    int lit = 0;
    for (int y = 10; y < 18; ++y)
        for (int x = 10; x < 18; ++x) lit += gfx::getPixel(x, y) == 2;
    // A lower bound shows that a letter was drawn without fixing its exact shape.
    EXPECT_GT(lit, 8);
    useSmallFont();
    // The help window's longest lines fit between its margins.
    for (const char* line : {"screen, type them from left to right as fast", "  You are penalized one 'miss' when you call",
                             "             press ESC again to exit to DOS."})
        EXPECT_LE(gfx::textWidth(line), 252) << line;
    EXPECT_LE(gfx::textWidth("Scroll - Page Up/Page Down       Exit - ESC"), 275);
    gfx::clearDevice();
    gfx::setColour(1);
    gfx::outTextXY(20, 20, "ERROR");
    lit = 0;
    for (int y = 18; y < 32; ++y)
        for (int x = 18; x < 60; ++x) lit += gfx::getPixel(x, y) == 1;
    EXPECT_GT(lit, 20);
}

INSTANTIATE_TEST_SUITE_P(Game, Layouts, ::testing::Values(gfx::Driver::Cga, gfx::Driver::Ega),
                         [](const auto& info) { return info.param == gfx::Driver::Ega ? "Ega" : "Cga"; });

TEST(CgaMemory, OddRowsLieInTheSecondBank) {
    pc::bootHeadless(pc::MachineKind::Vga);
    gfx::initGraph(gfx::Driver::Cga);
    // A byte holds four pixels of two bits, the leftmost in the high bits, and a row is 80 bytes.
    // Pixel (3, 1) is therefore the low end of the second bank's first byte, and (4, 2) the high
    // end of byte 1 in the first bank's second row.
    gfx::putPixel(3, 1, 2);
    gfx::putPixel(4, 2, 3);
    const uint8_t* mem = pc::video::cgaMemory();
    EXPECT_EQ(mem[0x2000], 0x02);
    EXPECT_EQ(mem[80 + 1], 0xC0);
    EXPECT_EQ(mem[0], 0);
}

TEST(BoldText, NinePixelStepsAndFiftyCharacters) {
    pc::bootHeadless(pc::MachineKind::Vga);
    gfx::initGraph(gfx::Driver::Ega);
    gfx::setColour(15);
    useDefaultFont();
    drawBoldText(0, 0, std::string(60, '\xDB'));   // full blocks
    // The 50th block starts at 441 and fills 8 columns up to 448; its doubled copy reaches 449. A
    // 51st would start at 450, so 452 must be dark.
    EXPECT_EQ(gfx::getPixel(49 * 9 + 8, 3), 15) << "the 50th block, doubled one pixel right";
    EXPECT_EQ(gfx::getPixel(50 * 9 + 2, 3), 0) << "the rest is cut";
    gfx::clearDevice();
    centreText(141, 492, 115, "Glyfall Version 1.00");   // 160 wide: starts at 141 + 191 / 2 = 236
    auto litIn = [](int x1, int x2) {
        int n = 0;
        for (int y = 115; y < 123; ++y)
            for (int x = x1; x <= x2; ++x) n += gfx::getPixel(x, y) != 0;
        return n;
    };
    EXPECT_EQ(litIn(141, 235), 0);
    EXPECT_GT(litIn(236, 243), 0);
    // From 236 the 160 pixels end at 395.
    EXPECT_EQ(litIn(396, 492), 0);
}
