// An article file through the shell's loader and reflow, from a file on
// drive C, in the text shell's rules; the first byte chooses whether a
// script block goes to the graphics script reader (as in the graphics
// shell) or is dropped (as in the text shell). The text pager then shows
// the pages forward and back: a page looks the same whichever page was
// on the screen before, and nothing is drawn beside the article window.
#include <algorithm>
#include <vector>

#include "fuzz_env.h"
#include "shell/core/shell_main.h"
#include "shell/menu/script_player.h"
#include "shell/reader/line_store.h"
#include "shell/reader/pager.h"
#include "shell/screen/text_screen.h"
#include "shell/ui/line_text.h"

namespace is = qrx::issue;
namespace rd = qrx::reader;
namespace sc = qrx::screen;

namespace {

constexpr int PAGES_SHOWN = 12;   // a page is drawn like the others: a dozen will do

// Rows 5 to 20 (the pages' lines), characters and attributes.
std::vector<uint8_t> pageCells() {
    std::vector<uint8_t> cells;
    for (int row = 5; row <= 20; ++row)
        for (int col = 1; col <= 80; ++col) {
            cells.push_back(sc::readChar(row, col));
            cells.push_back(sc::readAttr(row, col));
        }
    return cells;
}

// The same rows beside the window (columns 55 to 80).
bool besideUnchanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t row = 0; row < 16; ++row)
        for (size_t col = 55; col <= 80; ++col) {
            size_t i = (row * 80 + col - 1) * 2;
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::startTextShell();
    qrx::core::resetShell();
    qrx::menu::initScriptPlayer();   // no ISSUEIMG.QRX on the drive: no group is found
    uint8_t mode = fuzzenv::takeByte(data, size);
    fuzzenv::putFile("ARTICLE.TXT", data, size);

    rd::LoadRules rules;
    rules.textWidth = qrx::ui::LINE_WIDTH_CELLS;
    rules.measure = is::measureText;
    rules.scriptReader = (mode & 1) ? qrx::menu::readGraphicsScript : nullptr;
    rd::LineStore& st = rd::lineStore;
    {
        is::TextFileSource src("ARTICLE.TXT");
        if (!src.ok) fuzzenv::fail("the article cannot be opened");
        rd::loadArticleLines(st, src, rules);
    }

    fuzzenv::check(st.articleLineCount >= 0 && st.articleLineCount <= rd::LINE_STORE_LINES, "line count");
    fuzzenv::check(st.start[1] == 0, "first line not at the start");
    for (int n = 1; n <= st.articleLineCount; ++n)
        fuzzenv::check(st.start[n + 1] == st.start[n] + 1 + st.bytes[st.start[n]], "line table broken");
    fuzzenv::check(rd::storeBytesUsed(st) <= rd::LINE_STORE_BYTES, "store overrun");
    fuzzenv::check(st.lastPage == rd::lastPageFor(st.articleLineCount, st.pageLength), "last page");

    is::resetStyleState();
    for (int n = 1; n <= st.articleLineCount; ++n) {
        std::string_view line = rd::storedLine(st, n);
        is::StyleState saved = is::styleState;
        int width = is::measureText(line);
        is::styleState = saved;
        fuzzenv::check(width <= rules.textWidth, "a stored line is wider than the text");
    }

    rd::pagerOps->runTitleScreen();
    std::vector<uint8_t> before = pageCells();
    int last = std::min<int>(st.lastPage, PAGES_SHOWN - 1);
    std::vector<std::vector<uint8_t>> shown(size_t(last) + 1);
    for (int p = 0; p <= last; ++p) {
        rd::articlePage() = int16_t(p);
        rd::pagerOps->drawArticlePage();
        shown[size_t(p)] = pageCells();
        fuzzenv::check(besideUnchanged(before, shown[size_t(p)]), "a page drew beside the article window");
    }
    for (int p = last; p >= 0; --p) {
        rd::articlePage() = int16_t(p);
        rd::pagerOps->drawArticlePage();
        fuzzenv::check(pageCells() == shown[size_t(p)], "a page looks otherwise after another page");
    }
    is::resetStyleState();
    return 0;
}
