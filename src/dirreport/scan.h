// The directory scans: one mask's directory alone, or that directory and
// every directory below it, adding up the space three ways.
#pragma once
#include <cstdint>
#include <string_view>

#include "dirreport/output.h"
#include "dirreport/space.h"
#include "pc/dos.h"

namespace dirreport {

// The file search the scans use; the program fills it with the DOS calls.
struct DirOps {
    void* ctx = nullptr;
    uint16_t (*findFirst)(void* ctx, const char* pattern, uint8_t attrMask, pc::dos::FindData& f) = nullptr;
    uint16_t (*findNext)(void* ctx, pc::dos::FindData& f) = nullptr;
    void (*findClose)(void* ctx, pc::dos::FindData& f) = nullptr;
};

// A DOS path never grows past this; deeper directories are not walked, which
// also bounds a walk the host's links could otherwise make endless.
constexpr unsigned MAX_DOS_PATH = 127;

struct Scanner {
    Output* out = nullptr;
    DirOps ops;
    bool showFiles = true;
    bool wideListing = false;
    bool perDirReport = false;
    bool totalDirReport = false;
    uint32_t clusterSize = 0;
    RunTotals totals;
};

// Adds one entry's size to the run totals (and to a directory's).
void addToTotals(RunTotals& t, uint64_t size, uint32_t clusterSize);
void addToDirTotals(DirTotals& d, uint64_t size, uint32_t clusterSize);

// False when the output failed and the run must stop.
bool flatScan(Scanner& s, std::string_view mask);
bool recursiveScan(Scanner& s, std::string_view mask);

}  // namespace dirreport
