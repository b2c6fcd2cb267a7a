#include <gtest/gtest.h>

#include "machine_env.h"
#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "pc/video.h"
#include "shell/reader/title.h"
#include "shell/ui/box.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"
#include "shell/screen/text_screen.h"

using namespace qrx::screen;
using shelltest::MachineTest;

using Layer = MachineTest;

TEST_F(Layer, AVgaStartsTheTextShellUntilTheGraphicsScreensExist) {
    EXPECT_EQ(display.adapterClass, ADAPTER_CGA);
    EXPECT_EQ(display.startVideoMode, 3);
    EXPECT_EQ(pc::bios::videoMode(), 3);
    EXPECT_EQ(textScreen.rows, 25);
    EXPECT_EQ(textScreen.columns, 80);
    EXPECT_EQ(textScreen.textSegment, 0xB800);
    EXPECT_EQ(qrx::ui::textWidth(), 49);
    EXPECT_EQ(input.variant, TickVariant::TextCoordinates);
    EXPECT_EQ(textBase.cells, textBuffer);
}

TEST_F(Layer, TheShowCopiesTheBufferToTextMemory) {
    fillRect(1, 1, 25, 80, 0x1E, 'x');
    writeAt(25, 80, 0x4F, "!");
    qrx::ui::showScreen();
    const uint8_t* mem = pc::video::textMemory(0xB800);
    EXPECT_EQ(mem[0], 'x');
    EXPECT_EQ(mem[1], 0x1E);
    EXPECT_EQ(mem[3998], '!');
    EXPECT_EQ(mem[3999], 0x4F);
}

TEST_F(Layer, OneKeyAMovesPerTick) {
    shelltest::typeKeys({0x1E61, 0x3062, 0x2E63});
    inputTick();
    EXPECT_EQ(input.queue.count(), 1);
    uint16_t w = 0;
    ASSERT_TRUE(pc::bios::keyPeek(w));
    EXPECT_EQ(w, 0x3062);
    EXPECT_EQ(waitInput(), 0x1E61);
    EXPECT_EQ(waitInput(), 0x3062);
    EXPECT_EQ(waitInput(), 0x2E63);
}

TEST_F(Layer, ClickOnTheMastheadThroughTheMouseDriver) {
    qrx::reader::loadStandardPictures();
    clickModes.pagerClickMode = true;
    shelltest::onEachTick([](int n) {
        if (n == 1) shelltest::setMouse(60, 2, true);
        if (n == 3) shelltest::setMouse(60, 2, false);
    });
    EXPECT_EQ(waitInput(), KEY_ALT_O);
    shelltest::onEachTick([](int n) {
        if (n == 1) shelltest::setMouse(70, 12, true);
        if (n == 2) shelltest::setMouse(70, 12, false);
    });
    EXPECT_EQ(waitInput(), KEY_ESC);
}

TEST_F(Layer, FlushDropsWhatIsQueued) {
    shelltest::typeKeys({0x1E61});
    inputTick();
    flushInput();
    printf("count %d before %d\n", input.queue.count(), input.buttonBefore);
    EXPECT_TRUE(input.queue.empty());
}

TEST_F(Layer, AClickMadeWhileTheFlushWaitsGoesWithIt) {
    qrx::reader::loadStandardPictures();
    clickModes.pagerClickMode = true;
    // A click on the masthead held for one tick, as the key script makes it:
    // the tick queues the press, the flush's own sample sees the release.
    shelltest::setMouse(60, 2, true);
    pc::machine().scriptHoldTicks = pc::biosTicks() + 1;
    flushInput();
    EXPECT_TRUE(input.queue.empty());
    // The next click gives its own code.
    shelltest::onEachTick([](int n) {
        if (n == 1) shelltest::setMouse(70, 12, true);
        if (n == 2) shelltest::setMouse(70, 12, false);
    });
    EXPECT_EQ(waitInput(), KEY_ESC);
}

TEST_F(Layer, LargeBlocksComeFromTheHeapBudget) {
    uint32_t before = pc::memory::memAvail();
    uint8_t* p = nullptr;
    allocLarge(p, 112004);
    ASSERT_NE(p, nullptr);
    EXPECT_LE(pc::memory::memAvail(), before - 112004);
    p[112003] = 7;   // the whole range is there
    EXPECT_EQ(offsetPointer(p, 70000), p + 70000);

    uint8_t* kept = p;
    allocLarge(p, 100);   // not nil: nothing happens
    EXPECT_EQ(p, kept);
    freeLarge(p, 112004);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(pc::memory::memAvail(), before);

    allocLarge(p, 0);
    EXPECT_EQ(p, nullptr);
    allocLarge(p, before + 1);
    EXPECT_EQ(p, nullptr);
    uint8_t dummy = 0;
    uint8_t* q = &dummy;
    freeLarge(q, 0);   // size 0 only forgets the pointer
    EXPECT_EQ(q, nullptr);
}

TEST_F(Layer, GraphicsModeStateAndPageCopies) {
    setVideoMode(0x10, 0xFF);
    ASSERT_EQ(pc::bios::videoMode(), 0x10);
    EXPECT_EQ(display.graphicsMode, 0x10);
    EXPECT_EQ(display.colourMask, 15);
    EXPECT_EQ(display.bitsPerPixel, 4);
    EXPECT_EQ(display.bytesPerLine, 80);
    EXPECT_EQ(display.clipRect.x2, 639);
    EXPECT_EQ(display.clipRect.y2, 349);
    EXPECT_EQ(display.fullScreenRect.y2, 349);
    EXPECT_EQ(display.displaySegment, 0xA000);

    for (int p = 0; p < 4; ++p) {
        pc::video::outSequencer(2, uint8_t(1 << p));
        pc::video::planarWrite(0, uint8_t(0x10 + p));
        pc::video::planarWrite(27999, uint8_t(0x20 + p));
    }
    pc::video::outSequencer(2, 0x0F);
    selectBackPage(true);
    EXPECT_EQ(display.drawPage, 0x8000);
    for (int p = 0; p < 4; ++p) {
        pc::video::outGraphics(4, uint8_t(p));
        EXPECT_EQ(pc::video::planarRead(0x8000), 0x10 + p) << p;
        EXPECT_EQ(pc::video::planarRead(0x8000 + 27999), 0x20 + p) << p;
    }
    // The back page drawn on and shown: the front page gets it.
    pc::video::outSequencer(2, 0x04);
    pc::video::planarWrite(0x8000 + 5, 0x5A);
    pc::video::outSequencer(2, 0x0F);
    EXPECT_EQ(showBackPage(), 0x8000);
    pc::video::outGraphics(4, 2);
    EXPECT_EQ(pc::video::planarRead(5), 0x5A);
    selectFrontPage(false);
    EXPECT_EQ(display.drawPage, 0);
    pc::video::outGraphics(4, 0);

    setVideoMode(3, 0xFF);
    EXPECT_EQ(pc::bios::videoMode(), 3);
    EXPECT_EQ(display.graphicsMode, 0x10);   // text modes leave the graphics state alone
}
