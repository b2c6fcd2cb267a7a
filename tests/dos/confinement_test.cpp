// A drive is its folder: links that stay inside work, links that lead out
// are not there, and nothing outside is ever read, listed or written,
// whichever way the layer confines (the kernel's or its own walk).
#include <fcntl.h>

#include "dos_fixture.h"
#include "pc/dos/beneath.h"

using namespace pc::dos;
using dostest::findAll;
using dostest::join;

namespace {

const char PRECIOUS[] = "precious";

// tmp/drive is drive C; tmp/outside lies beside it.
struct Confined : ::testing::TestWithParam<bool> {
    dostest::Tree t;
    std::string out(const std::string& rel) const { return t.path("outside/" + rel); }
    void SetUp() override {
        pc::dos::beneath::useWalkOnly(GetParam());
        t.dir("drive");
        t.dir("drive/SUB");
        t.dir("outside");
        t.dir("outside/DIR");
        t.file("drive/IN.TXT", "inside");
        t.file("drive/SUB/DEEP.TXT", "deep");
        t.file("outside/V.TXT", PRECIOUS);
        t.file("outside/DIR/SECRET.TXT", PRECIOUS);
        std::string drives = "C=" + t.path("drive");
        ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    }
    void TearDown() override { pc::dos::beneath::useWalkOnly(false); }
    // What a DOS program reads of a file, or "error N".
    std::string readAll(const char* path) {
        Handle h;
        if (uint16_t e = open(path, OPEN_READ, h)) return "error " + std::to_string(e);
        char buf[64];
        uint32_t got = 0;
        read(h, buf, sizeof buf, got);
        close(h);
        return std::string(buf, got);
    }
};

TEST_P(Confined, LinksAreFollowedOnlyWhileTheyStayInTheDrive) {
    struct Case {
        const char* name;
        std::string target;
        std::string content;   // what DOS reads through it; "" when it is not there
    };
    const Case cases[] = {
        {"FILEIN.TXT", "IN.TXT", "inside"},
        {"FILEABS.TXT", t.path("drive/IN.TXT"), "inside"},
        {"DOTDOT.TXT", "SUB/../IN.TXT", "inside"},
        {"FILEOUT.TXT", "../outside/V.TXT", ""},
        {"FILEABSO.TXT", out("V.TXT"), ""},
        {"ESCAPE.TXT", "SUB/../../outside/V.TXT", ""},
        {"SNEAK.TXT", "SUB/../../drive/IN.TXT", ""},   // out and back in: refused like the kernel does
        {"DANGLING.TXT", "NOWHERE.TXT", ""},
        {"ROOTLINK.TXT", "/etc/passwd", ""},
    };
    for (const Case& c : cases) t.link(c.target, std::string("drive/") + c.name);
    t.link("SUB", "drive/DIRIN");
    t.link(t.path("drive/SUB"), "drive/DIRABS");
    t.link("../outside/DIR", "drive/DIROUT");
    t.link("/etc", "drive/ETC");
    t.link(".", "drive/SUB/LOOP");
    t.link("..", "drive/SUB/UP");

    std::string listed = join(findAll("C:\\*.*", ATTR_ALL));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool there = !c.content.empty();
        EXPECT_EQ(listed.find(c.name) != std::string::npos, there) << listed;
        EXPECT_EQ(readAll(c.name), there ? c.content : "error 2");
        uint8_t attr = 0;
        EXPECT_EQ(fileAttributes(c.name, attr), there ? 0 : ERR_FILE_NOT_FOUND);
        EXPECT_EQ(sameEntry(c.name, "IN.TXT"), there);
        // A file DOS cannot see is not there to remove, and what the link
        // leads to stays.
        if (!there) {
            EXPECT_EQ(removeFile(c.name), ERR_FILE_NOT_FOUND);
        }
    }
    EXPECT_EQ(listed, "DIRABS DIRIN DOTDOT.TXT FILEABS.TXT FILEIN.TXT IN.TXT SUB");
    // Folder links: inside they are folders, outside they are nothing.
    EXPECT_EQ(readAll("DIRIN\\DEEP.TXT"), "deep");
    EXPECT_EQ(readAll("DIRABS\\DEEP.TXT"), "deep");
    EXPECT_EQ(join(findAll("C:\\SUB\\*.*", ATTR_ALL)), ". .. DEEP.TXT");   // LOOP and UP would never end
    for (const char* dir : {"DIROUT", "ETC"}) {
        SCOPED_TRACE(dir);
        std::string d = dir;
        uint16_t err = 0;
        EXPECT_EQ(join(findAll("C:\\" + d + "\\*.*", ATTR_ALL, &err)), "");
        EXPECT_EQ(err, ERR_PATH_NOT_FOUND);
        EXPECT_EQ(readAll((d + "\\SECRET.TXT").c_str()), "error 3");
        EXPECT_NE(changeDir(dir), 0);
        EXPECT_NE(makeDir((d + "\\NEW").c_str()), 0);
        Handle h;
        EXPECT_NE(create((d + "\\NEW.TXT").c_str(), 0, h), 0);
        EXPECT_NE(renameFile("IN.TXT", (d + "\\IN.TXT").c_str()), 0);
        EXPECT_EQ(hostPath((d + "\\SECRET.TXT").c_str()), "");
    }
    EXPECT_EQ(hostPath("FILEOUT.TXT"), "");
    EXPECT_FALSE(testsupport::fileExists(out("DIR/NEW.TXT")));
    EXPECT_FALSE(testsupport::fileExists(out("DIR/IN.TXT")));
    EXPECT_FALSE(testsupport::fileExists(out("DIR/NEW")));
    EXPECT_EQ(t.read("outside/V.TXT"), PRECIOUS);
    EXPECT_EQ(t.read("outside/DIR/SECRET.TXT"), PRECIOUS);
    // Free space counts only what is in the drive.
    ASSERT_TRUE(configure(("C=" + t.path("drive") + ",media=360k").c_str(), "C:\\"));
    DriveInfo before, after;
    ASSERT_EQ(driveInfo(3, before), 0);
    t.file("outside/V.TXT", std::string(100000, 'x'));
    ASSERT_TRUE(configure(("C=" + t.path("drive") + ",media=360k").c_str(), "C:\\"));
    ASSERT_EQ(driveInfo(3, after), 0);
    EXPECT_EQ(before.freeBytes, after.freeBytes);
}

