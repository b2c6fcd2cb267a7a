// The text shell's article screen and the cell layout of display lines.
#include <string>

#include "shell/reader/article_format.h"
#include "shell/reader/box.h"
#include "shell/reader/line_store.h"
#include "shell/reader/pager.h"
#include "shell/screen/helpers.h"
#include "shell/screen/text_screen.h"

namespace qrx::reader {

namespace {

constexpr int WINDOW_LEFT = 2, WINDOW_RIGHT = 54;
constexpr int TEXT_COLUMN = 4;
constexpr int LINE_WIDTH = 49;
constexpr int DRAWN_BYTES = 79;   // of a longer line only this much is laid out

int bottomRow() { return lineStore.pageLength + 6; }

}  // namespace

void drawLineText(int row, std::string_view line, int origin, int minColumn, int maxColumn) {
    if (line.size() > DRAWN_BYTES) line = line.substr(0, DRAWN_BYTES);
    int start = origin;
    if (!line.empty() && uint8_t(line[0]) >= CODE_CENTRE && uint8_t(line[0]) <= CODE_MIDDLE) {
        uint8_t align = uint8_t(line[0]);
        line.remove_prefix(1);
        StyleState saved = styleState;
        int w = measure(line);
        styleState = saved;
        if (align == CODE_CENTRE) start = origin + (LINE_WIDTH - w) / 2;
        else if (align == CODE_RIGHT) start = origin + LINE_WIDTH - w;
        else start = origin + 24;
    }
    const uint8_t page = textAttrs.articleText, styled = textAttrs.styled;
    // The colour follows the flag toggled last; the highlight shows nothing here.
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

KeyCode runTitleScreenText() {
    const uint8_t page = textAttrs.articleText;
    screen::fillRect(4, WINDOW_LEFT, lineStore.pageLength + 3, WINDOW_RIGHT - WINDOW_LEFT + 1, page, ' ');
    screen::fillRect(3, 6, 1, 44, textAttrs.titleBar, ' ');
    screen::writeCentred(3, 4, 53, screen::KEEP_ATTR, lineStore.title.view());
    screen::writeAt(bottomRow(), 18, page, "\x1b" "Back");
    screen::writeAt(bottomRow(), 30, page, "Forward\x1a");
    // No key is taken here: what the reader typed ahead reaches the pages.
    return 0;
}

void drawArticlePageText() {
    const uint8_t page = textAttrs.articleText;
    int16_t len = lineStore.pageLength;
    screen::fillRect(5, TEXT_COLUMN, len, LINE_WIDTH, page, ' ');
    // Each page starts with the styles off; a page end closes what is open.
    resetStyleState();
    int first = articlePage() * len;
    for (int i = 1; i <= len && first + i <= lineStore.articleLineCount; ++i)
        drawLineText(4 + i, storedLine(lineStore, first + i), TEXT_COLUMN, WINDOW_LEFT, WINDOW_RIGHT);
    std::string indicator = " " + std::string(screen::intToText(int16_t(articlePage() + 1)).view()) + "/" +
                            std::string(screen::intToText(int16_t(lineStore.lastPage + 1)).view()) + " ";
    screen::fillRect(bottomRow(), 23, 1, 7, page, ' ');
    screen::writeCentred(bottomRow(), 4, 49, page, indicator);
    showScreen();
}

}  // namespace qrx::reader
