// The working copy of an issue that cannot be written: bounded by the
// issue's own folder, whole or absent, and its status file checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/issue_place.h"
#include "pc/dos.h"
#include "pc/dos/layers.h"
#include "support/run.h"
#include "working_copy_support.h"

namespace fs = std::filesystem;
using namespace launcher;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

using workingcopytest::readOnA;
using workingcopytest::STATUS;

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

    ASSERT_TRUE(makeWorkingCopy(place, tmp / "work", error, CopyKind::Whole)) << error;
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
    ASSERT_TRUE(makeWorkingCopy(copy, tmp / "work", error, CopyKind::Whole)) << error;
    const std::string disk = copy.disks[0];
    writeFile(disk + "/STATUS.QRY", "");                                  // what the kill left
    fs::path staging = fs::path(disk).parent_path() / ("." + fs::path(disk).filename().string() + ".new");
    writeFile(staging / "STATUS.QRY", "");                                // and a copy cut short
    IssuePlace again = place;
    ASSERT_TRUE(makeWorkingCopy(again, tmp / "work", error, CopyKind::Whole)) << error;
    EXPECT_EQ(again.disks, copy.disks);
    EXPECT_EQ(readFile(disk + "/STATUS.QRY"), STATUS);
    EXPECT_FALSE(fs::exists(staging));

    const std::string readersPlace = STATUS.substr(0, STATUS.size() - 3) + "E\r\n";
    writeFile(disk + "/STATUS.QRY", readersPlace);
    writeFile(disk + "/SUB/GLYFALL.HGH", "scores");
    writeFile(tmp / "issue/MENU.QRY", "new menu\r\n");
    IssuePlace third = place;
    ASSERT_TRUE(makeWorkingCopy(third, tmp / "work", error, CopyKind::Whole)) << error;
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
            _exit(makeWorkingCopy(p, work, e, CopyKind::Whole) ? 0 : 1);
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
        ASSERT_TRUE(makeWorkingCopy(next, work, error, CopyKind::Whole)) << error;
        EXPECT_EQ(readFile(next.disks[0] + "/STATUS.QRY"), STATUS);
        EXPECT_EQ(fs::file_size(next.disks[0] + "/BIG.DAT"), big.size());
    }
}

// The working copy costs what it must and no more: a file is copied once
// (holes kept as holes, the same blocks where the file system shares
// them) and taken over from the earlier copy while neither the issue nor
// a program changed it; what a program wrote since goes on.
TEST_F(WorkingCopy, AnUnchangedFileIsCopiedOnceAndHolesStayHoles) {
    const std::string bigPath = tmp / "issue/BIG.DAT";
    {
        FILE* f = std::fopen(bigPath.c_str(), "w");
        ASSERT_TRUE(f);
        ASSERT_EQ(ftruncate(fileno(f), off_t(1) << 30), 0);   // 1 GB of hole
        std::fclose(f);
    }
    IssuePlace first = place;
    ASSERT_TRUE(makeWorkingCopy(first, tmp / "work", error, CopyKind::Whole)) << error;
    struct stat a, b;
    ASSERT_EQ(stat((first.disks[0] + "/BIG.DAT").c_str(), &a), 0);
    EXPECT_EQ(a.st_size, off_t(1) << 30);
    EXPECT_LT(a.st_blocks * 512, 1 << 20);
    writeFile(first.disks[0] + "/SUB/ART.TXT", "written by a program");
    IssuePlace second = place;
    ASSERT_TRUE(makeWorkingCopy(second, tmp / "work", error, CopyKind::Whole)) << error;
    ASSERT_EQ(stat((second.disks[0] + "/BIG.DAT").c_str(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);   // not written again
    EXPECT_EQ(b.st_nlink, 1u);       // and the earlier copy is gone: nothing shared
    EXPECT_EQ(readFile(second.disks[0] + "/SUB/ART.TXT"), "written by a program");
}

// A disk without room for a new copy (here a file size limit) no longer
// locks the reader out when an earlier copy is whole.
TEST_F(WorkingCopy, WithoutRoomForANewCopyTheEarlierOneIsRead) {
    writeFile(tmp / "issue/DATA.BIN", std::string(2 << 20, 'd'));
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        fs::remove_all(tmp / "work");
        IssuePlace before = place;
        if (earlier) {
            ASSERT_TRUE(makeWorkingCopy(before, tmp / "work", error, CopyKind::Whole)) << error;
        }
        // Changed on the issue since: it must be copied again.
        struct timespec later[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
        utimensat(AT_FDCWD, (tmp / "issue/DATA.BIN").c_str(), later, 0);
        pid_t pid = fork();
        if (pid == 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim = {1 << 20, 1 << 20};
            setrlimit(RLIMIT_FSIZE, &lim);
            IssuePlace p = place;
            std::string e;
            bool ok = makeWorkingCopy(p, tmp / "work", e, CopyKind::Whole);
            bool told = !p.notes.empty() && p.notes.back().find("reading the earlier working copy") != std::string::npos;
            _exit(ok ? (told && p.disks == before.disks ? 10 : 11) : (e.find("DATA.BIN") != std::string::npos ? 20 : 21));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), earlier ? 10 : 20);
    }
}

// Bytes of the files below dir.
uintmax_t fileBytes(const fs::path& dir) {
    uintmax_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && !e.is_symlink()) n += e.file_size();
    return n;
}

