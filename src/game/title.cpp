// The title cycle: the title animation, the notice screen and the top-ten
// display, round and round until a key starts a game.
#include "game/display.h"
#include "game/graphics.h"
#include "game/scores.h"
#include "game/screens.h"
#include "game/sprites.h"
#include "pc/pc.h"

namespace glyfall {

namespace {

constexpr uint32_t TITLE_WAIT_TICKS = 200;

// One rocket's flight: the column it climbs, the height that ends the climb, and where its
// explosion and the piece it leaves are drawn. Each mode needs six entries, since stage() and
// piece() index them from 0 to 5.
struct Stage {
    int rocketX, stopY, explosionX, explosionY, pieceX, pieceY;
};
constexpr Stage EGA_STAGES[6] = {
    {165, 96, 154, 91, 155, 82}, {208, 86, 198, 79, 196, 71}, {246, 76, 233, 69, 237, 65},
    {276, 67, 266, 62, 273, 57}, {305, 60, 292, 57, 296, 49}, {344, 52, 333, 47, 335, 39},
};
constexpr Stage CGA_STAGES[6] = {
    {85, 56, 74, 52, 79, 52},     {106, 52, 95, 45, 100, 46},   {125, 48, 114, 41, 119, 43},
    {139, 45, 128, 37, 137, 39},  {155, 41, 143, 34, 150, 35},  {175, 35, 162, 30, 169, 30},
};

constexpr const char* NOTICE[8] = {
    "A typing game for Pellavon,",  "the disk magazine of Zentrova.",
    "Shoot the falling letters by",  "typing them, left to right.",
    "Share it with your friends:",   "copy the disk as it is, and",
    "ask nothing for it.",           "Press any key to play.",
};
constexpr int EGA_NOTICE_Y[8] = {137, 149, 161, 173, 194, 206, 218, 230};
constexpr int CGA_NOTICE_Y[8] = {76, 84, 92, 100, 119, 128, 137, 145};

// Start: a game; Onward: the next screen of the cycle; Back: the title again.
enum class Next { Start, Onward, Back };

void put(const uint8_t* image, int x, int y, gfx::PutOp op) { gfx::putImage(x, y, image, op); }
// The AND clears the shape's place on the screen, then the OR lays the picture into the gap. In
// the other order the mask would cut into the picture just drawn.
void masked(const uint8_t* mask, const uint8_t* image, int x, int y) {
    put(mask, x, y, gfx::PutOp::And);
    put(image, x, y, gfx::PutOp::Or);
}

// A key read during the animation: ESC leaves the program, Space skips to
// the finished title, any other key starts a game.
enum class Poll { None, Skip, Start };
Poll pollTitle() {
    PolledKey k = pollKey();
    if (!k.any()) return Poll::None;
    if (k.scan == pc::keys::SC_ESC) leaveGame();
    if (k.scan == pc::keys::SC_SPACE) return Poll::Skip;
    return Poll::Start;
}

struct TitleRun {
    bool ega;
    const SpriteSet& spr;
    const uint8_t* const* t;
    // stage() can return on a key with areas still held, so run() calls releaseAll() before it
    // waits or returns. After a skip that happens twice, and releaseArea() has to accept an area
    // already released or not filled.
    SavedArea areas[4];   // the explosion place, the rocket, two explosion frames

    void releaseAll() {
        for (SavedArea& a : areas) releaseArea(a);
    }

    void background() {
        gfx::clearDevice();
        setTitlePalette(ega);
        if (ega) {
            put(t[ET_PICTURE], 142, 18, gfx::PutOp::Copy);
        } else {
            put(t[CT_SIDE_LEFT], 44, 0, gfx::PutOp::Copy);
            put(t[CT_SIDE_RIGHT], 255, 0, gfx::PutOp::Copy);
        }
    }

    void piece(int stage) {
        const Stage& s = (ega ? EGA_STAGES : CGA_STAGES)[stage];
        // The stage is added to the first piece's index, so the six pieces must stay consecutive
        // in both title enums: stage 2 on EGA is ET_PIECE_3, drawn at 237, 65.
        put(t[(ega ? int(ET_PIECE_1) : int(CT_PIECE_1)) + stage], s.pieceX, s.pieceY, gfx::PutOp::Copy);
    }

