#include "dirreport/scan.h"

#include <cstring>
#include <vector>

#include "dirreport/lines.h"

namespace dirreport {

namespace {

using pc::dos::FindData;
using Path = pc::String255;
using Name = pc::PString<12>;

constexpr uint8_t FILES_ONLY = pc::dos::ATTR_READONLY | pc::dos::ATTR_HIDDEN | pc::dos::ATTR_SYSTEM |
                               pc::dos::ATTR_ARCHIVE;
constexpr uint8_t WITH_DIRECTORIES = FILES_ONLY | pc::dos::ATTR_DIRECTORY;
constexpr uint8_t IS_DIR_OR_LABEL = pc::dos::ATTR_DIRECTORY | pc::dos::ATTR_VOLUME;

bool isFile(const FindData& f) { return (f.attr & IS_DIR_OR_LABEL) == 0; }

// Starts a search (in the folder held, when there is one, else by its
// path) and steps over "." and "..", which a subdirectory's "*.*" always
// begins with.
uint16_t firstEntry(const DirOps& ops, const pc::dos::Folder* in, const char* pattern, const char* filePattern,
                    uint8_t attr, FindData& f) {
    uint16_t rc = in ? ops.findFirstIn(ops.ctx, *in, filePattern, attr, f) : ops.findFirst(ops.ctx, pattern, attr, f);
    if (rc == 0 && std::strcmp(f.name, ".") == 0) {
        rc = ops.findNext(ops.ctx, f);
        if (rc == 0 && std::strcmp(f.name, "..") == 0) rc = ops.findNext(ops.ctx, f);
    }
    return rc;
}

bool writeEntry(Scanner& s, const FindData& f) {
    if (s.wideListing) return wideEntry(*s.out, f.name);
    return printLine(*s.out, fileLine(f, s.clusterSize));
}

}  // namespace

void addToTotals(RunTotals& t, uint64_t size, uint32_t clusterSize) {
    t.totalBytes += size;
    if (size > 0) {
        t.totalOccupied += roundUp(size, clusterSize);
        t.totalFd += roundUp(size, FD_UNIT);
        t.totalDd += roundUp(size, DD_UNIT);
        t.totalHd += roundUp(size, HD_UNIT);
    }
}

void addToDirTotals(DirTotals& d, uint64_t size, uint32_t clusterSize) {
    d.dirBytes += size;
    if (size > 0) {
        d.dirOccupied += roundUp(size, clusterSize);
        d.dirFd += roundUp(size, FD_UNIT);
        d.dirDd += roundUp(size, DD_UNIT);
        d.dirHd += roundUp(size, HD_UNIT);
    }
}

bool flatScan(Scanner& s, std::string_view mask) {
    Output& out = *s.out;
    Path pattern(mask);
    FindData f;
    bool headed = false;
    for (uint16_t rc = s.ops.findFirst(s.ops.ctx, pattern.c_str(), FILES_ONLY, f); rc == 0;
         rc = s.ops.findNext(s.ops.ctx, f)) {
        if (s.showFiles) {
            if (!headed) {
                headed = true;
                if (!printLine(out, "") || !printLine(out, mask) ||
                    (!s.wideListing && !printLine(out, COLUMN_HEADING)))
                    break;
            }
            if (isFile(f) && !writeEntry(s, f)) break;
        }
        addToTotals(s.totals, f.size, s.clusterSize);
        if (isFile(f)) ++s.totals.fileCount;
    }
    s.ops.findClose(s.ops.ctx, f);
    if (!out.failed && s.wideListing && s.showFiles) printLine(out, "");
    return !out.failed;
}

namespace {

struct Subdir {
    Name name;
    uint64_t dev = 0, ino = 0;
};

Subdir subdirOf(const FindData& f) {
    Subdir d;
    d.name = f.name;
    d.dev = f.hostDev;
    d.ino = f.hostIno;
    return d;
}

// A folder held open for as long as the scan is in it.
struct HeldFolder {
    const DirOps& ops;
    pc::dos::Folder dir;
    bool held = false;
    explicit HeldFolder(const DirOps& o) : ops(o) {}
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    ~HeldFolder() {
        if (held) ops.closeFolder(ops.ctx, dir);
    }
    const pc::dos::Folder* get() const { return held ? &dir : nullptr; }
};

bool holdsFolders(const DirOps& ops) {
    return ops.openFolder && ops.openSubfolder && ops.findFirstIn && ops.closeFolder;
}

// One directory of a recursive scan (top: the mask's own, which may well
// not be there, and is searched by its path) and then the directories
// below it. here: the directory held open, when it is.
bool scanBelow(Scanner& s, std::string_view mask, bool top, const pc::dos::Folder* here) {
    Output& out = *s.out;
    // The directory part ends in its last backslash; a mask that never
    // expanded ("Q:FOO" on a missing drive) keeps at least its drive.
    size_t cut = mask.rfind('\\');
    if (cut == std::string_view::npos) cut = mask.find(':');
    std::string_view dirPart = mask.substr(0, cut == std::string_view::npos ? 0 : cut + 1);
    std::string_view filePattern = mask.substr(dirPart.size());
    Path pattern(mask);
    DirTotals d;
    bool maskWritten = false;
    // With "*.*" the first search meets every subdirectory already, in the
    // order the second would give them: keep their names and search once.
    bool everyName = filePattern == "*.*";
    std::vector<Subdir> subdirs;

    FindData f;
    Path fileOnly(filePattern);
    uint16_t rc = firstEntry(s.ops, top ? nullptr : here, pattern.c_str(), fileOnly.c_str(), pc::dos::ATTR_ALL, f);
    // A directory met in the walk that cannot be searched is told of at the end.
    if (!top && rc != 0 && rc != pc::dos::ERR_NO_MORE_FILES && rc != pc::dos::ERR_FILE_NOT_FOUND) ++s.unreadable;
    for (; rc == 0; rc = s.ops.findNext(s.ops.ctx, f)) {
        if (everyName && (f.attr & IS_DIR_OR_LABEL) == pc::dos::ATTR_DIRECTORY) subdirs.push_back(subdirOf(f));
        bool listed = (f.attr & IS_DIR_OR_LABEL) != IS_DIR_OR_LABEL;
        if (listed && (s.showFiles || s.perDirReport) && !maskWritten) {
            maskWritten = true;
            if (!printLine(out, mask)) break;
        }
        if (listed && s.showFiles && !writeEntry(s, f)) break;
        addToTotals(s.totals, f.size, s.clusterSize);
        addToDirTotals(d, f.size, s.clusterSize);
        if (isFile(f)) {
            ++s.totals.fileCount;
            ++d.dirCount;
        }
    }
    s.ops.findClose(s.ops.ctx, f);
    if (out.failed) return false;

    // A directory that holds only directories leaves its row of wide names
    // open; end it, or the next directory's mask line would run on after it.
    if (d.dirCount == 0 && s.wideListing && s.showFiles && out.column != 1 && !printLine(out, ""))
        return false;
    if (d.dirCount > 0) {
        if (s.totalDirReport && !writeDirLine(out, mask, d)) return false;
        if (s.perDirReport && !writePerDirReport(out, d, s.showFiles || s.wideListing)) return false;
        if (s.wideListing && s.showFiles && !printLine(out, "")) return false;
        if ((s.showFiles || s.perDirReport) && !printLine(out, "")) return false;
    }

    auto descend = [&](const Subdir& d) {
        // A folder two names lead to is walked under the first (an
        // identity of 0 is one the search could not tell).
        if ((d.dev || d.ino) && !s.walked.insert({d.dev, d.ino}).second) return true;
        if (dirPart.size() + d.name.size() + 1 + filePattern.size() > MAX_DOS_PATH) {
            ++s.tooDeep;
            return true;
        }
        Path sub(dirPart);
        sub += d.name.view();
        sub += '\\';
        sub += filePattern;
        HeldFolder below(s.ops);
        below.held = here && s.ops.openSubfolder(s.ops.ctx, *here, d.name.c_str(), below.dir);
        return scanBelow(s, sub, false, below.get());
    };
    if (everyName) {
        for (const Subdir& d : subdirs)
            if (!descend(d)) return false;
        return true;
    }
    Path all(dirPart);
    all += "*.*";
    for (uint16_t r2 = firstEntry(s.ops, here, all.c_str(), "*.*", WITH_DIRECTORIES, f); r2 == 0;
         r2 = s.ops.findNext(s.ops.ctx, f)) {
        if ((f.attr & pc::dos::ATTR_DIRECTORY) && !descend(subdirOf(f))) break;
    }
    s.ops.findClose(s.ops.ctx, f);
    return !out.failed;
}

}  // namespace

bool recursiveScan(Scanner& s, std::string_view mask) {
    s.walked.clear();
    HeldFolder top(s.ops);
    if (holdsFolders(s.ops)) {
        size_t cut = mask.rfind('\\');
        if (cut == std::string_view::npos) cut = mask.find(':');
        Path dirPart(mask.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
        top.held = s.ops.openFolder(s.ops.ctx, dirPart.c_str(), top.dir);
    }
    return scanBelow(s, mask, true, top.get());
}

}  // namespace dirreport