// A layered copy costs the issue's folders and a mark for what it leaves
// behind: the files are read from the issue until a program changes one.
// At the next start the reader's place and what the programs wrote that
// the issue lacks go on, and so does what they wrote over the issue's.
TEST_F(WorkingCopy, ALayeredCopyHoldsOnlyTheFoldersAndGoesOnFromTheLast) {
    {
        FILE* f = std::fopen((tmp / "issue/BIG.DAT").c_str(), "w");
        ASSERT_TRUE(f);
        ASSERT_EQ(ftruncate(fileno(f), off_t(1) << 30), 0);
        std::fclose(f);
    }
    writeFile(tmp / "issue/GO1.BAT", "VIDEZO\r\n");
    fs::create_directory_symlink("SUB", tmp / "issue/ALSO");
    ASSERT_EQ(chmod((tmp / "issue").c_str(), 0555), 0);
    IssuePlace first = place;
    ASSERT_TRUE(makeWorkingCopy(first, tmp / "work", error)) << error;
    ASSERT_EQ(first.lowers, place.disks);
    EXPECT_EQ(treeOf(first.disks[0]),
              (std::vector<std::string>{pc::dos::layers::goneName("GO1.BAT"), "ALSO@", "SUB/"}));
    EXPECT_EQ(fileBytes(first.disks[0]), 0u);
    EXPECT_EQ(drivesSetting(first, "/c"), "A=" + first.disks[0] + ",lower=" + place.disks[0] + ";C=/c");
    EXPECT_EQ(readOnA(first, "A:\\ALSO\\ART.TXT"), "article");
    EXPECT_EQ(readOnA(first, "A:\\GO1.BAT"), "error 2");
    EXPECT_TRUE(writable(first));

    // A run: the reader's place, a score file, an article changed.
    const std::string readersPlace = STATUS.substr(0, STATUS.size() - 3) + "E\r\n";
    ASSERT_EQ(pc::dos::replaceFile("A:\\STATUS.QRY", readersPlace.data(), uint32_t(readersPlace.size())), 0);
    ASSERT_EQ(pc::dos::replaceFile("A:\\SUB\\GLYFALL.HGH", "scores", 6), 0);
    ASSERT_EQ(pc::dos::replaceFile("A:\\SUB\\ART.TXT", "changed", 7), 0);
    IssuePlace second = place;
    ASSERT_TRUE(makeWorkingCopy(second, tmp / "work", error)) << error;
    EXPECT_EQ(second.disks, first.disks);
    EXPECT_EQ(treeOf(second.disks[0]), (std::vector<std::string>{pc::dos::layers::goneName("GO1.BAT"), "ALSO@",
                                                                  "STATUS.QRY", "SUB/", "SUB/ART.TXT", "SUB/GLYFALL.HGH"}));
    EXPECT_EQ(readOnA(second, "A:\\STATUS.QRY"), readersPlace);
    EXPECT_EQ(readOnA(second, "A:\\SUB\\ART.TXT"), "changed");
    EXPECT_EQ(readOnA(second, "A:\\SUB\\GLYFALL.HGH"), "scores");
}

