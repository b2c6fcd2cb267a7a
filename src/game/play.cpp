#include "game/play.h"

#include "game/graphics.h"
#include "game/screens.h"
#include "game/sprites.h"
#include "pc/pc.h"

namespace glyfall {

namespace {

constexpr PlayConfig CGA_CONFIG{40, 151, 3, 300, 152, 5, 2, 7, 8, 4, 6, 236, 17, 88, 17, 12};
constexpr PlayConfig EGA_CONFIG{70, 280, 5, 530, 279, 15, 4, 10, 13, 5, 10, 494, 27, 164, 27, 18};
constexpr int MAX_MISSES = 10;
constexpr int MISS_STEPS = 22;
constexpr int16_t SCORE_LIMIT = 32767;
// The final fall has no waits of its own on the old machine, where drawing
// paced it; here a short one per step lets the player see it.
constexpr unsigned FINAL_FALL_MS = 25;

PlayState s;

struct Game {
    bool ega;
    const PlayConfig& c;
    const SpriteSet& spr;
    Random rnd;

    void drawRow(int first) {
        for (int k = first; k <= 12; ++k) {
            char l = s.letters[k];
            if (l >= 'A' && l <= 'Z') gfx::putImage(s.colX[k], s.rowY, spr.letters[l - 'A'], gfx::PutOp::Copy);
        }
    }

    void drawCounter(int value, int width, int x, int y) {
        char field[16];
        counterField(value, width, field);
        for (int i = 0; field[i]; ++i) {
            char ch = field[i];
            if (ch == ' ') gfx::putImage(x, y, spr.digits[10], gfx::PutOp::Copy);
            else if (ch >= '0' && ch <= '9') gfx::putImage(x, y, spr.digits[ch - '0'], gfx::PutOp::Copy);
            else continue;
            x += c.digitAdvance;
        }
    }
    void drawScore() { drawCounter(s.score, 5, c.scoreX, c.scoreY); }
    void drawMisses() { drawCounter(s.misses, 2, c.missX, c.missY); }

    // The bands, the letters still to type and the counters: the play
    // screen as it stands between two keys.
    void drawBands() {
        gfx::putImage(0, 0, spr.topBand, gfx::PutOp::Copy);
        gfx::putImage(0, ega ? 307 : 171, spr.bottomBand, gfx::PutOp::Copy);
    }
    // After a box whose screen could not be saved (memory too short): it
    // would stay on the screen with play going on under it
    // (docs/quirks.md).
    void redrawPlayScreen() {
        gfx::clearDevice();
        drawBands();
        drawRow(s.current);
        drawScore();
        drawMisses();
    }

    // One step down once the row's time has come.
    void moveRowIfDue(int first) {
        if (int64_t(ticksNow()) > s.nextMove) {
            s.rowY += c.rowStep;
            fillBox(0, s.colX[first] - 1, s.rowY - 11, s.colX[1] + c.stripEnd, s.rowY + 8);
            drawRow(first);
            s.nextMove = int64_t(ticksNow()) + s.moveDelay;
        }
    }
    // The game is lost the moment the row reaches the bottom.
    bool atBottom() const { return s.rowY >= c.bottomY; }

    // 0 when the row reached the bottom first.
    GameKey waitForKey() {
        s.phase = Phase::Waiting;
        for (;;) {
            moveRowIfDue(s.current);
            if (atBottom()) return 0;
            pollKeysIntoRing(s.ring);
            GameKey k = takeKey(s.ring);
            if (k >= 'a' && k <= 'z') return GameKey(k - 'a' + 'A');
            if ((k >= 'A' && k <= 'Z') || k == KEY_ESC || k == KEY_F1) return k;
            // Nothing to do before the next key or tick: let the machine sleep.
            if (k == 0) pc::pollWait();
        }
    }

    // False when the row reached the bottom during the flight.
    bool hit() {
        const int x = s.colX[s.current];
        const int rx = x + c.rocketOffset;
        int ry = c.rocketStartY;
        gfx::putImage(rx, ry, spr.rocket, gfx::PutOp::Copy);
        waitMs(5);
        for (;;) {
            pollKeysIntoRing(s.ring);
            if (atBottom()) return false;
            bool reached = ry < s.rowY + c.reach;
            if (!reached) {
                gfx::putImage(rx, ry, spr.rocket, gfx::PutOp::Xor);
                ry -= c.rocketStep;
                gfx::putImage(rx, ry, spr.rocket, gfx::PutOp::Copy);
                waitMs(5);
            }
            moveRowIfDue(s.current);
            if (reached) break;
        }
        auto ex = [&] { return x - c.explosionDx; };
        auto ey = [&] { return s.rowY - c.explosionDy; };
        gfx::putImage(ex(), ey(), spr.explosionMask[0], gfx::PutOp::And);
        gfx::putImage(ex(), ey(), spr.explosion[0], gfx::PutOp::Or);
        waitMs(40);
        gfx::putImage(ex(), ey(), spr.explosionMask[1], gfx::PutOp::And);
        gfx::putImage(ex(), ey(), spr.explosion[1], gfx::PutOp::Or);
        pollKeysIntoRing(s.ring);
        if (s.current < 12) moveRowIfDue(s.current + 1);
        waitMs(40);
        gfx::putImage(ex(), ey(), spr.explosion[2], gfx::PutOp::Copy);
        waitMs(40);
        if (ega) {
            fillBox(0, rx, ry, rx + 8, ry + 3);
            fillBox(0, rx, ry + 22, rx + 10, ry + 23);
        } else {
            fillBox(0, rx, ry + 13, rx + 12, ry + 18);
        }
        gfx::putImage(ex(), ey(), spr.explosion[1], gfx::PutOp::Copy);
        waitMs(40);
        gfx::putImage(ex(), ey(), spr.explosion[0], gfx::PutOp::Copy);
        gfx::putImage(ex(), ey(), spr.explosion[0], gfx::PutOp::Xor);
        s.score = addPoints(s.score);
        ++s.current;
        drawScore();
        return true;
    }

