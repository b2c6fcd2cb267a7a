/*
 * Gathers the generated image tables of the CGA and EGA displays into one set of pointers each, so
 * that drawing code can ask for a picture by its role. publishSprites must run first: until then
 * the sets that sprites hands out hold null pointers. The pixels themselves are not copied.
 */
#include "game/sprites.h"

#include "game/sprite_data.h"

namespace glyfall {

namespace {

// The title code uses the enum values as indexes into these tables, so a picture added to one side
// alone stops the build.
static_assert(EGA_TITLE_IMAGES == EGA_TITLE_COUNT && CGA_TITLE_IMAGES == CGA_TITLE_COUNT);
static_assert(EGA_LETTERS_IMAGES == 26 && CGA_LETTERS_IMAGES == 26 && EGA_DIGITS_IMAGES == 11 && CGA_DIGITS_IMAGES == 11);

SpriteSet gSets[2];

// One configuration's groups of generated images.
struct Groups {
    const uint8_t* const* topBand;
    const uint8_t* const* bottomBand;
    const uint8_t* const* letters;
    const uint8_t* const* digits;
    const uint8_t* const* rocket;
    const uint8_t* const* explosions;
    const uint8_t* const* explosionMasks;
    const uint8_t* const* helpIndicator;
    const uint8_t* const* quitIndicator;
    const uint8_t* const* ground;   // A, then B
    const uint8_t* const* title;
    int titleCount;
};

void fill(SpriteSet& s, const Groups& g) {
    s.topBand = g.topBand[0];
    s.bottomBand = g.bottomBand[0];
    for (int i = 0; i < 26; ++i) s.letters[i] = g.letters[i];
    for (int i = 0; i < 11; ++i) s.digits[i] = g.digits[i];
    s.rocket = g.rocket[0];
    for (int i = 0; i < 3; ++i) s.explosion[i] = g.explosions[i];
    for (int i = 0; i < 2; ++i) s.explosionMask[i] = g.explosionMasks[i];
    s.helpIndicator = g.helpIndicator[0];
    s.quitIndicator = g.quitIndicator[0];
    s.groundA = g.ground[0];
    s.groundB = g.ground[1];
    s.title = g.title;
    s.titleCount = g.titleCount;
}

}  // namespace

void publishSprites() {
    // The tables go in by position, in the order of the fields of Groups; since nearly all have
    // the same type, the compiler accepts two that are swapped.
    fill(gSets[0], Groups{CGA_TOP_BAND, CGA_BOTTOM_BAND, CGA_LETTERS, CGA_DIGITS, CGA_ROCKET, CGA_EXPLOSIONS,
                          CGA_EXPLOSION_MASKS, CGA_HELP_INDICATOR, CGA_QUIT_INDICATOR, CGA_GROUND, CGA_TITLE,
                          CGA_TITLE_IMAGES});
    fill(gSets[1], Groups{EGA_TOP_BAND, EGA_BOTTOM_BAND, EGA_LETTERS, EGA_DIGITS, EGA_ROCKET, EGA_EXPLOSIONS,
                          EGA_EXPLOSION_MASKS, EGA_HELP_INDICATOR, EGA_QUIT_INDICATOR, EGA_GROUND, EGA_TITLE,
                          EGA_TITLE_IMAGES});
}

const SpriteSet& sprites(bool egaMode) { return gSets[egaMode ? 1 : 0]; }

}  // namespace glyfall
