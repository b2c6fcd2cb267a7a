/*
 * Opens an article from the menu table and runs the loop that turns its pages and carries out
 * commands. Opening loads the file into the line store only when the entry differs from the last
 * one opened, then runs the shell's title screen and draws the buttons before the loop starts. The
 * page number lives in the disk status, and the shell's drawing goes through pagerOps, which must
 * be set first.
 */
#include "shell/reader/pager.h"

#include "shell/disk/disk_ops.h"
#include "shell/disk/status.h"
#include "shell/issue/entry_table.h"
#include "shell/reader/line_store.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/ui/box.h"
#include "shell/ui/buttons.h"
#include "shell/ui/help.h"

namespace qrx::reader {

using namespace ui;

PagerState pager;
const PagerOps* pagerOps = nullptr;

void initPager() { pager = PagerState{}; }

int16_t& articlePage() { return disk::status.articlePage; }

// The strings are split after \x12 because a hex escape takes in the hex digits that follow, and
// the A of "Any" or "Article" is one. The count of 18 is repeated in showArticleHelp.
const std::string_view ARTICLE_HELP[18] = {
    "\x12" "Article Help:",
    " ",
    "Arrows turn pages",
    " ",
    "R: Runs program",
    " ",
    "P: Print article",
    " ",
    "C: Copy program files to another disk",
    " ",
    "ESC / M: Return to menu",
    " ",
    "F1 / H:   Help",
    " ",
    "\x12" "Any item that is dimmed is",
    "\x12" "not available at that time.",
    " ",
    "\x12",
};

// Must run before an article is loaded: the stored lines hold style codes placed for their page
// ends, and a later change would leave those in mid-page.
void computePageLength() { lineStore.pageLength = pagerOps->pageLength(); }

namespace {

KeyCode showLines(std::initializer_list<std::string_view> lines, std::string_view answers) {
    return showMessage(STANDARD_STYLE, lines, answers);
}

void showArticleHelp() {
    MessageLine lines[18];
    for (int i = 0; i < 18; ++i) lines[i] = ARTICLE_HELP[i];
    showMessage(STANDARD_STYLE, lines, 18, ANSWER_ANY);
}

}  // namespace

KeyCode openArticle(int entry, void (*beforeTitle)()) {
    const issue::MenuEntry& e = issue::current.entryTable[entry];
    const bool reopening = entry == pager.lastOpenedEntry;
    // Comes before the load, which may read the new article's script pictures; releasing
    // afterwards would drop those.
    pagerOps->prepareArticle(reopening);
    if (!reopening) {
        articlePage() = 0;
        pager.lastOpenedEntry = int16_t(entry);
        MessageLine reading("Reading ");
        reading.append(e.title.view());
        reading.append(".");
        showMessage(STANDARD_STYLE, &reading, 1, ANSWER_NONE);
        loadArticle(e.fileName.c_str());
        restoreUnder();
        // A reopened article is not read again, so its banner colours are kept here to be put back
        // in the store.
        pager.savedBanner1 = lineStore.bannerColour1;
        pager.savedBanner2 = lineStore.bannerColour2;
    } else {
        lineStore.bannerColour1 = pager.savedBanner1;
        lineStore.bannerColour2 = pager.savedBanner2;
    }
    pager.openEntry = int16_t(entry);
    if (beforeTitle) beforeTitle();
    KeyCode key = pagerOps->runTitleScreen();
    setButtonStates(e.flags, false);
    buttonOps->drawButtons(1);
    buttonOps->drawPointer();
    // Only ESC leaves from the title screen; another key is used up there.
    if (key == screen::KEY_ESC) return screen::KEY_ESC;
    return pageLoop(entry);
}

KeyCode pageLoop(int entry) {
    const issue::MenuEntry& e = issue::current.entryTable[entry];
    issue::resetStyleState();
    // No valid page is -1, so the first pass always draws.
    pager.lastDrawnPage = -1;
    KeyCode result = 0;
    for (;;) {
        // A page saved in STATUS.QRY may be past the end of a changed article.
        int16_t& page = articlePage();
        if (page < 0 || page > lineStore.lastPage) page = 0;
        // Commands that leave the page number alone cause no redraw, so their boxes must restore
        // what they covered.
        if (page != pager.lastDrawnPage) {
            pagerOps->drawArticlePage();
            pager.lastDrawnPage = page;
        }
        showScreen();
        screen::mouseShow();
        KeyCode key = screen::upperKey(screen::waitInput());
        screen::mouseHide();
        uint8_t ch = screen::keyChar(key);
        if (key == screen::KEY_UP || key == screen::KEY_LEFT || key == screen::KEY_PGUP) {
            if (page > 0) --page;
            else errorBeep();
        } else if (key == screen::KEY_DOWN || key == screen::KEY_RIGHT || key == screen::KEY_PGDN) {
            if (page < lineStore.lastPage) ++page;
            else lowBeep();
        } else if (key == screen::KEY_HOME) {
            page = 0;
        } else if (key == screen::KEY_END) {
            page = lineStore.lastPage;
        } else if (key == screen::KEY_ALT_O) {
            ui::showAbout();
        } else if (ch == 'H' || key == screen::KEY_F1) {
            showArticleHelp();
        } else if (ch == 'C') {
            if (issue::isCopyable(entry)) disk::installOrCopy(e.title.c_str(), e.fileList.c_str(), entry);
        } else if (ch == 'P') {
            if (issue::isPrintable(entry)) disk::printArticle(e.fileName.c_str());
        } else if (ch == 'R') {
            if (!issue::isRunnable(entry)) continue;
            if (screen::adapterClass() == screen::ADAPTER_MONO && (e.flags & issue::FLAG_NEEDS_GRAPHICS)) {
                // The box gives its last line to the mouse button: keep the text above it.
                showLines({"This program requires a graphics adapter.", "\x12"}, ANSWER_ANY);
                continue;
            }
            result = key;
            break;
        } else if (ch == 'M' || key == screen::KEY_ESC) {
            // ESC here gives 0, while ESC at the title screen is returned by openArticle as it is.
            result = 0;
            break;
        }
    }
    // A last page shorter than the page length gets no closing codes, so drawing it can leave
    // styles on.
    issue::resetStyleState();
    return result;
}

}  // namespace qrx::reader
