// MENU.QRY through the shell's reader, from a file on drive C: the entry
// table must hold together whatever the file says.
#include "fuzz_env.h"
#include "shell/issue/entry_table.h"

namespace is = qrx::issue;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    fuzzenv::putFile("MENU.QRY", data, size);
    is::resetStyleState();
    is::readIssueMenu(is::measureText, 49);

    const is::IssueMenu& m = is::current;
    fuzzenv::check(m.entryCount >= 0 && m.entryCount <= is::ENTRY_MAX, "entry count out of the table");
    fuzzenv::check(m.entryTable[0].command.view() == "VIDEZO", "the quit entry was overwritten");
    for (int k = 1; k <= m.entryCount; ++k)
        fuzzenv::check(k + is::groupSize(k) <= m.entryCount, "a department runs past the last entry");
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
