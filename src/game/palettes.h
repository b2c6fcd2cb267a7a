// The game's palette register values (6-bit codes): the EGA title and play
// sets (16 registers and the border) and the CGA registers 0 to 3.
#pragma once
#include <cstdint>

namespace glyfall {

constexpr uint8_t EGA_TITLE_PALETTE[17] = {0, 56, 53, 13, 19, 49, 40, 8, 28, 38, 54, 24, 3, 27, 7, 63, 0};
constexpr uint8_t EGA_PLAY_PALETTE[17] = {0, 1, 18, 3, 4, 21, 20, 7, 56, 57, 51, 59, 52, 53, 54, 63, 0};
constexpr uint8_t CGA_TITLE_REGISTERS[4] = {0, 61, 59, 3};
constexpr uint8_t CGA_PLAY_REGISTERS[4] = {0, 61, 59, 63};

}  // namespace glyfall
