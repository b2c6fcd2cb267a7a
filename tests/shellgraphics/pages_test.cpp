// Mode 10h's two pages and the graphics side of the mode set.
#include "graphics_support.h"

#include "pc/bios.h"

namespace graphicstest {
namespace {

using Pages = GraphicsTest;

TEST_F(Pages, ModeSetTakesTheTableRow) {
    struct Case { uint8_t mode; uint8_t mask, bits; uint16_t bpl; int16_t x2, y2; uint16_t seg; } cases[] = {
        {0x10, 15, 4, 80, 639, 349, 0xA000}, {0x0D, 15, 4, 40, 319, 199, 0xA000},
        {0x05, 3, 2, 80, 319, 199, 0xB800}, {0x06, 1, 1, 80, 639, 199, 0xB800},
    };
    for (const Case& c : cases) {
        sc::setVideoMode(c.mode, 0xFF);
        EXPECT_EQ(sc::display.graphicsMode, c.mode == 5 ? 4 : c.mode);
        EXPECT_EQ(sc::display.colourMask, c.mask);
        EXPECT_EQ(sc::display.bitsPerPixel, c.bits);
        EXPECT_EQ(sc::display.bytesPerLine, c.bpl);
        EXPECT_EQ(sc::display.clipRect.x2, c.x2);
        EXPECT_EQ(sc::display.clipRect.y2, c.y2);
        EXPECT_EQ(sc::display.displaySegment, c.seg);
        EXPECT_EQ(sc::display.fullScreenRect.x2, c.x2);
    }
    EXPECT_EQ(pc::bios::videoMode(), 0x06);
    // A text mode leaves the graphics state as it was.
    sc::setVideoMode(3, 0xFF);
    EXPECT_EQ(sc::display.graphicsMode, 6);
}

TEST_F(Pages, PageCopiesMoveAllFourPlanes) {
    paintBackground(0);
    auto front = screen(0);
    sc::selectBackPage(true);
    EXPECT_EQ(sc::display.drawPage, sc::BACK_PAGE);
    EXPECT_EQ(screen(sc::BACK_PAGE), front);
    // Compose in the back page; the front page stays until it is shown.
    sc::fillBar(0, 0, 639, 349, 0, 0xFFFF);
    sc::drawTextAt(10, 10, 15, "Back");
    auto back = screen(sc::BACK_PAGE);
    EXPECT_EQ(screen(0), front);
    EXPECT_EQ(sc::showBackPage(), sc::BACK_PAGE);
    EXPECT_EQ(screen(0), back);
    // The copies leave the controller in write mode 0 for the next drawing.
    sc::fillBar(0, 0, 7, 0, 9, 0xFFFF);
    EXPECT_EQ(pixel(0, 0, sc::BACK_PAGE), 9);
    paintBackground(sc::BACK_PAGE);
    auto painted = screen(sc::BACK_PAGE);
    sc::selectFrontPage(true);
    EXPECT_EQ(sc::display.drawPage, 0);
    EXPECT_EQ(screen(0), painted);
}

TEST_F(Pages, EnterShellDisplayKeepsModeTenWhereTheMachineHasIt) {
    sc::pixelsSetBuilt = true;
    sc::display.adapterClass = sc::ADAPTER_VGA;
    sc::shellPalette[0] = 0x01;   // as the menu pictures set it
    sc::enterShellDisplay();
    sc::pixelsSetBuilt = false;
    EXPECT_EQ(pc::bios::videoMode(), 0x10);
    EXPECT_EQ(sc::display.adapterClass, sc::ADAPTER_VGA);
    EXPECT_EQ(sc::display.drawPage, sc::BACK_PAGE);
    const pc::Machine& m = pc::machine();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.video.palette[i], sc::shellPalette[i]) << i;
    EXPECT_EQ(m.video.overscan, sc::shellPalette[16]);
    sc::shellPalette[0] = 0x00;
}

TEST_F(Pages, AMachineThatRefusesModeTenGetsTheTextShell) {
    // "/E" on a CGA: class 4 is asked for, the BIOS keeps its text mode.
    pc::bootHeadless(pc::MachineKind::Cga);
    static bool fellBack = false;
    fellBack = false;
    sc::setDisplayFallbackHook([] { fellBack = true; });
    sc::pixelsSetBuilt = true;
    sc::display.adapterClass = sc::ADAPTER_EGA;
    sc::enterShellDisplay();
    sc::pixelsSetBuilt = false;
    sc::setDisplayFallbackHook(nullptr);
    pc::setTickHook(nullptr);
    EXPECT_EQ(sc::display.adapterClass, sc::ADAPTER_CGA);
    EXPECT_EQ(pc::bios::videoMode(), 3);
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(sc::display.drawPage, 0);
}

}  // namespace
}  // namespace graphicstest
