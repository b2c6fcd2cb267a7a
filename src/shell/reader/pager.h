// The article pager: opens an entry's article, shows its pages and carries
// out the commands of the article screen (run, print, copy, help, back).
#pragma once
#include <cstdint>
#include <string_view>

#include "shell/screen/helpers.h"
#include "shell/screen/ops_table.h"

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

// The article screen, one set per shell (pager_text.cpp, pager_pixels.cpp).
struct PagerOps {
    // The title screen (graphics) or the empty article window (text); the
    // key that ended it, 0 when none was taken.
    screen::Slot<KeyCode()> runTitleScreen;
    // The current page and its indicator, shown at once.
    screen::Slot<void()> drawArticlePage;
    // Lines on a page: 16 in text, from the body font in graphics.
    screen::Slot<int16_t()> pageLength;
    // Before an article is loaded (reopening false) or shown again without
    // loading (true): the graphics shell lets the last article's pictures
    // go, or puts the reopened one's animations back to play again.
    screen::Slot<void(bool reopening)> prepareArticle;
};
// The set in use; null until a set is put in.
extern const PagerOps* pagerOps;

// Sets the line store's page length for the shell.
void computePageLength();

// Opens the article of entry k. beforeTitle (may be null) runs after the
// "Reading" step, before the title screen. Returns R (low byte) for a run
// request, ESC when the reader left at the title screen, else 0.
KeyCode openArticle(int entry, void (*beforeTitle)());

// The page loop on the open article; R or 0.
KeyCode pageLoop(int entry);

// Lines of the article help box.
extern const std::string_view ARTICLE_HELP[18];

}  // namespace qrx::reader
