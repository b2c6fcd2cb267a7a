// Display lines of the article format in pixels: the layout and the four
// styles the article pages and the menu's contents text share, in the
// current font of the graphics layer.
#pragma once
#include <cstdint>
#include <string_view>

namespace qrx::ui {

// The text area of the graphics shell: an unaligned line starts at x 35,
// aligned ones are placed within 380 pixels from there.
constexpr int16_t LINE_LEFT_PIXELS = 35;
constexpr int16_t LINE_WIDTH_PIXELS = 380;

// Width of a line in pixels in the current font: each drawn byte its glyph
// width plus the extra width of the styles on; toggles the global style
// state for every code it passes.
int16_t measureLinePixels(std::string_view line);

// Colours of a line: the normal text and the highlight; `background` is
// what the outline's hollow is drawn in (the page's colour).
struct LineColours {
    uint8_t text = 0;
    uint8_t highlight = 10;
    uint8_t background = 14;
};

// Lays out and draws a display line with its top at y, continuing the
// style state of the line before.
void drawLinePixels(int16_t y, std::string_view line, const LineColours& colours);

}  // namespace qrx::ui
