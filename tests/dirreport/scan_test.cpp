#include "dirreport/scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "capture.h"

using namespace dirreport;
using pc::dos::FindData;

namespace {

FindData item(const char* name, uint8_t attr, uint64_t size = 0) {
    FindData f;
    std::strncpy(f.name, name, 12);
    f.attr = attr;
    f.size = size;
    return f;
}

// DOS wildcard match of one name part ('*' ends it, '?' any one character).
bool partMatches(std::string_view pat, std::string_view name) {
    size_t i = 0;
    for (; i < pat.size(); ++i) {
        if (pat[i] == '*') return true;
        if (i >= name.size()) return pat[i] == '?';
        if (pat[i] != '?' && pat[i] != name[i]) return false;
    }
    return i == name.size();
}

bool nameMatches(std::string_view pat, std::string_view name) {
    auto split = [](std::string_view s, std::string_view& base, std::string_view& ext) {
        size_t dot = s.find('.');
        base = s.substr(0, dot);
        ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    };
    if (name == "." || name == "..") return pat == "*.*";
    std::string_view pb, pe, nb, ne;
    split(pat, pb, pe);
    split(name, nb, ne);
    return partMatches(pb, nb) && partMatches(pe, ne);
}

// A directory tree of the test's making: listing(dir) gives a directory's
// entries (without "." and ".."), or nothing for a directory that cannot be
// read. Counts the searches it was asked for.
struct FakeTree {
    std::function<std::optional<std::vector<FindData>>(const std::string& dir)> listing;
    std::vector<std::vector<FindData>> searches;
    std::vector<std::string> patterns;

    // With folders on, the scan may hold folders open; refused ones do not open.
    bool folders = false;
    std::vector<std::string> refused;
    std::vector<std::string> held;   // the folder of each id

    DirOps ops() {
        DirOps d;
        d.ctx = this;
        d.findFirst = [](void* c, const char* pattern, uint8_t attr, FindData& f) -> uint16_t {
            return search(static_cast<FakeTree*>(c), pattern, pattern, attr, f);
        };
        d.findNext = [](void* c, FindData& f) { return next(static_cast<FakeTree*>(c), f); };
        d.findClose = [](void* c, FindData& f) {
            if (f.search >= 0) static_cast<FakeTree*>(c)->searches[size_t(f.search)].clear();
        };
        if (!folders) return d;
        d.openFolder = [](void* c, const char* dir, pc::dos::Folder& h) {
            return hold(static_cast<FakeTree*>(c), dir, h);
        };
        d.openSubfolder = [](void* c, const pc::dos::Folder& parent, const char* name, pc::dos::Folder& h) {
            auto* t = static_cast<FakeTree*>(c);
            return hold(t, t->held.at(size_t(parent.id)) + name + "\\", h);
        };
        d.findFirstIn = [](void* c, const pc::dos::Folder& h, const char* pattern, uint8_t attr, FindData& f) {
            auto* t = static_cast<FakeTree*>(c);
            std::string full = t->held.at(size_t(h.id)) + pattern;
            return search(t, full, "held " + full, attr, f);
        };
        d.closeFolder = [](void* c, pc::dos::Folder& h) {
            static_cast<FakeTree*>(c)->held.at(size_t(h.id)) = "closed ";
            h.id = -1;
        };
        return d;
    }
    static bool hold(FakeTree* t, const std::string& dir, pc::dos::Folder& h) {
        if (std::find(t->refused.begin(), t->refused.end(), dir) != t->refused.end() || !t->listing(dir))
            return false;
        h.id = int32_t(t->held.size());
        t->held.push_back(dir);
        return true;
    }
    static uint16_t search(FakeTree* t, const std::string& p, const std::string& asked, uint8_t attr, FindData& f) {
        t->patterns.push_back(asked);
        size_t cut = p.rfind('\\');
        std::string dir = p.substr(0, cut + 1), pat = p.substr(cut + 1);
        auto entries = t->listing(dir);
        if (!entries) return pc::dos::ERR_ACCESS_DENIED;
        std::vector<FindData> found;
        if (dir.size() > 3) {
            found.push_back(item(".", pc::dos::ATTR_DIRECTORY));
            found.push_back(item("..", pc::dos::ATTR_DIRECTORY));
        }
        found.insert(found.end(), entries->begin(), entries->end());
        std::vector<FindData> hits;
        for (auto& e : found) {
            uint8_t special = e.attr & (pc::dos::ATTR_HIDDEN | pc::dos::ATTR_SYSTEM |
                                        pc::dos::ATTR_DIRECTORY | pc::dos::ATTR_VOLUME);
            if ((special & ~attr) == 0 && nameMatches(pat, e.name)) hits.push_back(e);
        }
        if (hits.empty()) return pc::dos::ERR_NO_MORE_FILES;
        std::reverse(hits.begin(), hits.end());
        t->searches.push_back(hits);
        f.search = int32_t(t->searches.size() - 1);
        return next(t, f);
    }
    static uint16_t next(FakeTree* t, FindData& f) {
        if (f.search < 0) return pc::dos::ERR_NO_MORE_FILES;
        auto& left = t->searches[size_t(f.search)];
        if (left.empty()) return pc::dos::ERR_NO_MORE_FILES;
        int32_t search = f.search;
        f = left.back();
        f.search = search;
        left.pop_back();
        return 0;
    }
};

Scanner scanner(Capture& cap, FakeTree& tree) {
    Scanner s;
    s.out = &cap.out;
    s.ops = tree.ops();
    s.clusterSize = 2048;
    return s;
}

}  // namespace

