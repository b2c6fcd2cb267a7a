// The directory scans: one mask's directory alone, or that directory and
// every directory below it, adding up the space three ways.
#pragma once
#include <cstdint>
#include <unordered_set>
#include <utility>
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
    // Folders held open, so a recursive scan goes down one step at a time
    // instead of walking every path from the drive's root again. Optional:
    // without them (or when one fails) the scan searches by path.
    bool (*openFolder)(void* ctx, const char* dirPath, pc::dos::Folder& dir) = nullptr;
    bool (*openSubfolder)(void* ctx, const pc::dos::Folder& parent, const char* name, pc::dos::Folder& dir) = nullptr;
    uint16_t (*findFirstIn)(void* ctx, const pc::dos::Folder& dir, const char* pattern, uint8_t attrMask,
                            pc::dos::FindData& f) = nullptr;
    void (*closeFolder)(void* ctx, pc::dos::Folder& dir) = nullptr;
};

// The longest search path the scan can write down. The DOS layer takes
// paths past DOS's 127 bytes, so the walk goes to the bottom; a directory
// whose path would not fit even this is counted and left out.
constexpr unsigned MAX_DOS_PATH = 255;

struct Scanner {
    Output* out = nullptr;
    DirOps ops;
    bool showFiles = true;
    bool wideListing = false;
    bool perDirReport = false;
    bool totalDirReport = false;
    uint32_t clusterSize = 0;
    RunTotals totals;
    // Host folders (device, inode) walked in this mask's scan: one reached
    // again by another name (a link) is not walked twice.
    struct IdHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& id) const {
            return size_t((id.first * 0x9E3779B97F4A7C15ull) ^ id.second);
        }
    };
    std::unordered_set<std::pair<uint64_t, uint64_t>, IdHash> walked;
    uint32_t tooDeep = 0;       // directories left out: their paths do not fit
    uint32_t unreadable = 0;    // directories that could not be searched
};

// Adds one entry's size to the run totals (and to a directory's).
void addToTotals(RunTotals& t, uint64_t size, uint32_t clusterSize);
void addToDirTotals(DirTotals& d, uint64_t size, uint32_t clusterSize);

// False when the output failed and the run must stop.
bool flatScan(Scanner& s, std::string_view mask);
bool recursiveScan(Scanner& s, std::string_view mask);

}  // namespace dirreport
