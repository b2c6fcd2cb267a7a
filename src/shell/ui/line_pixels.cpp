#include "shell/ui/line_pixels.h"
#include <span>

#include "shell/issue/article_format.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"

namespace qrx::ui {

using namespace issue;
namespace sc = qrx::screen;

namespace {

struct Offset {
    int8_t dx, dy;
};

int16_t extraWidth(const StyleState& s) { return int16_t(s.bold * 1 + s.shadow * 1 + s.outline * 2); }
int16_t extraHeight(const StyleState& s) { return int16_t(s.shadow + s.outline); }

bool isStyleByte(uint8_t b) { return b >= CODE_BOLD && b <= CODE_OUTLINE; }

void glyphAt(int16_t x, int16_t y, uint8_t colour, std::span<const Offset> at) {
    sc::setTextColour(colour);
    for (Offset o : at) sc::drawCharAt(int16_t(x + o.dx), int16_t(y + o.dy));
}

// One character with the styles on: the shadow under it, the glyph (made
// hollow for the outline), the underline.
void drawStyledChar(int16_t x, int16_t y, uint8_t c, uint8_t colour, const LineColours& colours) {
    const StyleState& s = styleState;
    static constexpr Offset SHADOW_PLAIN[] = {{1, 1}};
    static constexpr Offset SHADOW_BOLD[] = {{1, 1}, {2, 2}};
    static constexpr Offset SHADOW_OUTLINE[] = {{1, 2}, {2, 2}, {3, 0}, {3, 1}, {3, 2}};
    static constexpr Offset SHADOW_BOTH[] = {{1, 2}, {2, 2}, {3, 2}, {4, 0}, {4, 1}, {4, 2}};
    static constexpr Offset PLAIN[] = {{0, 0}};
    static constexpr Offset BOLD[] = {{0, 0}, {1, 0}};
    static constexpr Offset OUTLINE[] = {{0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 0}, {2, 1}};
    static constexpr Offset OUTLINE_HOLLOW[] = {{1, 0}};
    static constexpr Offset BOTH[] = {{0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 1}, {2, -1}, {2, 1}, {3, -1}, {3, 0}, {3, 1}};
    static constexpr Offset BOTH_HOLLOW[] = {{1, 0}, {2, 0}};
    sc::setDrawChar(c);
    if (s.shadow) {
        if (s.outline) glyphAt(x, y, 11, s.bold ? std::span<const Offset>(SHADOW_BOTH) : SHADOW_OUTLINE);
        else glyphAt(x, y, 11, s.bold ? std::span<const Offset>(SHADOW_BOLD) : SHADOW_PLAIN);
    }
    if (s.outline) {
        glyphAt(x, y, colour, s.bold ? std::span<const Offset>(BOTH) : OUTLINE);
        glyphAt(x, y, colours.background, s.bold ? std::span<const Offset>(BOTH_HOLLOW) : OUTLINE_HOLLOW);
    } else {
        glyphAt(x, y, colour, s.bold ? std::span<const Offset>(BOLD) : PLAIN);
    }
    if (s.underline) {
        const uint8_t* font = sc::fontData(sc::display.currentFont);
        int16_t uy = int16_t(y + (font ? sc::fontHeight(font) : 0) + extraHeight(s));
        sc::drawLineSegment(x, uy, int16_t(x + sc::charWidth(c) + extraWidth(s)), uy, 0);
    }
}

}  // namespace

int16_t measureLinePixels(std::string_view line) {
    StyleState& s = styleState;
    int w = 0;
    for (char ch : line) {
        uint8_t b = uint8_t(ch);
        if (isStyleByte(b) || b == CODE_HIGHLIGHT) toggleStyle(s, b);
        else if (b >= 30) w += sc::charWidth(b) + extraWidth(s);
    }
    return int16_t(w);
}

void drawLinePixels(int16_t y, std::string_view line, const LineColours& colours) {
    int16_t x = LINE_LEFT_PIXELS;
    if (!line.empty() && uint8_t(line[0]) >= CODE_CENTRE && uint8_t(line[0]) <= CODE_MIDDLE) {
        uint8_t align = uint8_t(line[0]);
        line.remove_prefix(1);
        StyleState saved = styleState;
        int16_t w = measureLinePixels(line);
        styleState = saved;
        if (align == CODE_CENTRE) x = int16_t(LINE_LEFT_PIXELS + (LINE_WIDTH_PIXELS - w) / 2);
        else if (align == CODE_RIGHT) x = int16_t(LINE_LEFT_PIXELS + LINE_WIDTH_PIXELS - w);
        else x = int16_t(LINE_LEFT_PIXELS + LINE_WIDTH_PIXELS / 2);
    }
    uint8_t colour = styleState.highlight ? colours.highlight : colours.text;
    for (char ch : line) {
        uint8_t b = uint8_t(ch);
        if (isStyleByte(b)) {
            toggleStyle(styleState, b);
            continue;
        }
        if (b == CODE_HIGHLIGHT) {
            toggleStyle(styleState, b);
            colour = styleState.highlight ? colours.highlight : colours.text;
            continue;
        }
        if (b < 30) continue;
        // Nothing is drawn past the screen's edges.
        if (x >= 0 && x + sc::charWidth(b) <= sc::display.fullScreenRect.x2 + 1)
            drawStyledChar(x, y, b, colour, colours);
        x = int16_t(x + sc::charWidth(b) + extraWidth(styleState));
    }
}

}  // namespace qrx::ui
