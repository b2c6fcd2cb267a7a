// The help window of the play screen and the game-over picture.
#include <string>

#include "game/display.h"
#include "game/graphics.h"
#include "game/screens.h"
#include "game/sprites.h"
#include "pc/pc.h"

namespace glyfall {

namespace {

constexpr const char* PAGE_1[] = {
    "  When the letters start to move down the", "screen, type them from left to right as fast",
    "as you can.", "  Don't miss ten and don't let the letters", "reach the bottom of the screen, otherwise,",
    "the game will be over.", "  You are penalized one 'miss' when you call", "up this screen.",
};
constexpr int PAGE_1_Y[] = {37, 47, 57, 72, 82, 92, 107, 117};
constexpr const char* PAGE_2[] = {
    "ACTIVE KEYS",
    "ESC   -  Exit back to the title screen.",
    "         NOTE: To exit to DOS, press ESC to",
    "             exit to the title screen, then",
    "             press ESC again to exit to DOS.",
    "F1    -  Bring up this help.",
    "A..Z  -  Fire a rocket at a falling letter.",
};
constexpr int PAGE_2_Y[] = {37, 57, 67, 77, 87, 102, 117};
constexpr int SCROLL_LINE_Y = 157;

// The game-over pause and the wait for a key after it: counted loops on
// the old machine, a few seconds here.
constexpr unsigned GAME_OVER_PAUSE_MS = 2000;
constexpr unsigned GAME_OVER_WAIT_TICKS = 55;

void drawPage(int page, int ox, int oy) {
    gfx::setColour(0);
    if (page == 1)
        for (int i = 0; i < 8; ++i) gfx::outTextXY(ox + 35, oy + PAGE_1_Y[i], PAGE_1[i]);
    else
        for (int i = 0; i < 7; ++i) gfx::outTextXY(ox + 35, oy + PAGE_2_Y[i], PAGE_2[i]);
    gfx::outTextXY(ox + 210, oy + 142, "Page " + std::to_string(page) + "/2");
}

}  // namespace

bool helpWindow(bool egaMode) {
    const int ox = egaMode ? 158 : 0, oy = egaMode ? 82 : 0;
    const SpriteSet& spr = sprites(egaMode);
    SavedArea window = saveArea(ox + 13, oy + 2, ox + 310, oy + 177);
    if (egaMode) drawBevelPanel(3, 0, 11, 8, ox + 15, oy + 2, ox + 310, oy + 177);
    else drawRaisedPanel(1, 1, 3, 15, 2, 310, 177);
    SavedArea indicator = egaMode ? saveArea(17, 321, 110, 341) : saveArea(6, 182, 60, 192);
    gfx::putImage(egaMode ? 17 : 6, egaMode ? 321 : 182, spr.helpIndicator, gfx::PutOp::Copy);
    useSmallFont();
    writeText(1, ox + 35, oy + SCROLL_LINE_Y, "Scroll - Page Up/Page Down       Exit - ESC");
    useDefaultFont();
    gfx::setColour(egaMode ? 15 : 2);
    drawBoldText(ox + 51, oy + 17, "Glyfall Instructions");
    gfx::setColour(0);
    drawBoldText(ox + 50, oy + 17, "Glyfall Instructions");
    useSmallFont();
    int page = 1;
    for (;;) {
        drawPage(page, ox, oy);
        PolledKey k;
        while (!(k = pollKey()).any()) pc::pollWait();
        drainKeyboard();
        if (k.scan == pc::keys::SC_ESC) break;
        int to = page;
        if (k.scan == pc::keys::SC_PGDN && page == 1) to = 2;
        if (k.scan == pc::keys::SC_PGUP && page == 2) to = 1;
        if (to != page) {
            // The clear stops two rows short of the scroll line's y (its rule
            // says oy + 157): the line's capitals start on that row and its
            // tallest strokes one above (docs/quirks.md).
            fillBox(3, ox + 35, oy + 35, ox + 287, oy + SCROLL_LINE_Y - 2);
            page = to;
        }
    }
    const bool kept = window.image && indicator.image;
    restoreArea(indicator);
    restoreArea(window);
    return kept;
}

void gameOverPicture(bool egaMode) {
    const SpriteSet& spr = sprites(egaMode);
    if (egaMode) {
        fillBox(0, 0, 279, 639, 349);
        for (int i = 0; i < 26; ++i) gfx::putImage(30 + 23 * i, 328, spr.letters[i], gfx::PutOp::Copy);
        gfx::putImage(29, 272, spr.groundB, gfx::PutOp::Copy);
        gfx::putImage(185, 272, spr.groundA, gfx::PutOp::Copy);
        gfx::putImage(339, 272, spr.groundB, gfx::PutOp::Copy);
        gfx::putImage(495, 272, spr.groundA, gfx::PutOp::Copy);
    } else {
        static constexpr int X[26] = {10,  22,  33,  44,  54,  64,  74,  85,  94,  102, 112, 122, 136,
                                      151, 163, 172, 184, 197, 207, 217, 228, 239, 253, 269, 283, 295};
        fillBox(0, 0, 148, 319, 199);
        for (int i = 0; i < 26; ++i) gfx::putImage(X[i], 188, spr.letters[i], gfx::PutOp::Or);
        gfx::putImage(4, 146, spr.groundB, gfx::PutOp::Copy);
        gfx::putImage(84, 146, spr.groundA, gfx::PutOp::Copy);
        gfx::putImage(164, 146, spr.groundB, gfx::PutOp::Copy);
        gfx::putImage(244, 146, spr.groundA, gfx::PutOp::Copy);
    }
    // Keys typed in the heat of the last moments are thrown away.
    for (unsigned t = 0; t < GAME_OVER_PAUSE_MS; t += 50) {
        drainKeyboard();
        waitMs(50);
    }
    drainKeyboard();
    useSmallFont();
    if (egaMode) {
        drawBevelPanel(3, 0, 11, 8, 257, 155, 345, 179);
        writeText(0, 263, 160, "Press any key");
    } else {
        drawFramePanel(2, 1, 3, 0, 110, 78, 198, 102);
        writeText(1, 116, 83, "Press any key");
    }
    waitKeyOrTicks(GAME_OVER_WAIT_TICKS);
}

}  // namespace glyfall