// Links named like every file the programs write, leading out of the
// drive: each write makes a file in the drive and leaves the target alone.
TEST_P(Confined, WritesNeverGoThroughALinkOut) {
    const char* names[] = {"--------.100", "STATUS.QRY", "GO1.BAT", "STATUS.$$$", "GO1.$$$", "GLYFALL.HGH"};
    for (const char* n : names) {
        t.link("../outside/V.TXT", std::string("drive/") + n);
        t.link(out("V.TXT"), std::string("drive/SUB/") + n);
    }
    for (const char* n : names) {
        SCOPED_TRACE(n);
        Handle h;
        ASSERT_EQ(create(n, 0, h), 0);
        uint32_t w = 0;
        ASSERT_EQ(write(h, "new", 3, w), 0);
        ASSERT_EQ(close(h), 0);
        EXPECT_EQ(readAll(n), "new");
        std::string sub = std::string("SUB\\") + n;
        ASSERT_EQ(replaceFile(sub.c_str(), "whole", 5), 0);
        EXPECT_EQ(readAll(sub.c_str()), "whole");
        // The text-file path the shell uses, and a rename onto the name.
        TextFile tf;
        ASSERT_EQ(textCreate(tf, n), 0);
        EXPECT_TRUE(textWriteLine(tf, "line"));
        EXPECT_EQ(textClose(tf), 0);
        EXPECT_EQ(readAll(n), "line\r\n");
    }
    t.link("../outside/V.TXT", "drive/TARGET.TXT");
    ASSERT_EQ(renameFile("IN.TXT", "TARGET.TXT"), 0);
    EXPECT_EQ(readAll("TARGET.TXT"), "inside");
    EXPECT_EQ(t.read("outside/V.TXT"), PRECIOUS);
}

