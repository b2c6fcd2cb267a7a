// Find first / find next: order, attribute masks, wildcards, the volume
// label entry, links, and the release of searches.
#include "dos_fixture.h"

using namespace pc::dos;
using dostest::findAll;
using dostest::join;

namespace {

struct FindTree : ::testing::Test {
    dostest::Tree t;
    void SetUp() override {
        t.file("b.txt", "12345");
        t.file("A.TXT");
        t.file("noext");
        t.file(".hidden");
        t.file("ro.dat", "x");
        ::chmod(t.path("ro.dat").c_str(), 0444);
        t.dir("sub");
        t.file("sub/inner.txt", "in");
        std::string drives = "C=" + t.tmp.path + ",label=Pellavon12";
        ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    }
};

}  // namespace

TEST_F(FindTree, PatternsAndMasks) {
    struct Case {
        const char* pattern;
        uint8_t attr;
        const char* want;
    } cases[] = {
        {"*.*", 0, "A.TXT B.TXT NOEXT RO.DAT"},                       // normal files, read-only too
        {"*.*", ATTR_DIRECTORY, "A.TXT B.TXT NOEXT RO.DAT SUB"},
        {"*.*", ATTR_HIDDEN, "A.TXT B.TXT HIDDEN~1 NOEXT RO.DAT"},
        {"*.*", ATTR_READONLY | ATTR_HIDDEN | ATTR_SYSTEM | ATTR_ARCHIVE, "A.TXT B.TXT HIDDEN~1 NOEXT RO.DAT"},
        {"*.*", ATTR_ALL, "PELLAVON.12 A.TXT B.TXT HIDDEN~1 NOEXT RO.DAT SUB"},
        {"*.*", ATTR_VOLUME, "PELLAVON.12"},                        // only the label
        {"*.TXT", ATTR_ALL, "A.TXT B.TXT"},
        {"?.*", 0, "A.TXT B.TXT"},
        {"*", ATTR_DIRECTORY, "NOEXT SUB"},                          // no extension
        {"sub\\*.*", ATTR_DIRECTORY, ". .. INNER.TXT"},              // "." and ".." below the root
        {"sub\\*.*", ATTR_ALL, ". .. INNER.TXT"},                    // no label below the root
        {"SUB\\*.TXT", 0, "INNER.TXT"},
        {"b.txt", 0, "B.TXT"},
    };
    for (auto& c : cases) EXPECT_EQ(join(findAll(c.pattern, c.attr)), c.want) << c.pattern << " " << int(c.attr);
}

TEST_F(FindTree, EntryFieldsAndErrors) {
    FindData f;
    ASSERT_EQ(findFirst("C:\\*.*", ATTR_ALL, f), 0);
    EXPECT_STREQ(f.name, "PELLAVON.12");
    EXPECT_EQ(f.attr, ATTR_VOLUME);
    findClose(f);
    ASSERT_EQ(findFirst("RO.DAT", 0, f), 0);
    EXPECT_EQ(f.attr, ATTR_READONLY | ATTR_ARCHIVE);
    EXPECT_EQ(f.size, 1u);
    EXPECT_GE((f.date >> 9) + 1980, 2024);   // made just now, local time
    EXPECT_EQ(f.search, -1);   // nothing more matches: released at once
    EXPECT_EQ(findNext(f), ERR_NO_MORE_FILES);
    ASSERT_EQ(findFirst("SUB", ATTR_DIRECTORY, f), 0);
    EXPECT_EQ(f.attr, ATTR_DIRECTORY);
    EXPECT_EQ(f.size, 0u);
    uint16_t err = 0;
    findAll("C:\\NODIR\\*.*", ATTR_ALL, &err);
    EXPECT_EQ(err, ERR_PATH_NOT_FOUND);
    findAll("*.XYZ", ATTR_ALL, &err);
    EXPECT_EQ(err, ERR_NO_MORE_FILES);
    findAll("NONE.TXT", 0, &err);
    EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
    findAll("Q:\\*.*", 0, &err);
    EXPECT_EQ(err, ERR_PATH_NOT_FOUND);
}