TEST(Scan, SpaceArithmetic) {
    struct { uint64_t size; uint32_t cluster; uint64_t occupied, fd, dd, hd; } cases[] = {
        {1, 2048, 2048, 2048, 1024, 512},
        {1024, 512, 1024, 2048, 1024, 1024},
        {1025, 1024, 2048, 2048, 2048, 1536},
        {0, 2048, 0, 0, 0, 0},
        {4097, 4096, 8192, 6144, 5120, 4608},    // a cluster no disk type names is still used
        {1000, 0, 1000, 2048, 1024, 1024},       // a drive that told no cluster size rounds nothing
        // Past 4 GB, where 32-bit sums wrapped.
        {(5ull << 30) + 1, 2048, (5ull << 30) + 2048, (5ull << 30) + 2048, (5ull << 30) + 1024,
         (5ull << 30) + 512},
    };
    for (auto& c : cases) {
        RunTotals t;
        addToTotals(t, c.size, c.cluster);
        DirTotals d;
        addToDirTotals(d, c.size, c.cluster);
        EXPECT_EQ(t.totalBytes, c.size);
        EXPECT_EQ(t.totalOccupied, c.occupied) << c.size;
        EXPECT_EQ(t.totalFd, c.fd) << c.size;
        EXPECT_EQ(t.totalDd, c.dd) << c.size;
        EXPECT_EQ(t.totalHd, c.hd) << c.size;
        EXPECT_EQ(d.dirOccupied, c.occupied) << c.size;
        EXPECT_EQ(d.dirFd + d.dirDd + d.dirHd, c.fd + c.dd + c.hd) << c.size;
    }
}

TEST(Scan, RecursivePatternAppliesAtEveryLevelDirectoryFirst) {
    FakeTree tree;
    tree.listing = [](const std::string& dir) -> std::optional<std::vector<FindData>> {
        if (dir == "X:\\")
            return std::vector<FindData>{item("FIXTURE", pc::dos::ATTR_VOLUME), item("A.COM", 0x20, 1),
                                         item("B.TXT", 0x20, 5), item("SUB", pc::dos::ATTR_DIRECTORY),
                                         item("ZED", pc::dos::ATTR_DIRECTORY)};
        if (dir == "X:\\SUB\\")
            return std::vector<FindData>{item("C.COM", 0x20, 1024), item("INNER", pc::dos::ATTR_DIRECTORY)};
        if (dir == "X:\\SUB\\INNER\\") return std::vector<FindData>{item("D.COM", 0x20, 0)};
        if (dir == "X:\\ZED\\") return std::vector<FindData>{item("E.TXT", 0x20, 3)};
        return std::nullopt;
    };
    Capture cap;
    Scanner s = scanner(cap, tree);
    s.showFiles = false;
    s.perDirReport = true;
    ASSERT_TRUE(recursiveScan(s, "X:\\*.COM"));
    std::vector<std::string> masks;
    for (auto& l : cap.lines())
        if (l.rfind("X:", 0) == 0) masks.push_back(l);
    EXPECT_EQ(masks, (std::vector<std::string>{"X:\\*.COM", "X:\\SUB\\*.COM", "X:\\SUB\\INNER\\*.COM"}));
    EXPECT_EQ(s.totals.fileCount, 3u);
    EXPECT_EQ(s.totals.totalBytes, 1025u);
    EXPECT_EQ(s.totals.totalOccupied, 4096u);
    // Every directory was walked, though ZED has no .COM file.
    EXPECT_NE(std::find(tree.patterns.begin(), tree.patterns.end(), "X:\\ZED\\*.*"), tree.patterns.end());
}