// A link swapped between two calls of one program: every call looks again,
// so what was inside a moment ago and now leads out is gone.
TEST_P(Confined, ALinkSwappedWhileRunningIsLookedAtAgain) {
    t.link("SUB", "drive/WORK");
    t.link("IN.TXT", "drive/DATA.TXT");
    ASSERT_EQ(changeDir("WORK"), 0);
    EXPECT_EQ(join(findAll("*.*", 0)), "DEEP.TXT");
    EXPECT_EQ(readAll("C:\\DATA.TXT"), "inside");
    auto swap = [&](const std::string& target, const std::string& rel) {
        ASSERT_EQ(::unlink(t.path(rel).c_str()), 0);
        t.link(target, rel);
    };
    // A real folder of a path walked a moment ago, moved away and a link
    // out put in its place.
    t.dir("drive/REAL");
    t.file("drive/REAL/MINE.TXT", "mine");
    EXPECT_EQ(join(findAll("C:\\REAL\\*.*", 0)), "MINE.TXT");
    ASSERT_EQ(::rename(t.path("drive/REAL").c_str(), t.path("drive/GONE").c_str()), 0);
    t.link("../outside/DIR", "drive/REAL");
    swap("../outside/DIR", "drive/WORK");
    swap("../outside/V.TXT", "drive/DATA.TXT");
    EXPECT_EQ(join(findAll("C:\\REAL\\*.*", 0)), "");
    EXPECT_EQ(readAll("C:\\REAL\\SECRET.TXT"), "error 3");
    uint16_t err = 0;
    EXPECT_EQ(join(findAll("*.*", 0, &err)), "");
    EXPECT_EQ(err, ERR_PATH_NOT_FOUND);
    Handle h;
    EXPECT_NE(create("STATUS.QRY", 0, h), 0);
    EXPECT_EQ(readAll("C:\\DATA.TXT"), "error 2");
    EXPECT_EQ(join(findAll("C:\\*.TXT", 0)), "IN.TXT");
    EXPECT_FALSE(testsupport::fileExists(out("DIR/STATUS.QRY")));
    EXPECT_EQ(t.read("outside/V.TXT"), PRECIOUS);
}

// A walk that goes down from folders it holds open: each step stays in the
// folder it came from, links are taken only while they stay in the drive,
// and a name swapped for a link out meanwhile is not followed.
TEST_P(Confined, HeldFoldersGoDownOnlyInsideTheDrive) {
    t.dir("drive/TREE");
    t.dir("drive/TREE/A");
    t.file("drive/TREE/A/A.TXT", "a");
    t.link("../SUB", "drive/TREE/LNK");
    t.link("../../outside/DIR", "drive/TREE/OUT");
    t.link("..", "drive/TREE/UP");
    Folder tree, a, lnk, other;
    ASSERT_EQ(openFolder("C:\\TREE", tree), 0);
    EXPECT_EQ(join(dostest::findAllIn(tree, "*.*", ATTR_ALL)), ". .. A LNK");
    ASSERT_EQ(openSubfolder(tree, "A", a), 0);
    EXPECT_EQ(join(dostest::findAllIn(a, "*.*", ATTR_ALL)), ". .. A.TXT");
    ASSERT_EQ(openSubfolder(tree, "LNK", lnk), 0);
    EXPECT_EQ(join(dostest::findAllIn(lnk, "*.*", 0)), "DEEP.TXT");
    EXPECT_EQ(openSubfolder(tree, "OUT", other), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(openSubfolder(tree, "UP", other), ERR_PATH_NOT_FOUND);   // a loop is no folder to walk
    EXPECT_EQ(openSubfolder(a, "A.TXT", other), ERR_PATH_NOT_FOUND);

    // A moved away and a link out put in its place while the walk holds
    // TREE and A: the walk goes on in the A it opened and never reaches
    // outside through the new name.
    ASSERT_EQ(::rename(t.path("drive/TREE/A").c_str(), t.path("drive/TREE/GONE").c_str()), 0);
    t.link("../../outside/DIR", "drive/TREE/A");
    EXPECT_EQ(join(dostest::findAllIn(a, "*.*", 0)), "A.TXT");
    EXPECT_EQ(openSubfolder(tree, "A", other), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(join(dostest::findAllIn(tree, "*.*", ATTR_DIRECTORY)), ". .. GONE LNK");
    closeFolder(a);
    closeFolder(lnk);
    closeFolder(tree);
    EXPECT_EQ(join(dostest::findAllIn(tree, "*.*", 0)), "error 3");   // closed: no folder any more
}

INSTANTIATE_TEST_SUITE_P(KernelAndWalk, Confined, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnWalk" : "Openat2"; });

}  // namespace
