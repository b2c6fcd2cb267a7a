// CONTENTS.QRY through the shell's reader, from a file on drive C: items
// and lines stay inside their tables, each stored line starts with the
// right-aligned code.
#include "fuzz_env.h"
#include "shell/issue/entry_table.h"

namespace is = qrx::issue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    fuzzenv::putFile("CONTENTS.QRY", data, size);
    is::resetStyleState();
    is::readIssueMenu(is::measureText, 49);

    const is::IssueMenu& m = is::current;
    fuzzenv::check(m.contentsItemCount >= 0 && m.contentsItemCount <= is::CONTENTS_ITEM_MAX, "item count");
    fuzzenv::check(m.contentsLineCount >= 0 && m.contentsLineCount <= is::CONTENTS_LINE_MAX, "line count");
    for (int i = 1; i <= m.contentsItemCount; ++i) {
        const is::ContentsItem& it = m.contentsItems[i];
        fuzzenv::check(it.first >= 1 && it.last >= it.first - 1, "item bounds");
        fuzzenv::check(it.last <= m.contentsLineCount, "an item ends past the stored lines");
    }
    for (int l = 1; l <= m.contentsLineCount; ++l)
        fuzzenv::check(m.contentsLines[l].len >= 1 && m.contentsLines[l].data[0] == '\x0f', "line without its code");
    return 0;
}
