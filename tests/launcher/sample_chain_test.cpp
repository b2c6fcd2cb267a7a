// The whole chain on the sample issue, headless: the real shell, the real
// programs, the launcher in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/run.h"

using testsupport::readFile;

namespace {

// The start of every run from a fresh status file: the title sequence,
// ended by a key, then the menu with the pointer on DEPARTMENTS.
const std::string TITLE = "wait:40 Enter wait:5 ";
const std::string SPACES = "Space Space Space Space Space ";

struct SampleChain : ::testing::Test {
    testsupport::TempDir tmp;
    std::string dumps = tmp / "dump";

    // Built afresh from the sources: the build's own copy may carry the
    // status of someone's last reading.
    std::string buildIssue(const std::string& layout) {
        std::string to = tmp / "issue";
        testsupport::RunResult r =
            testsupport::runProgram("mkissue", {"--layout=" + layout, "--link", "VEXUM.EXE=vexum", "--link",
                                                "VIDEZO.EXE=videzo", "--link", "GLYFALL.EXE=glyfall",
                                                testsupport::sourcePath("assets/issue"), to},
                                    {});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return to;
    }
    testsupport::RunResult launch(const std::string& issue, const std::string& keys, const std::string& media = "") {
        // The text shell: these runs read the screens as text.
        std::vector<std::string> args{issue, "/C"};
        if (!media.empty()) args.insert(args.begin(), "--media=" + media);
        return testsupport::runProgram("pellavon", args,
                                       {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_KEYS", keys},
                                        {"PELLAVON_DUMP", dumps}, {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}});
    }
    std::string screen(const std::string& name) { return readFile(dumps + "/" + name + ".txt"); }
    static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
};

TEST_F(SampleChain, ReadAnArticleRunVexumComeBackAndQuitThroughVidezo) {
    std::string issue = buildIssue("one");
    // Spaces for Vexum's own page pauses and GO1.BAT's pause; the menu
    // ignores the ones left over.
    testsupport::RunResult r = launch(issue, TITLE + "Down Down Enter wait:2 dump:article R wait:2 dump:report Space " +
                                              "dump:pause " + SPACES + "wait:5 dump:back Esc Y wait:2 dump:closing Enter");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(screen("article"), "VEXUM SPACE REPORT")) << screen("article");
    // The program's report on the screen, a page at a time, then GO1.BAT's pause.
    EXPECT_TRUE(has(screen("report"), "Size report for A:")) << screen("report");
    EXPECT_TRUE(has(screen("report"), "--- Press A Key ---")) << screen("report");
    EXPECT_TRUE(has(screen("pause"), "bytes in 22 files")) << screen("pause");
    EXPECT_TRUE(has(screen("pause"), "Press any key to continue . . .")) << screen("pause");
    // Back in the menu with the pointer on the entry that ran.
    EXPECT_TRUE(has(screen("back"), "►► Vexum Space Report")) << screen("back");
    EXPECT_TRUE(has(screen("closing"), "Thank you for reading.")) << screen("closing");
    EXPECT_FALSE(has(screen("pause"), "Bad command"));
    // Quitting left a fresh start for next time and no GO1.BAT to run again.
    EXPECT_EQ(testsupport::readFile(issue + "/GO1.BAT"), "VIDEZO\r\n");
    EXPECT_TRUE(has(readFile(issue + "/STATUS.QRY"), "\r\n1\r\n0\r\n0\r\n0\r\n"));
}

// The sample read-only, as on a CD: its working copy holds the folders
// only, yet the shell, Vexum and the batch file find every file where
// they would be in a whole copy (Vexum counts the same files), the shell's
// writes land in the copy, and the issue is never written.
TEST_F(SampleChain, AReadOnlyIssueReadsThroughItsWorkingCopy) {
    std::string issue = buildIssue("one");
    std::vector<std::string> files;
    for (auto& e : std::filesystem::recursive_directory_iterator(issue)) {
        files.push_back(e.path());
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                                   std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }
    std::filesystem::permissions(issue, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    const std::string status = readFile(issue + "/STATUS.QRY");
    testsupport::RunResult r = launch(issue, TITLE + "Down Down Enter wait:2 R wait:2 Space dump:pause " + SPACES +
                                              "wait:5 dump:back Esc Y wait:2 dump:closing Enter");
    std::filesystem::permissions(issue, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(r.err, "cannot be written; reading a working copy in ")) << r.err;
    EXPECT_TRUE(has(screen("pause"), "bytes in 22 files")) << screen("pause");
    EXPECT_TRUE(has(screen("back"), "►► Vexum Space Report")) << screen("back");
    EXPECT_TRUE(has(screen("closing"), "Thank you for reading.")) << screen("closing");
    EXPECT_EQ(readFile(issue + "/STATUS.QRY"), status);
    EXPECT_FALSE(std::filesystem::exists(issue + "/GO1.BAT"));
    // In the copy: what the shell wrote, and none of the issue's own files.
    std::vector<std::string> copied;
    for (auto& e : std::filesystem::recursive_directory_iterator(tmp / "xdg/pellavon/issues"))
        if (e.is_regular_file()) copied.push_back(e.path().filename());
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"--------.100", "GO1.BAT", "STATUS.QRY"}));
}

