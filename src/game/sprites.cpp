#include "game/sprites.h"

#include "game/sprite_data.h"

namespace glyfall {

namespace {

static_assert(EGA_TITLE_IMAGES == EGA_TITLE_COUNT && CGA_TITLE_IMAGES == CGA_TITLE_COUNT);
static_assert(EGA_LETTERS_IMAGES == 26 && CGA_LETTERS_IMAGES == 26 && EGA_DIGITS_IMAGES == 11 && CGA_DIGITS_IMAGES == 11);

SpriteSet gSets[2];

void fill(SpriteSet& s, bool ega) {
    if (ega) {
        s.topBand = EGA_TOP_BAND[0];
        s.bottomBand = EGA_BOTTOM_BAND[0];
        for (int i = 0; i < 26; ++i) s.letters[i] = EGA_LETTERS[i];
        for (int i = 0; i < 11; ++i) s.digits[i] = EGA_DIGITS[i];
        s.rocket = EGA_ROCKET[0];
        for (int i = 0; i < 3; ++i) s.explosion[i] = EGA_EXPLOSIONS[i];
        for (int i = 0; i < 2; ++i) s.explosionMask[i] = EGA_EXPLOSION_MASKS[i];
        s.helpIndicator = EGA_HELP_INDICATOR[0];
        s.quitIndicator = EGA_QUIT_INDICATOR[0];
        s.groundA = EGA_GROUND[0];
        s.groundB = EGA_GROUND[1];
        s.title = EGA_TITLE;
        s.titleCount = EGA_TITLE_IMAGES;
    } else {
        s.topBand = CGA_TOP_BAND[0];
        s.bottomBand = CGA_BOTTOM_BAND[0];
        for (int i = 0; i < 26; ++i) s.letters[i] = CGA_LETTERS[i];
        for (int i = 0; i < 11; ++i) s.digits[i] = CGA_DIGITS[i];
        s.rocket = CGA_ROCKET[0];
        for (int i = 0; i < 3; ++i) s.explosion[i] = CGA_EXPLOSIONS[i];
        for (int i = 0; i < 2; ++i) s.explosionMask[i] = CGA_EXPLOSION_MASKS[i];
        s.helpIndicator = CGA_HELP_INDICATOR[0];
        s.quitIndicator = CGA_QUIT_INDICATOR[0];
        s.groundA = CGA_GROUND[0];
        s.groundB = CGA_GROUND[1];
        s.title = CGA_TITLE;
        s.titleCount = CGA_TITLE_IMAGES;
    }
}

}  // namespace

void publishSprites() {
    fill(gSets[0], false);
    fill(gSets[1], true);
}

const SpriteSet& sprites(bool egaMode) { return gSets[egaMode ? 1 : 0]; }

}  // namespace glyfall
