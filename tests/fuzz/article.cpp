// An article file through the shell's loader and reflow, from a file on
// drive C, in the text shell's rules; the first byte chooses whether a
// script block goes to the graphics script reader (as in the graphics
// shell) or is dropped (as in the text shell). Every display line is then
// laid out in the text shell's cells.
#include "fuzz_env.h"
#include "shell/menu/script_player.h"
#include "shell/reader/line_store.h"
#include "shell/ui/line_text.h"

namespace is = qrx::issue;
namespace rd = qrx::reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    static bool ready = false;
    if (!ready) {
        ready = true;
        qrx::menu::initScriptPlayer();   // no ISSUEIMG.QRX on the drive: no group is found
    }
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
        qrx::ui::drawLineText(5 + (n - 1) % st.pageLength, line, 4, 4, 52);
    }
    is::resetStyleState();
    return 0;
}