    void finishingTouchesFirst() {
        if (ega) {
            masked(t[ET_SPARKLE_MASK_1], t[ET_SPARKLE_1], 389, 43);
            masked(t[ET_SPARKLE_MASK_2], t[ET_SPARKLE_2], 272, 98);
            masked(t[ET_SPARKLE_MASK_3], t[ET_SPARKLE_3], 171, 114);
            put(t[ET_PRESENTS], 115, 258, gfx::PutOp::Copy);
            put(t[ET_RULE], 219, 340, gfx::PutOp::Copy);
        }
    }
    void finishingTouchesSecond() {
        if (ega) {
            put(t[ET_KEYS], 124, 283, gfx::PutOp::Copy);
            masked(t[ET_SUBTITLE_MASK], t[ET_SUBTITLE], 145, 202);
        } else {
            put(t[CT_BANG], 193, 29, gfx::PutOp::Copy);
            masked(t[CT_STAR_MASK], t[CT_STAR], 139, 59);
            put(t[CT_SUBTITLE], 89, 69, gfx::PutOp::Or);
            put(t[CT_CITY], 105, 99, gfx::PutOp::Copy);
            put(t[CT_RULE], 71, 191, gfx::PutOp::Copy);
            masked(t[CT_TILE_MASK], t[CT_TILE], 33, 166);
            put(t[CT_PRESENTS], 77, 0, gfx::PutOp::Copy);
        }
    }

    // Draws the end state from nothing, since a skip can come with an explosion half way on the
    // screen. The saved areas no longer match after that and go first.
    void finished() {
        releaseAll();
        background();
        for (int i = 0; i < 6; ++i) piece(i);
        finishingTouchesFirst();
        finishingTouchesSecond();
    }

    // One rocket, its explosion and the piece it leaves.
    Poll stage(int i) {
        const Stage& s = (ega ? EGA_STAGES : CGA_STAGES)[i];
        const int ew = ega ? 52 : 30, eh = ega ? 36 : 24;
        const unsigned frameMs = ega ? 50 : 70;
        // Kept before the rocket starts, so that the piece later lands on the background without
        // any trace of the explosion.
        areas[0] = saveArea(s.explosionX, s.explosionY, s.explosionX + ew, s.explosionY + eh);
        int y = ega ? 324 : 181;
        // The climb goes in fixed steps and need not hit stopY: in EGA stage 0 the rocket is drawn
        // at 324, 309 and so on up to 99, and the next value, 84, is no longer above 96.
        while (y > s.stopY) {
            if (ega) {
                areas[1] = saveArea(s.rocketX, y, s.rocketX + 13, y + 24);
                masked(t[ET_ROCKET_MASK], t[ET_ROCKET], s.rocketX, y);
                waitMs(10);
                Poll p = pollTitle();
                restoreArea(areas[1]);
                if (p != Poll::None) return p;
                y -= 15;
            } else {
                put(spr.rocket, s.rocketX, y, gfx::PutOp::Copy);
                waitMs(40);
                Poll p = pollTitle();
                // XOR of a picture with itself gives 0, so this erases the rocket without a saved
                // area. It leaves colour 0 and not what was there before, which suits only a path
                // over blank screen.
                put(spr.rocket, s.rocketX, y, gfx::PutOp::Xor);
                if (p != Poll::None) return p;
                y -= 12;
            }
        }
        const int ex = s.explosionX, ey = s.explosionY;
        // n runs from 0 to 2. SpriteSet holds two explosion masks, so the third CGA one comes from
        // the title's own pictures.
        auto frame = [&](int n) {
            if (ega) masked(t[ET_EXPLOSION_MASK_1 + n], t[ET_EXPLOSION_1 + n], ex, ey);
            else masked(n < 2 ? spr.explosionMask[n] : t[CT_EXPLOSION_MASK_3], spr.explosion[n], ex, ey);
        };
        frame(0);
        // The screen is saved after frames 0 and 1 so that the explosion can shrink again by
        // restoring: frames 0, 1, 2, then 1 from areas[3], 0 from areas[2] and the background from
        // areas[0]. Five waits make 250 ms on EGA and 350 ms on CGA.
        areas[2] = saveArea(ex, ey, ex + ew, ey + eh);
        waitMs(frameMs);
        frame(1);
        areas[3] = saveArea(ex, ey, ex + ew, ey + eh);
        Poll p = pollTitle();
        if (p != Poll::None) return p;
        waitMs(frameMs);
        frame(2);
        waitMs(frameMs);
        restoreArea(areas[3]);
        waitMs(frameMs);
        restoreArea(areas[2]);
        waitMs(frameMs);
        p = pollTitle();
        if (p != Poll::None) return p;
        restoreArea(areas[0]);
        piece(i);
        return Poll::None;
    }