TEST_F(FindTree, SearchesInterleaveAndSurviveLosingTheirListing) {
    // A walk keeps one search per level open; more than the listings kept
    // at once must still each run to their end, in order.
    for (int i = 0; i < 40; ++i) t.file("sub/f" + std::to_string(100 + i) + ".dat");
    std::vector<FindData> open(30);
    std::vector<std::vector<std::string>> got(open.size());
    for (size_t i = 0; i < open.size(); ++i) {
        ASSERT_EQ(findFirst("C:\\SUB\\F*.DAT", 0, open[i]), 0);
        got[i].push_back(open[i].name);
    }
    for (int round = 0; round < 40; ++round)
        for (size_t i = 0; i < open.size(); ++i)
            if (findNext(open[i]) == 0) got[i].push_back(open[i].name);
    for (auto& g : got) {
        ASSERT_EQ(g.size(), 40u);
        EXPECT_EQ(g.front(), "F100.DAT");
        EXPECT_EQ(g.back(), "F139.DAT");
    }
    // Reusing a FindData for a new search forgets the old one.
    FindData f;
    ASSERT_EQ(findFirst("C:\\SUB\\*.*", ATTR_DIRECTORY, f), 0);
    ASSERT_EQ(findFirst("C:\\*.TXT", 0, f), 0);
    EXPECT_STREQ(f.name, "A.TXT");
    ASSERT_EQ(findNext(f), 0);
    EXPECT_STREQ(f.name, "B.TXT");
    EXPECT_EQ(findNext(f), ERR_NO_MORE_FILES);
}

TEST(FindLinks, LinksInTheDriveShowAsTheirTargetsButNeverLoop) {
    dostest::Tree t, other;
    t.dir("a");
    t.dir("a/b");
    t.file("a/b/deep.txt", "deep");
    other.file("out.txt", "o");
    t.link(t.path("a"), "a/b/up");          // back up its own tree
    t.link(t.tmp.path, "a/root");           // the drive root
    t.link("/", "a/hostroot");              // above the drive
    t.link(t.path("a/b"), "a/self");        // a sibling, not above: fine
    t.link(other.tmp.path, "a/b/other");    // out of the drive: not there
    t.link(t.path("a/b/deep.txt"), "a/file.lnk");
    t.link(t.path("missing"), "a/dangling");
    other.link(t.path("a"), "back");        // loops through the other tree
    std::string drives = "C=" + t.tmp.path;
    ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    EXPECT_EQ(join(findAll("C:\\A\\*.*", ATTR_ALL)), ". .. B FILE.LNK SELF");
    EXPECT_EQ(join(findAll("C:\\A\\B\\*.*", ATTR_ALL)), ". .. DEEP.TXT");
    FindData f;
    ASSERT_EQ(findFirst("C:\\A\\FILE.LNK", 0, f), 0);
    EXPECT_EQ(f.size, 4u);
    EXPECT_EQ(f.attr, ATTR_ARCHIVE);
    uint16_t err = 0;
    findAll("C:\\A\\B\\UP\\*.*", ATTR_ALL, &err);
    EXPECT_EQ(err, ERR_PATH_NOT_FOUND);
}

TEST_F(FindTree, ChangesMadeOnTheHostAreSeen) {
    EXPECT_EQ(join(findAll("C:\\*.TXT", 0)), "A.TXT B.TXT");
    // Another program of the chain adds a file that needs the listing.
    t.file("a new one.txt", "n");
    EXPECT_EQ(join(findAll("C:\\*.TXT", 0)), "A.TXT ANEWON~1.TXT B.TXT");
    Handle h;
    ASSERT_EQ(open("ANEWON~1.TXT", OPEN_READ, h), 0);
    close(h);
    ::unlink(t.path("a new one.txt").c_str());
    EXPECT_EQ(open("ANEWON~1.TXT", OPEN_READ, h), ERR_FILE_NOT_FOUND);
}
