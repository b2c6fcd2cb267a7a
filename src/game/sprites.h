// The pictures of the game by role, one set per display configuration.
// The images themselves are generated at build time from the PNG sources
// under assets/game (tools/gameart).
#pragma once
#include <cstdint>

namespace glyfall {

// The EGA title animation's pictures, in the order the title draws them.
enum EgaTitle : uint8_t {
    ET_PICTURE, ET_ROCKET, ET_ROCKET_MASK,
    ET_EXPLOSION_1, ET_EXPLOSION_2, ET_EXPLOSION_3,
    ET_EXPLOSION_MASK_1, ET_EXPLOSION_MASK_2, ET_EXPLOSION_MASK_3,
    ET_PIECE_1, ET_PIECE_2, ET_PIECE_3, ET_PIECE_4, ET_PIECE_5, ET_PIECE_6,
    ET_SPARKLE_1, ET_SPARKLE_MASK_1, ET_SPARKLE_2, ET_SPARKLE_MASK_2, ET_SPARKLE_3, ET_SPARKLE_MASK_3,
    ET_PRESENTS, ET_RULE, ET_KEYS, ET_SUBTITLE, ET_SUBTITLE_MASK,
    EGA_TITLE_COUNT
};
enum CgaTitle : uint8_t {
    CT_SIDE_LEFT, CT_SIDE_RIGHT,
    CT_PIECE_1, CT_PIECE_2, CT_PIECE_3, CT_PIECE_4, CT_PIECE_5, CT_PIECE_6,
    CT_EXPLOSION_MASK_3,
    CT_BANG, CT_STAR, CT_STAR_MASK, CT_SUBTITLE, CT_CITY, CT_RULE, CT_TILE, CT_TILE_MASK, CT_PRESENTS,
    CGA_TITLE_COUNT
};

struct SpriteSet {
    const uint8_t* topBand;
    const uint8_t* bottomBand;
    const uint8_t* letters[26];
    const uint8_t* digits[11];      // 0 to 9, then the blank
    const uint8_t* rocket;
    const uint8_t* explosion[3];
    const uint8_t* explosionMask[2];
    const uint8_t* helpIndicator;
    const uint8_t* quitIndicator;
    const uint8_t* groundA;
    const uint8_t* groundB;
    const uint8_t* const* title;    // EgaTitle or CgaTitle order
    int titleCount;
};

// Makes both sets reachable; called once at start.
void publishSprites();
const SpriteSet& sprites(bool egaMode);

}  // namespace glyfall