    // Start: a game; Notice: on to the notice screen.
    Next run() {
        background();
        drainKeyboard();
        Poll p = Poll::None;
        for (int i = 0; i < 6 && p == Poll::None; ++i) p = stage(i);
        if (p == Poll::None) {
            finishingTouchesFirst();
            p = pollTitle();
            finishingTouchesSecond();
        }
        if (p == Poll::Start) {
            releaseAll();
            return Next::Start;
        }
        if (p == Poll::Skip) finished();
        releaseAll();
        PolledKey k = waitKeyOrTicks(TITLE_WAIT_TICKS);
        if (k.scan == pc::keys::SC_ESC) leaveGame();
        // A key without a character code, such as a function key, ends the wait but starts no
        // game: it goes onward like the timeout. During the animation the same key would start
        // one.
        if (k.any() && k.ascii != 0) return Next::Start;
        return Next::Onward;
    }
};

void bands(bool ega) {
    const SpriteSet& spr = sprites(ega);
    put(spr.topBand, 0, 0, gfx::PutOp::Copy);
    put(spr.bottomBand, 0, ega ? 307 : 171, gfx::PutOp::Copy);
}

// What a key during a timed wait of the notice or the scores means.
Next keyAfterWait(const PolledKey& k, Next timeout) {
    // The caller names the result of a timeout: Onward from the notice, Back from the scores.
    if (!k.any()) return timeout;
    return k.scan == pc::keys::SC_ESC ? Next::Back : Next::Start;
}

Next noticeScreen(bool ega) {
    gfx::clearDevice();
    setPlayPalette(ega);
    bands(ega);
    useDefaultFont();
    if (ega) {
        drawBevelPanel(7, 0, 15, 8, 141, 102, 492, 252);
        gfx::setColour(0);
        centreText(141, 492, 115, "Glyfall Version 1.00");
        for (int i = 0; i < 8; ++i) writeText(15, 175, EGA_NOTICE_Y[i], NOTICE[i]);
    } else {
        drawFramePanel(2, 1, 3, 0, 3, 46, 317, 160);
        gfx::setColour(1);
        centreText(3, 317, 55, "Glyfall Version 1.00");
        for (int i = 0; i < 8; ++i) writeText(2, 18, CGA_NOTICE_Y[i], NOTICE[i]);
    }
    return keyAfterWait(waitKeyOrTicks(TITLE_WAIT_TICKS), Next::Onward);
}

Next scoreDisplay(bool ega) {
    // Only the notice's box is blanked; the bands and the palette stay from noticeScreen(), so
    // this has to follow it.
    if (ega) fillBox(0, 140, 102, 492, 252);
    else fillBox(0, 3, 46, 317, 160);
    const uint32_t deadline = ticksNow() + TITLE_WAIT_TICKS;
    const bool opened = scoreFileOpens();
    useSmallFont();
    if (!opened) {
        scoreErrorBox(ega, true);
        return Next::Back;
    }
    // Handles a key that came in before the table is read and drawn. ESC ends the program here,
    // whereas in the loop below it leads back to the title.
    PolledKey k = pollKey();
    if (k.scan == pc::keys::SC_ESC) leaveGame();
    if (k.any()) return Next::Start;
    ScoreTable t;
    loadTable(t);
    int x, y, step;
    if (ega) {
        drawBevelPanel(3, 0, 11, 8, 199, 83, 425, 262);
        writeText(11, 269, 90, " Top 10 Scores  ");
        gfx::setColour(15);
        x = 219, y = 105, step = 15;
    } else {
        drawShadowPanel(0, 1, 3, 45, 39, 270, 170, false);
        writeText(1, 110, 44, " Top 10 Scores  ");
        gfx::setColour(0);
        x = 60, y = 58, step = 10;
    }
    for (const ScoreEntry& e : t.entries) {
        // A blank entry has a score of 0. y moves only for a row that is drawn, so the list has no
        // gaps; ten EGA rows reach from 105 to 240.
        if (e.score <= 0) continue;
        drawScoreRow(x, y, e);
        y += step;
    }
    for (;;) {
        PolledKey w = pollKey();
        if (w.any()) return keyAfterWait(w, Next::Back);
        if (ticksNow() > deadline) return Next::Back;
        pc::pollWait();
    }
}

}  // namespace

void titleCycle(bool egaMode) {
    const SpriteSet& spr = sprites(egaMode);
    for (;;) {
        // Drops keys left from the screen before: a repeated ESC from the notice would otherwise
        // reach the title and end the program.
        drainKeyboard();
        TitleRun title{egaMode, spr, spr.title, {}};
        if (title.run() == Next::Start) return;
        Next n = noticeScreen(egaMode);
        if (n == Next::Start) return;
        if (n == Next::Back) continue;
        if (scoreDisplay(egaMode) == Next::Start) return;
    }
}

}  // namespace glyfall
