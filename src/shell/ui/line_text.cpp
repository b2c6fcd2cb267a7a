#include "shell/ui/line_text.h"

#include "shell/issue/article_format.h"
#include "shell/screen/text_screen.h"
#include "shell/ui/box.h"

namespace qrx::ui {

using namespace issue;

namespace {
constexpr int DRAWN_BYTES = 79;
constexpr int LINE_WIDTH = LINE_WIDTH_CELLS;
}  // namespace

void drawLineText(int row, std::string_view line, int origin, int minColumn, int maxColumn) {
    if (line.size() > DRAWN_BYTES) line = line.substr(0, DRAWN_BYTES);
    int start = origin;
    if (!line.empty() && uint8_t(line[0]) >= CODE_CENTRE && uint8_t(line[0]) <= CODE_MIDDLE) {
        uint8_t align = uint8_t(line[0]);
        line.remove_prefix(1);
        StyleState saved = styleState;
        int w = measureText(line);
        styleState = saved;
        if (align == CODE_CENTRE) start = origin + (LINE_WIDTH - w) / 2;
        else if (align == CODE_RIGHT) start = origin + LINE_WIDTH - w;
        else start = origin + 24;
    }
    const uint8_t page = textAttrs.articleText, styled = textAttrs.styled;
    // Kept quirk (docs/quirks.md): the colour follows the flag toggled last;
    // the highlight shows nothing here.
    uint8_t style = anyStyleOn(styleState) ? styled : 0;
    int col = start;
    for (char c : line) {
        uint8_t b = uint8_t(c);
        if (b >= CODE_BOLD && b <= CODE_OUTLINE) {
            toggleStyle(styleState, b);
            bool on = (b == CODE_BOLD && styleState.bold) || (b == CODE_UNDERLINE && styleState.underline) ||
                      (b == CODE_SHADOW && styleState.shadow) || (b == CODE_OUTLINE && styleState.outline);
            style = on ? styled : 0;
            continue;
        }
        if (b == CODE_HIGHLIGHT) {
            toggleStyle(styleState, b);
            continue;
        }
        if (col >= minColumn && col <= maxColumn) screen::writeAt(row, col, uint8_t(page | style), std::string_view(&c, 1));
        ++col;
    }
}

}  // namespace qrx::ui
