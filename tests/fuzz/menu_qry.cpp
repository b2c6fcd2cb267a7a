// MENU.QRY through the shell's reader, from a file on drive C, and the text
// menu laid out and walked over: the entry table must hold together
// whatever the file says.
#include <algorithm>

#include "fuzz_env.h"
#include "shell/issue/entry_table.h"

namespace is = qrx::issue;

namespace {

// Contents for a dozen top-level entries, one of them long.
const char OTHER[] =
    "Contents\r\nA\r\nThe first item, two lines of text that the menu wraps to its window.\r\n\r\n"
    "B\r\n\r\nC\r\nc\r\n\r\nD\r\nd\r\nd\r\nd\r\nd\r\nd\r\nd\r\nd\r\nd\r\n\r\nE\r\ne\r\n\r\n"
    "F\r\nf\r\n\r\nG\r\ng\r\n\r\nH\r\nh\r\n\r\nI\r\ni\r\n\r\nJ\r\nj\r\n\r\nK\r\nk\r\n\r\nL\r\nl\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    fuzzenv::putFile("MENU.QRY", data, size);
    static bool ready = false;
    if (!ready) {
        ready = true;
        fuzzenv::putFile("CONTENTS.QRY", OTHER);
    }
    fuzzenv::readAndShowMenu();

    const is::IssueMenu& m = is::current;
    fuzzenv::check(m.entryCount >= 0 && m.entryCount <= is::ENTRY_MAX, "entry count out of the table");
    fuzzenv::check(m.entryTable[0].command.view() == "VIDEZO", "the quit entry was overwritten");
    // A department without a Z item may end in one empty closing row after
    // the last entry, never past the table.
    for (int k = 1; k <= m.entryCount; ++k)
        fuzzenv::check(k + is::groupSize(k) <= std::min(m.entryCount + 1, is::ENTRY_MAX),
                       "a department runs past the last entry");
    // The main menu's lines: increasing entries inside the table.
    int count = is::topLevelCount(m), previous = 0;
    for (int j = 1; j <= count; ++j) {
        int k = is::topLevelEntry(j, m);
        fuzzenv::check(k > previous && k <= m.entryCount, "top-level entries out of order");
        previous = k;
    }
    fuzzenv::check(is::lastTopLevelEntry(m) == previous, "last top-level entry disagrees");
    fuzzenv::check(m.highestDisk >= 1 && m.highestDisk <= 9, "highest disk out of range");
    return 0;
}