    bool miss() {
        clearKeyRing(s.ring);
        ++s.misses;
        int x = s.colX[s.current], drift;
        if (ega) drift = s.rowY < 150 ? 2 : s.rowY < 240 ? 6 : s.rowY < 250 ? 15 : 0;
        else drift = s.rowY < 60 ? 1 : s.rowY < 100 ? 2 : s.rowY < 129 ? 4 : 0;
        if (drift == 0) x -= ega ? 20 : 13;
        int rx = x + c.rocketOffset, ry = c.rocketStartY;
        gfx::putImage(rx, ry, spr.rocket, gfx::PutOp::Copy);
        waitMs(5);
        for (int step = 0; step < MISS_STEPS; ++step) {
            moveRowIfDue(s.current);
            if (atBottom()) return false;
            if (ry < s.rowY + c.reach) break;
            gfx::putImage(rx, ry, spr.rocket, gfx::PutOp::Xor);
            rx -= drift;
            ry -= c.rocketStep;
            gfx::putImage(rx, ry, spr.rocket, gfx::PutOp::Copy);
            waitMs(5);
        }
        gfx::putImage(rx, ry, spr.rocket, gfx::PutOp::Xor);
        drawMisses();
        clearKeyRing(s.ring);
        return true;
    }

    // False when the player confirmed.
    bool quitQuestion() {
        useDefaultFont();
        s.quitFlag = true;
        SavedArea indicator, box;
        if (ega) {
            indicator = saveArea(527, 319, 626, 344);
            box = saveArea(188, 155, 413, 179);
            gfx::putImage(529, 321, spr.quitIndicator, gfx::PutOp::Copy);
            drawBevelPanel(3, 0, 11, 8, 189, 155, 413, 179);
            writeText(0, 203, 163, "Quit? Are you sure? (Y/N)");
        } else {
            indicator = saveArea(258, 181, 316, 195);
            box = saveArea(39, 78, 265, 104);
            gfx::putImage(259, 182, spr.quitIndicator, gfx::PutOp::Copy);
            drawFramePanel(2, 1, 3, 0, 39, 78, 265, 104);
            writeText(3, 53, 88, "Quit? Are you sure? (Y/N)");
        }
        char answer = 0;
        while (!answer) {
            PolledKey k = pollKey();
            char up = char(k.ascii >= 'a' && k.ascii <= 'z' ? k.ascii - 32 : k.ascii);
            if (k.scan == pc::keys::SC_ESC) answer = 'N';
            else if (up == 'Y' || up == 'N') answer = up;
            else if (!k.any()) pc::pollWait();
        }
        if (answer == 'Y') {
            releaseArea(box);
            releaseArea(indicator);
            return false;
        }
        s.quitFlag = false;
        const bool kept = box.image && indicator.image;
        restoreArea(box);
        restoreArea(indicator);
        ++s.misses;
        if (!kept) redrawPlayScreen();
        drawMisses();
        return true;
    }

    void finalFall() {
        while (s.rowY <= c.bottomY) {
            for (int k = s.current; k <= 12; ++k) {
                drainKeyboard();
                if (ega) fillBox(0, s.colX[k], s.rowY - 10, s.colX[k] + 21, s.rowY);
                else fillBox(0, s.colX[k], s.rowY - 6, s.colX[k] + 16, s.rowY);
                char l = s.letters[k];
                if (l >= 'A' && l <= 'Z') gfx::putImage(s.colX[k], s.rowY, spr.letters[l - 'A'], gfx::PutOp::Copy);
            }
            s.rowY += c.finalStep;
            waitMs(FINAL_FALL_MS);
        }
        if (ega) fillBox(0, 62, 270, 589, 297);
    }

