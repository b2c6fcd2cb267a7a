// The small stroked font: Hershey glyphs as strokes in font units (y 0
// at the top of a capital), scaled to pixels by SMALL_FONT_SCALE.
// Generated tables in small_font_data.cpp (tools/gameart/make_small_font.py).
#pragma once
#include <cstdint>

namespace glyfall::gfx {

struct StrokeGlyph {
    int8_t left, right;     // the glyph's side bearings; advance = right - left
    uint16_t first, count;  // its points in SMALL_FONT_POINTS
};
constexpr int8_t SMALL_FONT_PEN_UP = -128;    // a point that lifts the pen
constexpr int SMALL_FONT_SCALE_NUM = 3, SMALL_FONT_SCALE_DEN = 10;
constexpr uint16_t SMALL_FONT_POINT_COUNT = 1187;
extern const StrokeGlyph SMALL_FONT_GLYPHS[95];   // ' ' to '~'
extern const int8_t SMALL_FONT_POINTS[SMALL_FONT_POINT_COUNT][2];

}  // namespace glyfall::gfx
