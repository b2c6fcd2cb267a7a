// Inside the BIOS: characters and scrolling in the graphics modes.
#pragma once
#include <cstdint>

#include "pc/machine.h"
#include "pc/video.h"

namespace pc::bios {

// The colour the teletype writes in when none is given (the brightest).
uint8_t defaultGraphicsColour(const video::ModeInfo& info);
// Draws ch at a text cell of a graphics mode; bit 7 of colour XORs.
void drawGraphicsChar(Machine& m, const video::ModeInfo& info, unsigned row, unsigned col, uint8_t ch, uint8_t colour);
// The character whose glyph the lit dots of a cell show: a space for a
// blank cell, 0 when no glyph matches.
uint8_t readGraphicsChar(const Machine& m, const video::ModeInfo& info, unsigned row, unsigned col);
// Scrolls a window of text cells; blank lines take `colour`.
void scrollGraphics(Machine& m, const video::ModeInfo& info, bool up, unsigned lines, uint8_t colour, unsigned top,
                    unsigned left, unsigned bottom, unsigned right);

}  // namespace pc::bios