// Folders held open: the scan goes down from them, searching by path only
// for the mask itself and where a folder does not open, and reports the same.
TEST(Scan, HeldFoldersGiveTheSameReportAndPathsOnlyWhereTheyFail) {
    auto run = [](bool folders, std::vector<std::string>& patterns) {
        FakeTree tree;
        tree.folders = folders;
        tree.refused = {"X:\\SUB\\INNER\\"};
        tree.listing = [](const std::string& dir) -> std::optional<std::vector<FindData>> {
            if (dir == "X:\\")
                return std::vector<FindData>{item("A.COM", 0x20, 1), item("SUB", pc::dos::ATTR_DIRECTORY),
                                             item("ZED", pc::dos::ATTR_DIRECTORY)};
            if (dir == "X:\\SUB\\")
                return std::vector<FindData>{item("C.COM", 0x20, 1024), item("INNER", pc::dos::ATTR_DIRECTORY)};
            if (dir == "X:\\SUB\\INNER\\") return std::vector<FindData>{item("D.COM", 0x20, 7)};
            if (dir == "X:\\ZED\\") return std::vector<FindData>{item("E.COM", 0x20, 3)};
            return std::nullopt;
        };
        Capture cap;
        Scanner s = scanner(cap, tree);
        s.perDirReport = true;
        EXPECT_TRUE(recursiveScan(s, "X:\\*.COM"));
        EXPECT_EQ(s.totals.fileCount, 4u);
        patterns = tree.patterns;
        for (auto& h : tree.held) EXPECT_EQ(h, "closed ");   // every folder let go
        return cap.lines();
    };
    std::vector<std::string> byPath, byFolder;
    EXPECT_EQ(run(true, byFolder), run(false, byPath));
    EXPECT_EQ(byFolder, (std::vector<std::string>{
                            "X:\\*.COM", "held X:\\*.*", "held X:\\SUB\\*.COM", "held X:\\SUB\\*.*",
                            "X:\\SUB\\INNER\\*.COM", "X:\\SUB\\INNER\\*.*", "held X:\\ZED\\*.COM",
                            "held X:\\ZED\\*.*"}));
}

TEST(Scan, WideRowOfADirectoryWithoutFilesIsEnded) {
    FakeTree tree;
    tree.listing = [](const std::string& dir) -> std::optional<std::vector<FindData>> {
        if (dir == "X:\\") return std::vector<FindData>{item("ONLY", pc::dos::ATTR_DIRECTORY)};
        if (dir == "X:\\ONLY\\") return std::vector<FindData>{item("A.TXT", 0x20, 5)};
        return std::nullopt;
    };
    Capture cap;
    Scanner s = scanner(cap, tree);
    s.wideListing = true;
    ASSERT_TRUE(recursiveScan(s, "X:\\*.*"));
    EXPECT_EQ(cap.lines(), (std::vector<std::string>{"X:\\*.*", "  ONLY           ", "X:\\ONLY\\*.*",
                                                     "  A.TXT          ", ""}));
}

TEST(Scan, ATreeDeeperThanAnyPathIsWalkedAsFarAsPathsGoAndTheRestCounted) {
    // Each directory holds itself again, and the search cannot tell (no
    // host identity): the walk goes on while the path can be written.
    FakeTree tree;
    tree.listing = [](const std::string&) -> std::optional<std::vector<FindData>> {
        return std::vector<FindData>{item("F.TXT", 0x20, 10), item("LOOP", pc::dos::ATTR_DIRECTORY)};
    };
    Capture cap;
    Scanner s = scanner(cap, tree);
    s.showFiles = false;
    ASSERT_TRUE(recursiveScan(s, "X:\\*.*"));
    for (auto& p : tree.patterns) EXPECT_LE(p.size(), MAX_DOS_PATH) << p;
    // X:\ + 49 levels of "LOOP\" + "*.*" is the deepest that fits 255.
    EXPECT_EQ(s.totals.fileCount, 50u);
    EXPECT_EQ(s.tooDeep, 1u);
}

