// The article pager: opens an entry's article, shows its pages and carries
// out the commands of the article screen (run, print, copy, help, back).
#pragma once
#include <cstdint>
#include <string_view>

#include "shell/screen/helpers.h"

namespace qrx::reader {

using screen::KeyCode;

struct PagerState {
    int16_t lastOpenedEntry = -1;   // entry whose article is in the line store
    int16_t openEntry = 0;          // entry of the article on the screen
    int16_t lastDrawnPage = -1;
    int16_t savedBanner1 = 7, savedBanner2 = 3;
};
extern PagerState pager;
void initPager();

// The page saved in the status file with the menu position.
int16_t& articlePage();

// Sets the line store's page length for the shell (16 lines of text).
void computePageLength();

// Opens the article of entry k. beforeTitle (may be null) runs after the
// "Reading" step, before the title screen. Returns R (low byte) for a run
// request, ESC when the reader left at the title screen, else 0.
KeyCode openArticle(int entry, void (*beforeTitle)());

// The page loop on the open article; R or 0.
KeyCode pageLoop(int entry);

// The text shell's article screen: the empty window with its title and
// page arrows, one page of lines, one display line.
KeyCode runTitleScreenText();
void drawArticlePageText();
// Lays out a display line from origin (the column of an unaligned line)
// within a text width of 49 cells, drawing only columns minColumn..maxColumn;
// continues the style state of the line before.
void drawLineText(int row, std::string_view line, int origin, int minColumn, int maxColumn);

// Lines of the article help box.
extern const std::string_view ARTICLE_HELP[18];

}  // namespace qrx::reader