// A whole copy of an earlier version goes on as a layered one: the
// reader's place and the programs' files kept (what they wrote over the
// issue's too), the rest read from the issue again.
TEST_F(WorkingCopy, AnEarlierWholeCopyGoesOnLayeredOrIsReadAsItIs) {
    IssuePlace whole = place;
    ASSERT_TRUE(makeWorkingCopy(whole, tmp / "work", error, CopyKind::Whole)) << error;
    const std::string readersPlace = STATUS.substr(0, STATUS.size() - 3) + "E\r\n";
    writeFile(whole.disks[0] + "/STATUS.QRY", readersPlace);
    writeFile(whole.disks[0] + "/SUB/ART.TXT", "the old copy's");
    writeFile(whole.disks[0] + "/SCORES.DAT", "scores");

    // Without room for a new copy the earlier one is read over the issue:
    // all it holds shows, as it was.
    IssuePlace asItIs = whole;
    asItIs.lowers = place.disks;
    EXPECT_EQ(readOnA(asItIs, "A:\\SUB\\ART.TXT"), "the old copy's");
    EXPECT_EQ(readOnA(asItIs, "A:\\STATUS.QRY"), readersPlace);

    IssuePlace layered = place;
    ASSERT_TRUE(makeWorkingCopy(layered, tmp / "work", error)) << error;
    EXPECT_EQ(layered.disks, whole.disks);
    EXPECT_EQ(treeOf(layered.disks[0]), (std::vector<std::string>{"SCORES.DAT", "STATUS.QRY", "SUB/", "SUB/ART.TXT"}));
    EXPECT_EQ(readOnA(layered, "A:\\STATUS.QRY"), readersPlace);
    EXPECT_EQ(readOnA(layered, "A:\\SUB\\ART.TXT"), "the old copy's");
    EXPECT_EQ(readOnA(layered, "A:\\MENU.QRY"), "menu\r\n");
}

// A new layered copy needs room only for folders; when even that fails
// (here a work folder the reader cannot write: as root the child runs as
// nobody), an earlier copy, whole or layered, is read over the issue.
TEST_F(WorkingCopy, WhenNoNewCopyCanBeMadeTheEarlierOneIsReadOverTheIssue) {
    const std::string readersPlace = STATUS.substr(0, STATUS.size() - 3) + "E\r\n";
    for (CopyKind earlier : {CopyKind::Whole, CopyKind::Layered}) {
        SCOPED_TRACE(earlier == CopyKind::Whole ? "whole" : "layered");
        fs::remove_all(tmp / "work");
        IssuePlace before = place;
        ASSERT_TRUE(makeWorkingCopy(before, tmp / "work", error, earlier)) << error;
        writeFile(before.disks[0] + "/STATUS.QRY", readersPlace);
        chmod(tmp.path.c_str(), 0755);
        for (auto& e : fs::recursive_directory_iterator(tmp.path))
            chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
        pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 ? setgid(65534) != 0 || setuid(65534) != 0 : chmod((tmp / "work").c_str(), 0555) != 0)
                _exit(30);
            IssuePlace p = place;
            std::string e;
            if (!makeWorkingCopy(p, tmp / "work", e)) _exit(20);
            bool told = !p.notes.empty() && p.notes.back().find("reading the earlier working copy") != std::string::npos;
            bool reads = readOnA(p, "A:\\STATUS.QRY") == readersPlace && readOnA(p, "A:\\SUB\\ART.TXT") == "article";
            _exit(told && reads && p.disks == before.disks ? 10 : 11);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        chmod((tmp / "work").c_str(), 0755);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 10);
    }
}

}  // namespace
