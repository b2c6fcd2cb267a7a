// One game: the falling rows, the rockets, the misses and the score.
#pragma once
#include <cstdint>

#include "game/display.h"

namespace glyfall {

// Keys typed ahead while rockets fly: 15 slots linked in a ring.
struct KeyRing {
    static constexpr int SLOTS = 15;
    GameKey key[SLOTS + 1] = {};   // slots 1 to 15; 0 is empty
    uint8_t next[SLOTS + 1] = {};
    uint8_t readSlot = 1, writeSlot = 1;
};
void resetKeyRing(KeyRing& r);
void clearKeyRing(KeyRing& r);
// Moves waiting keys into the ring; once it is full, the rest are thrown away.
void pollKeysIntoRing(KeyRing& r);
GameKey takeKey(KeyRing& r);
// Puts one key into the write slot (what pollKeysIntoRing does for each);
// false when the ring was already full.
bool putKey(KeyRing& r, GameKey k);

// The random numbers of the letter draw: a linear congruential generator
// seeded from the time of day.
struct Random {
    uint32_t seed = 0;
    // 0 to n - 1.
    int next(int n);
};

// Slot 1 to 12 of a wave from twelve draws of 0 to 24 (raw[1] to raw[12]):
// 'A' + the draw, bumped to the next letter ('Z' then 'A') each time it
// equals an earlier slot's letter, in slot order; index 0 unused.
void placeLetters(const int raw[13], char letters[13]);
void drawLetters(Random& rnd, char letters[13]);

// The x of column k (1 to 12).
int columnX(bool egaMode, int k);

// The characters a counter shows: value right-aligned in a field of width.
void counterField(int value, int width, char* out);

// The score after a destroyed letter: ten more, held at 32,767.
int16_t addPoints(int16_t score);

// The constants of one configuration.
struct PlayConfig {
    int rowStartY, bottomY, rowStep, stripEnd;
    int rocketStartY, rocketStep, rocketOffset, reach;
    int explosionDx, explosionDy, finalStep;
    int scoreX, scoreY, missX, missY, digitAdvance;
};
const PlayConfig& playConfig(bool egaMode);

struct GameResult {
    int16_t score = 0;
    bool quitFlag = false;
};

enum class Phase : uint8_t { SetUp, Waiting, Rocket, Help, Quit, FinalFall, GameOver, Over };

// What a game in progress looks like from outside (tests watch it).
struct PlayState {
    Phase phase = Phase::Over;
    int16_t score = 0, misses = 0, moveDelay = 30, levelCount = 0;
    bool quitFlag = false;
    char letters[13] = {};
    int colX[13] = {};
    int rowY = 0, current = 1;
    int64_t nextMove = 0;
    KeyRing ring;
};
const PlayState& playState();

GameResult playGame(bool egaMode);

}  // namespace glyfall