// Two names of one host folder (links side by side, a fan of them): the
// folder is walked once, under the first name.
TEST(Scan, AFolderReachedByTwoNamesIsWalkedOnce) {
    FakeTree tree;
    auto dir = [](const char* name, uint64_t ino) {
        FindData f = item(name, pc::dos::ATTR_DIRECTORY);
        f.hostDev = 1;
        f.hostIno = ino;
        return f;
    };
    tree.listing = [&](const std::string& d) -> std::optional<std::vector<FindData>> {
        if (d == "X:\\") return std::vector<FindData>{dir("A", 10), dir("B", 10), dir("C", 11)};
        if (d == "X:\\A\\") return std::vector<FindData>{item("F.TXT", 0x20, 1), dir("NEXT", 11)};
        if (d == "X:\\A\\NEXT\\" || d == "X:\\C\\") return std::vector<FindData>{item("G.TXT", 0x20, 2)};
        return std::nullopt;
    };
    Capture cap;
    Scanner s = scanner(cap, tree);
    s.showFiles = false;
    ASSERT_TRUE(recursiveScan(s, "X:\\*.*"));
    EXPECT_EQ(s.totals.fileCount, 2u);
    EXPECT_EQ(s.totals.totalBytes, 3u);
    EXPECT_EQ(s.unreadable, 0u);
}

TEST(Scan, UnreadableDirectoryAddsNothingAndStopsNothing) {
    FakeTree tree;
    tree.listing = [](const std::string& dir) -> std::optional<std::vector<FindData>> {
        if (dir == "X:\\")
            return std::vector<FindData>{item("LOCKED", pc::dos::ATTR_DIRECTORY), item("OPEN", pc::dos::ATTR_DIRECTORY)};
        if (dir == "X:\\OPEN\\") return std::vector<FindData>{item("F.TXT", 0x20, 100)};
        return std::nullopt;   // LOCKED
    };
    Capture cap;
    Scanner s = scanner(cap, tree);
    ASSERT_TRUE(recursiveScan(s, "X:\\*.*"));
    EXPECT_EQ(s.totals.fileCount, 1u);
    EXPECT_EQ(s.totals.totalBytes, 100u);
    EXPECT_EQ(s.unreadable, 1u);   // told of once the report is done
    auto lines = cap.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "X:\\OPEN\\*.*"), 1);
    for (auto& l : lines) EXPECT_EQ(l.find("LOCKED\\"), std::string::npos) << l;

    // A flat scan of a directory that cannot be read writes nothing at all.
    Capture flat;
    Scanner f = scanner(flat, tree);
    ASSERT_TRUE(flatScan(f, "X:\\LOCKED\\*.*"));
    EXPECT_EQ(flat.bytes, "");
}

TEST(Scan, StopsAtTheFirstFailedWrite) {
    FakeTree tree;
    tree.listing = [](const std::string& dir) -> std::optional<std::vector<FindData>> {
        std::vector<FindData> v{item("F1.TXT", 0x20, 1), item("F2.TXT", 0x20, 2)};
        if (dir.size() < 12) v.push_back(item("D", pc::dos::ATTR_DIRECTORY));
        return v;
    };
    Capture cap;
    cap.failAfterWrites = 3;   // the mask line, then the first file line fails at its line end
    Scanner s = scanner(cap, tree);
    EXPECT_FALSE(recursiveScan(s, "X:\\*.*"));
    EXPECT_TRUE(cap.out.failed);
    EXPECT_EQ(tree.patterns.size(), 1u);   // no directory searched after the failure
    EXPECT_EQ(cap.writes, 3);

    Capture flatCap;
    flatCap.failAfterWrites = 0;
    Scanner f = scanner(flatCap, tree);
    EXPECT_FALSE(flatScan(f, "X:\\*.*"));
    EXPECT_EQ(flatCap.writes, 0);
}
