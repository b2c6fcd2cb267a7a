// The cells of a text mode drawn into pixels with the PC's fonts (the
// window and its screenshots).
#pragma once
#include <cstdint>

#include "pc/front/text_view.h"

namespace pc::textview {

// A text frame in the 9 x 16 (colour) or 9 x 14 (monochrome) cell look:
// width = columns * 9, height = rows * 16 or 14. `blinkPhase` false hides
// blinking characters; `cursorPhase` false hides the cursor. Returns false
// in a graphics mode. out holds at least 720 x 400 pixels (0xFFRRGGBB).
bool textFrameSize(const Machine& m, int& width, int& height);
// With onlyChanging, only the cells a phase change can alter (the cursor's
// and the blinking ones) are drawn; the rest of out is left as it is.
bool renderText(const Machine& m, uint32_t* out, bool blinkPhase, bool cursorPhase, bool onlyChanging = false);
// One cell of it (row and column of the text page).
void renderCell(const Machine& m, uint32_t* out, int row, int col, bool blinkPhase, bool cursorPhase);

}  // namespace pc::textview
