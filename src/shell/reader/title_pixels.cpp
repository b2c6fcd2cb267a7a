// The opening screen of the graphics shell: the publisher's name in ten
// tiles, the magazine's name with a glint sliding over it from both sides,
// and the blinking prompt. A key skips the pauses and the slide, never the
// final pictures.
#include "shell/reader/title_pixels.h"

#include <algorithm>

#include "pc/bios.h"
#include "shell/screen/display.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"
#include "shell/screen/picture_library.h"
#include "shell/screen/standard_pictures.h"
#include "shell/ui/box.h"

namespace qrx::reader {

namespace sc = qrx::screen;

namespace {

constexpr uint16_t TITLE_MEMBER = 3, SLIDE_MEMBER = 4;
constexpr int TILE_COUNT = 10;
constexpr int16_t SLAB_X = 151, SLAB_Y = 104;
constexpr int16_t PENDANT_X = 307, PENDANT_Y = 163;
constexpr int16_t TAGLINE_X = 333, TAGLINE_Y = 212;
constexpr int SLIDE_STEPS = 19;
constexpr int16_t PROMPT_Y = 330;

struct TitlePictures {
    sc::PictureGroup tiles;   // member 3
    sc::PictureGroup slide;   // member 4
    uint8_t* frame = nullptr; // one glint frame, masked
    uint32_t frameSize = 0;
};
TitlePictures title;

void put(int16_t x, int16_t y, const uint8_t* image) {
    if (image) sc::putImage(x, y, image, sc::WRITE_COPY);
}

void show() { ui::showScreen(); }

// The glint at x, cut to the stencil's columns under it, drawn (or, the
// second time, taken off again) by XOR.
void xorGlint(int16_t x, const uint8_t* glint, const uint8_t* stencil) {
    if (!title.frame) return;
    uint32_t bytes = sc::planarImageBytes(sc::imageWidth(glint), sc::imageHeight(glint));
    for (uint32_t i = 0; i < bytes; ++i) title.frame[i] = glint[i];
    // The stencil must be as high as the glint and reach past it.
    uint16_t w = sc::imageWidth(glint), h = sc::imageHeight(glint);
    bool fits = stencil && sc::imageHeight(stencil) == h && x >= 0 &&
                uint32_t(x / 8 + sc::imageRowBytes(w)) <= sc::imageRowBytes(sc::imageWidth(stencil));
    if (fits) sc::maskImageWith(x, title.frame, stencil);
    sc::putImage(x, SLAB_Y, title.frame, sc::WRITE_XOR);
}

void runSlide(TitlePause& run) {
    const uint8_t* glint = sc::groupImage(title.slide, 1);
    const uint8_t* stencil = sc::groupImage(title.slide, 2);
    if (!glint) return;
    title.frameSize = sc::planarImageBytes(sc::imageWidth(glint), sc::imageHeight(glint));
    sc::allocLarge(title.frame, title.frameSize);
    if (!title.frame) return;
    int16_t w = int16_t(sc::imageWidth(glint));
    for (int k = 1; k <= SLIDE_STEPS && !run.keyPressed; ++k) {
        int16_t left = int16_t(16 * k - 8);
        int16_t right = int16_t(sc::display.fullScreenRect.x2 + 1 - w - left);
        xorGlint(left, glint, stencil);
        xorGlint(right, glint, stencil);
        show();
        run.pause(40);
        xorGlint(left, glint, stencil);
        xorGlint(right, glint, stencil);
    }
    if (!run.keyPressed) put(PENDANT_X, PENDANT_Y, sc::groupImage(title.slide, title.slide.imageCount));
    sc::freeLarge(title.frame, title.frameSize);
}

void drawPrompt(uint16_t colour) {
    uint16_t w = 0, h = 0;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    const std::string_view prompt = "Press any key.";
    int16_t x = int16_t((sc::display.fullScreenRect.x2 + 1 - int(sc::measureText(prompt))) / 2);
    sc::drawTextAt(x, PROMPT_Y, colour, prompt);
}

void showTitleScreenPixels() {
    sc::clickModes.anyClickMode = true;
    TitlePause run;
    const sc::Rect16 screen = sc::display.fullScreenRect;
    sc::setClip(screen.x1, screen.y1, screen.x2, screen.y2);
    sc::fillBar(screen.x1, screen.y1, screen.x2, screen.y2, 0, 0xFFFF);
    // The palette is not read yet: the standard colours.
    pc::bios::setAllPalette(sc::shellPalette);
    ui::showMessage(ui::STANDARD_STYLE, {" Reading graphics.  Please wait.  "}, ui::ANSWER_NONE);
    show();
    sc::loadGroup(sc::STANDARD_LIBRARY, TITLE_MEMBER, title.tiles);
    sc::loadGroup(sc::STANDARD_LIBRARY, SLIDE_MEMBER, title.slide);
    ui::restoreUnder();

    for (int k = 1; k <= TILE_COUNT; ++k) {
        put(int16_t(40 + 60 * (k - 1)), 10, sc::groupImage(title.tiles, uint16_t(k)));
        if (!run.keyPressed) {
            run.pause(40);
            show();
        }
    }
    const uint8_t* slab = sc::groupImage(title.slide, 3);
    const uint8_t* pendant = sc::groupImage(title.slide, title.slide.imageCount);
    put(SLAB_X, SLAB_Y, slab);
    if (!run.keyPressed) runSlide(run);

    const uint8_t* glint = sc::groupImage(title.slide, 1);
    int16_t band = glint ? int16_t(sc::imageHeight(glint)) : int16_t(0);
    // However high the glint, the band stops at the screen's bottom.
    if (band > 0) sc::fillBar(0, SLAB_Y, screen.x2, int16_t(std::min(SLAB_Y + band - 1, int(screen.y2))), 0, 0xFFFF);
    put(SLAB_X, SLAB_Y, slab);
    put(PENDANT_X, PENDANT_Y, pendant);
    show();
    run.pause(120);
    put(TAGLINE_X, TAGLINE_Y, sc::groupImage(title.tiles, title.tiles.imageCount));

    bool bright = false;
    while (!run.keyPressed) {
        drawPrompt(bright ? 9 : 8);
        show();
        run.pause(40);
        bright = !bright;
    }
    drawPrompt(15);
    show();

    sc::freeGroup(title.tiles);
    sc::freeGroup(title.slide);
    sc::flushInput();
    // Clicks choose things again once the title has gone.
    sc::clickModes.anyClickMode = false;
}

}  // namespace

constinit const TitleOps TITLE_PIXELS{
    .showTitleScreen = &showTitleScreenPixels,
    .loadStandardPictures = &sc::loadStandardPictureGroup,
};

}  // namespace qrx::reader
