// CONTENTS.QRY through the shell's reader, from a file on drive C, and the
// text menu laid out with it for a menu of a dozen top-level entries: items
// and lines stay inside their tables, each stored line starts with the
// right-aligned code.
#include "fuzz_env.h"
#include "shell/issue/entry_table.h"

namespace is = qrx::issue;

namespace {

const char OTHER[] =
    "h\r\nh\r\n1S:DEPARTMENTS\r\n1R:Item,A.TXT\r\n1Z:Close\r\n1:Two,B.TXT\r\n2S:Three\r\n2:x,C.TXT\r\n"
    "2:y,C.TXT\r\n2Z:Close\r\n1:4,A.TXT\r\n1:5,A.TXT\r\n1:6,A.TXT\r\n1:7,A.TXT\r\n1:8,A.TXT\r\n1:9,A.TXT\r\n"
    "1:10,A.TXT\r\n1:11,A.TXT\r\n1S:Twelve\r\n1:Last,A.TXT\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    fuzzenv::putFile("CONTENTS.QRY", data, size);
    static bool ready = false;
    if (!ready) {
        ready = true;
        fuzzenv::putFile("MENU.QRY", OTHER);
    }
    fuzzenv::readAndShowMenu();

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