TEST_F(SampleChain, TwoFloppiesTheShellAsksForTheSecondAndVexumRunsFromIt) {
    std::string issue = buildIssue("360k");
    testsupport::RunResult r = launch(issue, TITLE + "Down Down Enter wait:2 R wait:2 dump:prompt swap Enter " +
                                              "wait:2 Space wait:2 dump:report " + SPACES + "wait:5 dump:again");
    EXPECT_TRUE(has(screen("prompt"), "Insert disk number 2")) << screen("prompt");
    // The listing of disk 2, on its second page.
    EXPECT_TRUE(has(screen("report"), "VEXUM.EXE")) << screen("report");
    EXPECT_FALSE(has(screen("report"), "Bad command")) << screen("report");
    // Disk 2 stayed in: the shell started again from it, fresh (the title,
    // then the pointer on entry 1), not from disk 1, which kept Vexum's place.
    EXPECT_TRUE(has(readFile(issue + "/DISK1/STATUS.QRY"), "\r\n1\r\n11\r\n0\r\n"));
    EXPECT_TRUE(has(screen("again"), "►► DEPARTMENTS")) << screen("again");
}

// The two floppies read-only: each disk of the working copy lies over its
// own disk of the issue, so the swap brings disk 2's files and Vexum runs
// from it; the shell's writes go to the copy's disks.
TEST_F(SampleChain, ReadOnlyFloppiesSwapThroughTheirWorkingCopy) {
    std::string issue = buildIssue("360k");
    for (auto& e : std::filesystem::recursive_directory_iterator(issue))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    testsupport::RunResult r = launch(issue, TITLE + "Down Down Enter wait:2 R wait:2 dump:prompt swap Enter " +
                                              "wait:2 Space wait:2 dump:report " + SPACES + "wait:5 dump:again");
    for (auto& e : std::filesystem::recursive_directory_iterator(issue))
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_TRUE(has(r.err, "cannot be written; reading a working copy in ")) << r.err;
    EXPECT_TRUE(has(screen("prompt"), "Insert disk number 2")) << screen("prompt");
    EXPECT_TRUE(has(screen("report"), "VEXUM.EXE")) << screen("report");
    EXPECT_FALSE(has(screen("report"), "Bad command")) << screen("report");
    EXPECT_TRUE(has(screen("again"), "►► DEPARTMENTS")) << screen("again");
    EXPECT_FALSE(std::filesystem::exists(issue + "/DISK1/GO1.BAT"));
    std::string copy;
    for (auto& e : std::filesystem::directory_iterator(tmp / "xdg/pellavon/issues")) copy = e.path();
    EXPECT_TRUE(has(readFile(copy + "/DISK1/STATUS.QRY"), "\r\n1\r\n11\r\n0\r\n"));
    EXPECT_FALSE(std::filesystem::exists(copy + "/DISK2/VEXUM.EXE"));   // run from the issue's disk 2
}

// The same two disks as 720 KB ones: the shell asks for no swap, the
// launcher finds Vexum on disk 2 itself and puts disk 1 back after it.
TEST_F(SampleChain, TwoLargerDisksTheLauncherFindsVexumOnTheSecond) {
    std::string issue = buildIssue("360k");
    testsupport::RunResult r = launch(issue, TITLE + "Down Down Enter wait:2 R wait:2 Space wait:2 dump:report " + SPACES +
                                                 "wait:5 dump:again Esc Y",
                                      "720k");
    EXPECT_TRUE(has(screen("report"), "VEXUM.EXE")) << screen("report");
    EXPECT_FALSE(has(screen("report"), "Bad command")) << screen("report");
    EXPECT_FALSE(has(screen("report"), "Insert disk")) << screen("report");
    // Back on disk 1, where the shell saved Vexum's place; then it quits.
    EXPECT_TRUE(has(screen("again"), "\u25ba\u25ba Vexum Space Report")) << screen("again");
    EXPECT_EQ(readFile(issue + "/DISK1/GO1.BAT"), "VIDEZO\r\n");
}

TEST_F(SampleChain, InstallToDriveCAndRestartFromTheCopy) {
    std::string issue = buildIssue("one");
    testsupport::RunResult r = launch(issue, TITLE + "I wait:2 Enter wait:2 Y wait:5 Y wait:5 dump:restarted Esc Y "
                                              "wait:2 dump:closing Enter");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string installed = tmp / "xdg/pellavon/c/QRX/12";
    EXPECT_EQ(readFile(issue + "/GO1.BAT"), "C:\r\ncd C:\\QRX\\12\\\r\ngo %1 %2 %3\r\n");
    // The shell came back from the copy and quitting ran the copy's VIDEZO.
    EXPECT_TRUE(has(screen("restarted"), "►► DEPARTMENTS")) << screen("restarted");
    EXPECT_EQ(readFile(installed + "/GO1.BAT"), "VIDEZO\r\n");
    EXPECT_TRUE(has(screen("closing"), "Thank you for reading.")) << screen("closing");
}

}  // namespace
