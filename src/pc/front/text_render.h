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
bool renderText(const Machine& m, uint32_t* out, bool blinkPhase, bool cursorPhase);

// Draws cells of one machine's text page into a frame as renderText does,
// with what every cell shares (the page, colours, cursor lines) worked out
// once, for a front-end that draws a few cells again.
class CellPainter {
public:
    CellPainter(const Machine& m, uint32_t* out, bool blinkPhase, bool cursorPhase);
    bool ok() const { return ok_; }  // false in a graphics mode
    const TextView& view() const { return v_; }
    int cellHeight() const { return cellH_; }
    void cell(int row, int col) const;

private:
    TextView v_;
    uint32_t* out_;
    bool ok_, blinkPhase_;
    int cellH_ = 16, width_ = 720, curFrom_ = 0, curTo_ = -1;
    uint32_t pal_[16] = {};
};

}  // namespace pc::textview