    enum class End { Quit, Lost, Misses };
    End run() {
        while (s.misses < MAX_MISSES) {
            if (s.moveDelay > 8) {
                --s.moveDelay;
            } else if (s.levelCount > 2) {
                --s.moveDelay;
                s.levelCount = 0;
            } else {
                ++s.levelCount;
            }
            s.current = 1;
            drawLetters(rnd, s.letters);
            s.rowY = c.rowStartY;
            drawRow(1);
            drawScore();
            drawMisses();
            s.nextMove = int64_t(ticksNow()) + s.moveDelay;
            while (s.misses < MAX_MISSES && s.current <= 12) {
                GameKey k = waitForKey();
                if (k == 0) return End::Lost;
                s.phase = Phase::Rocket;
                if (k == KEY_F1) {
                    s.phase = Phase::Help;
                    ++s.misses;
                    if (!helpWindow(ega)) redrawPlayScreen();
                    drawMisses();
                } else if (k == KEY_ESC) {
                    s.phase = Phase::Quit;
                    if (!quitQuestion()) return End::Quit;
                } else if (k == s.letters[s.current]) {
                    if (!hit()) return End::Lost;
                } else {
                    if (!miss()) return End::Lost;
                }
            }
        }
        s.phase = Phase::FinalFall;
        finalFall();
        return End::Misses;
    }
};

}  // namespace

void resetKeyRing(KeyRing& r) {
    clearKeyRing(r);
    for (int k = 1; k <= KeyRing::SLOTS; ++k) r.next[k] = uint8_t(k == KeyRing::SLOTS ? 1 : k + 1);
}

void clearKeyRing(KeyRing& r) {
    r.readSlot = r.writeSlot = 1;
    for (GameKey& k : r.key) k = 0;
}

bool putKey(KeyRing& r, GameKey k) {
    // The write slot stays on the last key written when the ring fills, so
    // an occupied write slot means full: a new key never overwrites one.
    if (r.key[r.writeSlot] != 0) return false;
    r.key[r.writeSlot] = k;
    if (r.next[r.writeSlot] != r.readSlot) r.writeSlot = r.next[r.writeSlot];
    return true;
}

void pollKeysIntoRing(KeyRing& r) {
    if (!keyWaiting()) return;
    while (keyWaiting()) {
        if (r.key[r.writeSlot] != 0) {
            drainKeyboard();
            return;
        }
        putKey(r, readKey());
    }
}

GameKey takeKey(KeyRing& r) {
    GameKey k = r.key[r.readSlot];
    if (k == 0) return 0;
    r.key[r.readSlot] = 0;
    if (r.readSlot != r.writeSlot) r.readSlot = r.next[r.readSlot];
    return k;
}

int Random::next(int n) {
    seed = seed * 134775813u + 1u;
    return int((uint64_t(seed) * uint64_t(n)) >> 32);
}

void placeLetters(const int raw[13], char letters[13]) {
    letters[0] = 0;
    for (int k = 1; k <= 12; ++k) {
        char l = char('A' + raw[k]);
        for (int j = 1; j < k; ++j)
            if (l == letters[j]) l = l == 'Z' ? 'A' : char(l + 1);
        letters[k] = l;
    }
}

void drawLetters(Random& rnd, char letters[13]) {
    int raw[13] = {};
    for (int k = 1; k <= 12; ++k) raw[k] = rnd.next(25);
    placeLetters(raw, letters);
}

int columnX(bool egaMode, int k) {
    const int base = egaMode ? 65 : 10, pitch = egaMode ? 40 : 23, gap = egaMode ? 20 : 10;
    const int group = (k - 1) / 3 + 1;
    return base + (k - 1) * pitch + (group - 1) * gap;
}

void counterField(int value, int width, char* out) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) digits[n++] = '-';
    int pad = width > n ? width - n : 0;
    for (int i = 0; i < pad; ++i) out[i] = ' ';
    for (int i = 0; i < n; ++i) out[pad + i] = digits[n - 1 - i];
    out[pad + n] = 0;
}

int16_t addPoints(int16_t score) {
    // A 16-bit score would turn negative past its limit and lose its place
    // (docs/quirks.md).
    return score > SCORE_LIMIT - 10 ? SCORE_LIMIT : int16_t(score + 10);
}

const PlayConfig& playConfig(bool egaMode) { return egaMode ? EGA_CONFIG : CGA_CONFIG; }

const PlayState& playState() { return s; }

GameResult playGame(bool egaMode) {
    const SpriteSet& spr = sprites(egaMode);
    Game game{egaMode, playConfig(egaMode), spr, {}};
    gfx::clearDevice();
    s = PlayState{};
    resetKeyRing(s.ring);
    game.rnd.seed = ticksNow();   // the time of day
    setPlayPalette(egaMode);
    for (int k = 1; k <= 12; ++k) s.colX[k] = columnX(egaMode, k);
    game.drawBands();
    s.phase = Phase::SetUp;
    const bool quit = game.run() == Game::End::Quit;
    GameResult r{s.score, quit};
    if (!quit) {
        s.phase = Phase::GameOver;
        gameOverPicture(egaMode);
    }
    s.phase = Phase::Over;
    return r;
}

}  // namespace glyfall
