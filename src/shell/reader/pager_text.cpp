// The text shell's article screen: the window, its title bar, the page
// arrows and one page of display lines.
#include "shell/reader/pager_text.h"

#include <string>

#include "shell/issue/article_format.h"
#include "shell/reader/line_store.h"
#include "shell/screen/helpers.h"
#include "shell/screen/text_screen.h"
#include "shell/ui/box.h"
#include "shell/ui/line_text.h"

namespace qrx::reader {

using ui::textAttrs;

namespace {

constexpr int WINDOW_LEFT = 2, WINDOW_RIGHT = 54;
constexpr int TEXT_COLUMN = 4;
constexpr int LINE_WIDTH = ui::LINE_WIDTH_CELLS;

int bottomRow() { return lineStore.pageLength + 6; }

void drawPageArrows(uint8_t attr) {
    screen::writeAt(bottomRow(), 18, attr, "\x1b" "Back");
    screen::writeAt(bottomRow(), 30, attr, "Forward\x1a");
}

KeyCode runTitleScreenText() {
    const uint8_t page = textAttrs.articleText;
    screen::fillRect(4, WINDOW_LEFT, lineStore.pageLength + 3, WINDOW_RIGHT - WINDOW_LEFT + 1, page, ' ');
    screen::fillRect(3, 6, 1, 44, textAttrs.titleBar, ' ');
    screen::writeCentred(3, 4, 53, screen::KEEP_ATTR, lineStore.title.view());
    drawPageArrows(page);
    // No key is taken here: what the reader typed ahead reaches the pages.
    return 0;
}

void drawArticlePageText() {
    const uint8_t page = textAttrs.articleText;
    int16_t len = lineStore.pageLength;
    // A line of bytes the measure takes as zero wide (tabs, control bytes)
    // is drawn past the text area, up to the window's edge: clear all of it.
    screen::fillRect(5, WINDOW_LEFT, len, WINDOW_RIGHT - WINDOW_LEFT + 1, page, ' ');
    // Each page starts with the styles off; a page end closes what is open.
    issue::resetStyleState();
    int first = articlePage() * len;
    for (int i = 1; i <= len && first + i <= lineStore.articleLineCount; ++i)
        ui::drawLineText(4 + i, storedLine(lineStore, first + i), TEXT_COLUMN, WINDOW_LEFT, WINDOW_RIGHT);
    std::string indicator = " " + std::string(screen::intToText(int16_t(articlePage() + 1)).view()) + "/" +
                            std::string(screen::intToText(int16_t(lineStore.lastPage + 1)).view()) + " ";
    screen::fillRect(bottomRow(), 23, 1, 7, page, ' ');
    screen::writeCentred(bottomRow(), 4, 49, page, indicator);
    // Past 99 pages the indicator reaches into the labels: they win
    // (docs/quirks.md).
    drawPageArrows(page);
    ui::showScreen();
}

int16_t pageLengthText() { return TEXT_PAGE_LENGTH; }

// The text shell has no pictures to keep or let go.
void prepareArticleText(bool) {}

}  // namespace

constinit const PagerOps PAGER_TEXT{
    .runTitleScreen = &runTitleScreenText,
    .drawArticlePage = &drawArticlePageText,
    .pageLength = &pageLengthText,
    .prepareArticle = &prepareArticleText,
};

}  // namespace qrx::reader
