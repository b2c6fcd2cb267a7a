// The working copy of an issue that cannot be written: bounded by the
// issue's own folder, whole or absent, and its status file checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/issue_place.h"
#include "support/run.h"

namespace fs = std::filesystem;
using namespace launcher;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const std::string STATUS = "Status file for ZENTROVA PUBLISHING\r\nZ\r\n7\r\nX\r\n1\r\n0\r\n0\r\n0\r\nD\r\n";

// Every path below dir, links shown as links.
std::vector<std::string> treeOf(const fs::path& dir) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        std::string p = it->path().lexically_relative(dir).string();
        if (it->is_symlink()) p += "@";
        else if (it->is_directory()) p += "/";
        out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct WorkingCopy : ::testing::Test {
    testsupport::TempDir tmp;
    IssuePlace place;
    std::string error;
    void SetUp() override {
        writeFile(tmp / "issue/STATUS.QRY", STATUS);
        writeFile(tmp / "issue/MENU.QRY", "menu\r\n");
        writeFile(tmp / "issue/SUB/ART.TXT", "article");
        writeFile(tmp / "secret.txt", "precious");
        ASSERT_TRUE(findDisks(tmp / "issue", place, error)) << error;
    }
    void TearDown() override { chmod((tmp / "issue").c_str(), 0755); }
};

// Links that loop or lead out made the copy grow without end; now each
// folder is copied once and nothing outside the issue comes in.
TEST_F(WorkingCopy, AReadOnlyIssueWithLoopingLinksIsCopiedOnce) {
    fs::create_directory_symlink(".", tmp / "issue/LOOP");
    fs::create_directory_symlink("..", tmp / "issue/SUB/UP");
    fs::create_directory_symlink("SUB", tmp / "issue/ALSO");           // a second way to one folder
    fs::create_symlink("../ART.TXT", tmp / "issue/SUB/BAD.TXT");        // dangling
    fs::create_symlink("SUB/ART.TXT", tmp / "issue/LINKED.TXT");        // inside: a file
    fs::create_symlink(tmp / "secret.txt", tmp / "issue/OUT.TXT");      // out
    fs::create_directory_symlink("/etc", tmp / "issue/ETC");
    writeFile(tmp / "issue/GO1.BAT", "VIDEZO\r\n");
    ASSERT_EQ(chmod((tmp / "issue").c_str(), 0555), 0);

    ASSERT_TRUE(makeWorkingCopy(place, tmp / "work", error)) << error;
    ASSERT_EQ(place.disks.size(), 1u);
    EXPECT_EQ(treeOf(place.disks[0]),
              (std::vector<std::string>{"ALSO@", "LINKED.TXT", "LOOP@", "MENU.QRY", "STATUS.QRY", "SUB/",
                                        "SUB/ART.TXT", "SUB/UP@"}));
    EXPECT_EQ(readFile(place.disks[0] + "/LINKED.TXT"), "article");
    EXPECT_EQ(fs::read_symlink(place.disks[0] + "/SUB/UP"), "..");
    EXPECT_EQ(fs::read_symlink(place.disks[0] + "/ALSO"), "SUB");
    EXPECT_TRUE(writable(place));
    // Only the copy stands in the work folder: no half-built one beside it.
    EXPECT_EQ(treeOf(tmp / "work").size(), 9u);
}

// A start killed while it copied left an empty STATUS.QRY, and every later
// start a blank screen: the next start mends it, and the reader's place of
// a good earlier copy is kept, with what the programs wrote there.
TEST_F(WorkingCopy, AKilledOrBrokenCopyIsMadeAgainAndAGoodOneKeepsTheReadersPlace) {
    IssuePlace copy = place;
    ASSERT_TRUE(makeWorkingCopy(copy, tmp / "work", error)) << error;
    const std::string disk = copy.disks[0];
    writeFile(disk + "/STATUS.QRY", "");                                  // what the kill left
    fs::path staging = fs::path(disk).parent_path() / ("." + fs::path(disk).filename().string() + ".new");
    writeFile(staging / "STATUS.QRY", "");                                // and a copy cut short
    IssuePlace again = place;
    ASSERT_TRUE(makeWorkingCopy(again, tmp / "work", error)) << error;
    EXPECT_EQ(again.disks, copy.disks);
    EXPECT_EQ(readFile(disk + "/STATUS.QRY"), STATUS);
    EXPECT_FALSE(fs::exists(staging));

    const std::string readersPlace = STATUS.substr(0, STATUS.size() - 3) + "E\r\n";
    writeFile(disk + "/STATUS.QRY", readersPlace);
    writeFile(disk + "/SUB/GLYFALL.HGH", "scores");
    writeFile(tmp / "issue/MENU.QRY", "new menu\r\n");
    IssuePlace third = place;
    ASSERT_TRUE(makeWorkingCopy(third, tmp / "work", error)) << error;
    EXPECT_EQ(readFile(disk + "/STATUS.QRY"), readersPlace);
    EXPECT_EQ(readFile(disk + "/SUB/GLYFALL.HGH"), "scores");
    EXPECT_EQ(readFile(disk + "/MENU.QRY"), "new menu\r\n");
}

// Killed at any moment, a start leaves the copy whole or not there at all.
TEST_F(WorkingCopy, ACopyKilledAtAnyMomentIsWholeOrAbsent) {
    const std::string big(8 << 20, 'b');
    writeFile(tmp / "issue/BIG.DAT", big);
    const fs::path work = tmp / "work";
    for (int delayUs : {0, 500, 2000, 5000, 20000}) {
        SCOPED_TRACE(delayUs);
        fs::remove_all(work);
        pid_t pid = fork();
        if (pid == 0) {
            IssuePlace p = place;
            std::string e;
            _exit(makeWorkingCopy(p, work, e) ? 0 : 1);
        }
        usleep(useconds_t(delayUs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::vector<std::string> copies;
        if (fs::exists(work))
            for (auto& e : fs::directory_iterator(work))
                if (e.path().filename().string()[0] != '.') copies.push_back(e.path());
        ASSERT_LE(copies.size(), 1u);
        if (!copies.empty()) {
            EXPECT_EQ(readFile(copies[0] + "/STATUS.QRY"), STATUS);
            EXPECT_EQ(fs::file_size(copies[0] + "/BIG.DAT"), big.size());
        }
        IssuePlace next = place;   // the next start
        ASSERT_TRUE(makeWorkingCopy(next, work, error)) << error;
        EXPECT_EQ(readFile(next.disks[0] + "/STATUS.QRY"), STATUS);
        EXPECT_EQ(fs::file_size(next.disks[0] + "/BIG.DAT"), big.size());
    }
}

}  // namespace
