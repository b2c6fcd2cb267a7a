// A read-only issue read through its layered working copy, as an issue
// maker and a reader would try it: what DOS shows is what it shows of the
// issue itself, whatever names the issue ships, and what the reader's
// programs wrote goes on from one start to the next.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "launcher/issue_place.h"
#include "pc/dos.h"
#include "support/run.h"
#include "working_copy_support.h"

namespace fs = std::filesystem;
using namespace launcher;
using testsupport::readFile;
using testsupport::writeFile;
using workingcopytest::readOnA;

namespace {

using workingcopytest::STATUS;

// Every entry DOS lists below a drive, with its size and content.
void listInto(const std::string& dir, std::string& out) {
    pc::dos::FindData f;
    uint16_t err = pc::dos::findFirst((dir + "\\*.*").c_str(), pc::dos::ATTR_HIDDEN | pc::dos::ATTR_DIRECTORY, f);
    std::vector<std::string> sub;
    for (; err == 0; err = pc::dos::findNext(f)) {
        std::string name = f.name;
        if (name == "." || name == "..") continue;
        out += dir + "\\" + name + " " + std::to_string(f.size) + "\n";
        if (f.attr & pc::dos::ATTR_DIRECTORY) sub.push_back(dir + "\\" + name);
    }
    for (const std::string& s : sub) listInto(s, out);
}

std::string listing(const std::string& drives) {
    if (!pc::dos::configure(drives.c_str(), "A:\\")) return "bad drives " + drives;
    std::string out;
    listInto("A:", out);
    return out;
}

struct AuditWorkingCopy : ::testing::Test {
    testsupport::TempDir tmp;
    IssuePlace place;
    std::string error;
    void SetUp() override {
        writeFile(tmp / "issue/STATUS.QRY", STATUS);
        writeFile(tmp / "issue/MENU.QRY", "menu\r\n");
        writeFile(tmp / "issue/GLYFALL.HGH", "the issue's top ten");
        writeFile(tmp / "issue/SUB/ART.TXT", "article");
        writeFile(tmp / "issue/SUB/NOTES.TXT", "notes");
        ASSERT_TRUE(findDisks(tmp / "issue", place, error)) << error;
    }
    void TearDown() override { chmod((tmp / "issue").c_str(), 0755); }
};

// An issue may ship entries named like the DOS layer's own temporaries and
// marks (DOS never lists them). Read through the working copy they must
// hide nothing: a folder of such a name made again in the copy was taken
// for a mark, and the issue's MENU.QRY (or a whole folder) vanished.
TEST_F(AuditWorkingCopy, NamesOfTheLayersOwnShippedOnTheIssueHideNothing) {
    for (const char* dir : {".pellavon-gone~MENU.QRY", "SUB/.pellavon-gone~", ".pellavon~STATUS.QRY"})
        fs::create_directories(tmp / ("issue/" + std::string(dir)));
    writeFile(tmp / "issue/.pellavon-gone~GLYFALL.HGH", "a file named like a mark");
    writeFile(tmp / "issue/SUB/.pellavon~ART.TXT", "a file named like a temporary");
    const std::string direct = listing("A=" + place.disks[0]);
    ASSERT_NE(direct.find("A:\\MENU.QRY"), std::string::npos) << direct;
    ASSERT_NE(direct.find("A:\\SUB\\NOTES.TXT"), std::string::npos) << direct;
    ASSERT_EQ(chmod((tmp / "issue").c_str(), 0555), 0);
    IssuePlace copy = place;
    ASSERT_TRUE(makeWorkingCopy(copy, tmp / "work", error)) << error;
    ASSERT_FALSE(copy.lowers.empty());
    EXPECT_EQ(listing(drivesSetting(copy, "/nonexistent-c")), direct);
    // The reader can still remove what shows (its mark takes that name).
    ASSERT_EQ(pc::dos::configure(drivesSetting(copy, "/nonexistent-c").c_str(), "A:\\"), true);
    EXPECT_EQ(pc::dos::removeFile("A:\\MENU.QRY"), 0);
    EXPECT_EQ(readOnA(copy, "A:\\MENU.QRY"), "error 2");
}

// The shell writes its status file, GO1.BAT and the write test's file
// through temporaries of the DOS layer's own names; an issue that ships a
// folder of such a name (which nothing can write over) locked the reader
// out ("Disk Error!!" at every run). It counts as not writable, and its
// working copy, which never holds those names, is read instead.
TEST_F(AuditWorkingCopy, AFolderInTheWayOfTheShellsTemporariesMeansAWorkingCopy) {
    EXPECT_TRUE(writable(place));
    for (const char* name : {"STATUS.QRY", "GO1.BAT", "--------.100"}) {
        SCOPED_TRACE(name);
        const std::string blocker = tmp / ("issue/.pellavon~" + std::string(name));
        fs::create_directories(blocker + "/inside");
        EXPECT_FALSE(writable(place));
        IssuePlace copy = place;
        ASSERT_TRUE(makeWorkingCopy(copy, tmp / "work", error)) << error;
        EXPECT_TRUE(writable(copy));
        fs::remove_all(blocker);
    }
}

// What the reader's programs wrote over the issue's own files (the top
// ten of the game the issue ships, an article the shell changed) goes on
// at the next start, as it would on a disk that can be written; only an
// issue file changed after that (a new edition of the issue) comes fresh.
TEST_F(AuditWorkingCopy, TheReadersTopTenSurvivesTheNextStart) {
    ASSERT_EQ(chmod((tmp / "issue").c_str(), 0555), 0);
    for (CopyKind kind : {CopyKind::Layered, CopyKind::Whole}) {
        SCOPED_TRACE(kind == CopyKind::Layered ? "layered" : "whole");
        fs::remove_all(tmp / "work");
        IssuePlace first = place;
        ASSERT_TRUE(makeWorkingCopy(first, tmp / "work", error, kind)) << error;
        ASSERT_TRUE(pc::dos::configure(drivesSetting(first, "/nonexistent-c").c_str(), "A:\\"));
        ASSERT_EQ(pc::dos::replaceFile("A:\\GLYFALL.HGH", "the reader's top ten", 20), 0);
        ASSERT_EQ(pc::dos::replaceFile("A:\\SUB\\NOTES.TXT", "the reader's notes", 18), 0);
        // The issue maker brings out a new edition of the article after.
        ASSERT_EQ(chmod((tmp / "issue/SUB").c_str(), 0755), 0);
        writeFile(tmp / "issue/SUB/NOTES.TXT", "new edition");
        struct timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (tmp / "issue/SUB/NOTES.TXT").c_str(), later, 0), 0);
        IssuePlace second = place;
        ASSERT_TRUE(makeWorkingCopy(second, tmp / "work", error, kind)) << error;
        EXPECT_EQ(readOnA(second, "A:\\GLYFALL.HGH"), "the reader's top ten");
        EXPECT_EQ(readOnA(second, "A:\\SUB\\NOTES.TXT"), "new edition");
        EXPECT_EQ(readOnA(second, "A:\\MENU.QRY"), "menu\r\n");
        EXPECT_EQ(readFile(tmp / "issue/GLYFALL.HGH"), "the issue's top ten");
        writeFile(tmp / "issue/SUB/NOTES.TXT", "notes");
    }
}

}  // namespace
