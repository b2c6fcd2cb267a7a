// Whole runs of the built vexum on small trees made here, compared byte for
// byte with what the report must say.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "dirreport/vexum.h"
#include "support/run.h"

extern char** environ;

namespace {

using testsupport::RunResult;
using testsupport::TempDir;

void setTime(const std::string& path, int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    timespec ts[2];
    ts[0].tv_sec = ts[1].tv_sec = timegm(&tm);
    ts[0].tv_nsec = ts[1].tv_nsec = 0;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << path;
}

void makeFile(const std::string& path, uint64_t size, int year, int month, int day, int hour, int minute) {
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, off_t(size)), 0);   // sparse: a 5 GB file costs nothing
    ::close(fd);
    setTime(path, year, month, day, hour, minute);
}

// X:\  EMPTY.DAT 0, README.TXT 1000, SUB\ (PROG.COM 1, DATA.BIN 1024), a
// 1.44 MB floppy labelled FIXTURE; its directory SUB takes a cluster too.
struct Fixture {
    TempDir dir;
    Fixture() {
        makeFile(dir / "README.TXT", 1000, 1992, 3, 7, 9, 5);
        makeFile(dir / "EMPTY.DAT", 0, 1992, 3, 7, 12, 30);
        ::mkdir((dir / "SUB").c_str(), 0755);
        makeFile(dir / "SUB/PROG.COM", 1, 1993, 1, 2, 0, 10);
        makeFile(dir / "SUB/DATA.BIN", 1024, 2001, 11, 30, 23, 59);
        setTime(dir / "SUB", 1993, 1, 2, 15, 45);
        setTime(dir.path, 1992, 3, 7, 8, 0);   // the volume label's date
    }
    RunResult run(std::vector<std::string> args, const std::string& cwd = "X:\\") const {
        return testsupport::runProgram(
            "vexum", args,
            {{"PELLAVON_DRIVES", "X=" + dir.path + ",media=1.44m,label=FIXTURE"}, {"PELLAVON_CWD", cwd},
             {"TZ", "UTC"}});
    }
};

// Expected output written one line per text line, each ending in "$" so
// trailing spaces show; "·" stands for the small dot of the attributes.
std::string dosText(std::string_view lines) {
    if (!lines.empty() && lines[0] == '\n') lines.remove_prefix(1);
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines.substr(i, 2) == "$\n") {
            out += "\r\n";
            ++i;
        } else if (lines.substr(i, 2) == "\u00b7") {
            out += '\xF9';
            ++i;
        } else {
            out += lines[i];
        }
    }
    return out;
}

std::string head() { return "\r\n" + std::string(dirreport::titleLine().view()) + "\r\n\r\n"; }

const char* const SUMMARY_ALL = R"(
$
Space on a Fixed (Hard) Disk:          6,144         4,119 wasted space (67%)$
Space on a Double Density Disk:        3,072         1,047 wasted space (34%)$
Space on a High Density Disk:          2,560           535 wasted space (21%)$
$
** Disk Type: High Density (512 byte blocks)$
2,025 bytes in 4 files                         1,457,664 bytes total disk space$
2,560 bytes actually occupied                  1,454,592 bytes left on disk    $
  535 bytes wasted space (21%)                     3,072 occupied              $
)";

const char* const SUMMARY_ROOT = R"(
$
Space on a Fixed (Hard) Disk:          2,048         1,048 wasted space (51%)$
Space on a Double Density Disk:        1,024            24 wasted space (2%)$
Space on a High Density Disk:          1,024            24 wasted space (2%)$
$
** Disk Type: High Density (512 byte blocks)$
1,000 bytes in 2 files                         1,457,664 bytes total disk space$
1,024 bytes actually occupied                  1,454,592 bytes left on disk    $
   24 bytes wasted space (2%)                      3,072 occupied              $
)";

// Runs a program with standard output on a given descriptor.
int runWithStdout(int fd, const std::vector<std::string>& env, int errFd = -1) {
    std::string path = testsupport::binPath("vexum");
    std::vector<std::string> args{path, "/A"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs(env);
    for (char** e = environ; *e; ++e) envs.emplace_back(*e);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, 1);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&fa, errFd, 2);
    pid_t pid;
    int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(Run, FlatListingOfTheCurrentDirectory) {
    Fixture fx;
    RunResult r = fx.run({});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, head() + dosText(R"(
Size report for X:$
$
X:\*.*$
                  Dos Size    Diskspace    Date     Time   Attributes$
  EMPTY.DAT              0            0   3-07-92  12:30p  A···$
  README.TXT         1,000        1,024   3-07-92   9:05a  A···$
)") + dosText(SUMMARY_ROOT));
}

TEST(Run, RecursiveListingShowsLabelAndDirectoriesButCountsFiles) {
    Fixture fx;
    RunResult r = fx.run({"/a"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, head() + dosText(R"(
Size report for X:$
Scanning across all sub-directories ...$
$
X:\*.*$
  FIXTURE           Volume        Label   3-07-92   8:00a  - Volume Label -$
  EMPTY.DAT              0            0   3-07-92  12:30p  A···$
  README.TXT         1,000        1,024   3-07-92   9:05a  A···$
  SUB          <DIR>        <DIR>         1-02-93   3:45p  ····$
$
X:\SUB\*.*$
  DATA.BIN           1,024        1,024  11-30-01  11:59p  A···$
  PROG.COM               1          512   1-02-93  12:10a  A···$
$
)") + dosText(SUMMARY_ALL));
}

TEST(Run, DirectoryReports) {
    Fixture fx;
    RunResult r = fx.run({"/DR"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, head() + dosText(R"(
Size report for X:$
Scanning across all sub-directories ...$
$
$
Directory _____________________________  FD ________  DD ________  HD ________$
X:\*.*                                         2,048        1,024        1,024$
X:\SUB\*.*                                     4,096        2,048        1,536$
)") + dosText(SUMMARY_ALL));

    r = fx.run({"/A/R/ND"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, head() + dosText(R"(
Size report for X:$
Scanning across all sub-directories ...$
$
X:\*.*$
  Total size for directory/mask: 1,000 bytes in 2 files.$
                                 1,024 actual space occupied.$
                                    24 bytes wasted (2%)$
$
X:\SUB\*.*$
  Total size for directory/mask: 1,025 bytes in 2 files.$
                                 1,536 actual space occupied.$
                                   511 bytes wasted (33%)$
$
)") + dosText(SUMMARY_ALL));
}

TEST(Run, WideListing) {
    Fixture fx;
    RunResult r = fx.run({"/W"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, head() + dosText(R"(
Size report for X:$
$
X:\*.*$
  EMPTY.DAT      README.TXT     $
)") + dosText(SUMMARY_ROOT));
}

TEST(Run, HelpScreen) {
    Fixture fx;
    for (const char* arg : {"/h", "/?"}) {
        RunResult r = fx.run({arg});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, head() + dosText(R"(
Syntax:  VEXUM [filemasks] [/A] [/ND] [/R] [/DD|/HD|/FD] [/DR] [/P] [/H]$
$
Parameters:$
 filemasks - wildcard file mask(s) of files to scan$
        /A - Scan all directories stemming from the specified one$
       /ND - No directory information (don't display files)$
        /R - Give a size report for each directory scanned$
       /DD - Show how much space files would occupy on a double density drive$
       /HD - Show how much space files would occupy on a high density drive$
       /FD - Show how much space files would occupy on a fixed disk$
       /DR - Total Directory Report$
        /W - Wide listing of files$
        /P - Pause after a full screen$
        /H - (or /?) This help screen$
$
Vexum comes with your copy of Pellavon, the disk magazine from Zentrova.$
Suggestions for the next version are welcome at the Pellavon editors' desk.$
)"));
    }
}

TEST(Run, MasksFromTheCommandLine) {
    Fixture fx;
    struct { const char* cwd; std::vector<std::string> args; const char* reportFor; } cases[] = {
        {"X:\\SUB", {}, "Size report for X:\\SUB"},
        {"X:\\SUB", {"x:"}, "Size report for X:\\SUB"},
        {"X:\\", {"sub", "*.txt"}, "Size report for X:\\SUB, X:\\*.TXT"},
        {"X:\\SUB", {"..\\readme.txt/nd", "/hd"}, "Size report for X:\\README.TXT"},
    };
    for (auto& c : cases) {
        RunResult r = fx.run(c.args, c.cwd);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string want = std::string("\r\n") + c.reportFor + "\r\n";
        EXPECT_NE(r.out.find(want), std::string::npos) << c.reportFor << "\n" << r.out;
    }
    // Options glued to a mask; the disk type follows the cluster size in use.
    RunResult r = fx.run({"sub\\*.com/a/dd"});
    EXPECT_NE(r.out.find("\r\n  PROG.COM               1        1,024   1-02-93  12:10a  A\xF9\xF9\xF9\r\n"),
              std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("DATA.BIN"), std::string::npos);
    EXPECT_NE(r.out.find("\r\n** Disk Type: Double Density (1024 byte blocks)\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("\r\n    1 bytes in 1 file "), std::string::npos) << r.out;
}

// Output that cannot be written ends the run with the write-fault code;
// standard error says why, unless a pipe's reader simply stopped reading.
TEST(Run, FailedStandardOutputEndsWithWriteFaultAndSaysWhy) {
    Fixture fx;
    struct Case { const char* name; std::string script; std::string err; };
    const Case cases[] = {
        // A file that cannot grow, as on a full disk (the shell's file-size
        // limit, its signal ignored so the write fails with an error instead).
        {"full file", "ulimit -f 0; trap '' XFSZ; exec \"$0\" /A > \"$1\"", "File too large"},
        {"full disk", "exec \"$0\" /A > /dev/full", "No space left on device"},
        {"closed", "exec \"$0\" /A >&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        RunResult r = testsupport::runProgram("/bin/sh", {"-c", c.script, testsupport::binPath("vexum"), fx.dir / "OUT.TXT"},
                                              {{"PELLAVON_DRIVES", "X=" + fx.dir.path}, {"PELLAVON_CWD", "X:\\"}});
        EXPECT_EQ(r.exitCode, dirreport::EXIT_WRITE_FAILED) << c.name;
        EXPECT_EQ(r.err, "vexum: cannot write the report: " + c.err + "\n") << c.name;
    }

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ::close(fds[0]);   // nobody reads: every write is a broken pipe
    FILE* err = tmpfile();
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(runWithStdout(fds[1], {"PELLAVON_VIDEO=headless", "PELLAVON_DRIVES=X=" + fx.dir.path,
                                     "PELLAVON_CWD=X:\\"}, fileno(err)),
              dirreport::EXIT_WRITE_FAILED);
    ::close(fds[1]);
    EXPECT_EQ(ftell(err), 0);   // quiet
    fclose(err);
}

// Figures too long for their 11-character columns (a billion bytes and
// more, routine on Linux drives) are written whole and the line grows;
// a file of 10 bytes beside them keeps its columns.
TEST(Run, SizesOfABillionBytesAndMoreAreWrittenWhole) {
    struct Case { uint64_t size; const char* fileLine; const char* summary; const char* dirLine; };
    const Case cases[] = {
        {1ull << 30,
         "\r\n  HUGE.IMG     1,073,741,824  1,073,741,824   1-02-20   3:04a  A\xF9\xF9\xF9\r\n",
         "\r\nSpace on a Fixed (Hard) Disk:    1,073,743,872         2,038 wasted space (0%)\r\n"
         "Space on a Double Density Disk:  1,073,742,848         1,014 wasted space (0%)\r\n"
         "Space on a High Density Disk:    1,073,742,336           502 wasted space (0%)\r\n",
         "1,073,743,872  1,073,742,848  1,073,742,336\r\n"},
        {(4ull << 30) + 1,
         "\r\n  HUGE.IMG     4,294,967,297  4,294,969,344   1-02-20   3:04a  A\xF9\xF9\xF9\r\n",
         "\r\nSpace on a Fixed (Hard) Disk:    4,294,971,392         4,085 wasted space (0%)\r\n"
         "Space on a Double Density Disk:  4,294,969,344         2,037 wasted space (0%)\r\n"
         "Space on a High Density Disk:    4,294,968,320         1,013 wasted space (0%)\r\n",
         "4,294,971,392  4,294,969,344  4,294,968,320\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        makeFile(dir / "HUGE.IMG", c.size, 2020, 1, 2, 3, 4);
        makeFile(dir / "SMALL.TXT", 10, 2020, 1, 2, 3, 4);
        auto run = [&](const char* args) {
            return testsupport::runProgram(
                "vexum", {args}, {{"PELLAVON_DRIVES", "Y=" + dir.path}, {"PELLAVON_CWD", "Y:\\"}, {"TZ", "UTC"}});
        };
        RunResult r = run("/fd");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.fileLine), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\r\n  SMALL.TXT             10        2,048   1-02-20   3:04a  A"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
        std::string bytes = std::string(dirreport::withCommas(c.size + 10).view());
        EXPECT_NE(r.out.find("\r\n" + bytes + " bytes in 2 files "), std::string::npos) << r.out;
        r = run("/DR");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // The path column as ever, 41 wide; the figures after it grow.
        EXPECT_NE(r.out.find("\r\nY:\\*.*" + std::string(35, ' ') + c.dirLine), std::string::npos) << r.out;
    }
}

TEST(Run, LinkBackUpTheTreeIsNotWalkedAgain) {
    Fixture fx;
    ASSERT_EQ(symlink("..", (fx.dir / "SUB/UP").c_str()), 0);
    ASSERT_EQ(symlink(".", (fx.dir / "SELF").c_str()), 0);
    RunResult r = fx.run({"/A", "/ND"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\r\n2,025 bytes in 4 files "), std::string::npos) << r.out;
}

// Real trees with links: a fan (13 folders, each with two links to the
// next) made 16,369 files of 13; a link to a parent and one to a sibling.
// Each folder counts once, a link to a file in the drive counts as a file.
TEST(Run, EveryFolderCountsOnceWhateverLinksLeadToIt) {
    TempDir fan;
    for (int i = 1; i <= 13; ++i) {
        std::string d = fan / ("D" + std::to_string(i));
        ::mkdir(d.c_str(), 0755);
        makeFile(d + "/F.TXT", 1, 1992, 3, 7, 9, 5);
        if (i < 13) {
            for (const char* l : {"/L1", "/L2"})
                ASSERT_EQ(symlink(("../D" + std::to_string(i + 1)).c_str(), (d + l).c_str()), 0);
        }
    }
    RunResult r = testsupport::runProgram("vexum", {"/A", "/ND"}, {{"PELLAVON_DRIVES", "X=" + fan.path}, {"PELLAVON_CWD", "X:\\"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(" 13 bytes in 13 files "), std::string::npos) << r.out;

    Fixture fx;
    ASSERT_EQ(symlink("..", (fx.dir / "SUB/PARENT").c_str()), 0);
    ASSERT_EQ(::mkdir((fx.dir / "SIB").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../SIB", (fx.dir / "SUB/SIBLING").c_str()), 0);
    makeFile(fx.dir / "SIB/S.TXT", 5, 1992, 3, 7, 9, 5);
    ASSERT_EQ(symlink("../README.TXT", (fx.dir / "SIB/READ.LNK").c_str()), 0);
    r = fx.run({"/A", "/ND"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\r\n3,030 bytes in 6 files "), std::string::npos) << r.out;
}

// 16 nested folders: the DOS path of the deepest passes 127 characters,
// and every level is in the totals and in the directory report.
TEST(Run, DeepTreesAreWalkedToTheBottom) {
    TempDir deep;
    std::string d = deep.path;
    for (int i = 1; i <= 16; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/LEVEL%03d", i);
        d += name;
        ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
        makeFile(d + "/F.TXT", 1, 1992, 3, 7, 9, 5);
    }
    RunResult r = testsupport::runProgram("vexum", {"/A", "/ND"}, {{"PELLAVON_DRIVES", "X=" + deep.path}, {"PELLAVON_CWD", "X:\\"}});
    EXPECT_NE(r.out.find(" 16 bytes in 16 files "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
    r = testsupport::runProgram("vexum", {"/DR"}, {{"PELLAVON_DRIVES", "X=" + deep.path}, {"PELLAVON_CWD", "X:\\"}});
    EXPECT_NE(r.out.find("LEVEL016"), std::string::npos) << r.out;
}

TEST(Run, PauseAfterEachFullScreen) {
    TempDir dir;
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%02d.TXT", i);
        makeFile(dir / name, 10, 1992, 3, 7, 9, 5);
    }
    // A key with a two-part code (F1) answers the one pause of the run.
    RunResult r = testsupport::runProgram("vexum", {"/p"},
                                          {{"PELLAVON_DRIVES", "X=" + dir.path + ",media=720k"},
                                           {"PELLAVON_CWD", "X:\\"},
                                           {"PELLAVON_KEYS", "F1"},
                                           {"TZ", "UTC"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 24 lines of a 25-line screen: the title's three, the report's four,
    // seventeen files; then the prompt, and the rest fits the next screen.
    std::string prompt = std::string(30, ' ') + "--- Press A Key ---" + std::string(30, ' ') + "\r\n";
    size_t at = r.out.find(prompt);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(prompt, at + 1), std::string::npos);
    std::string before = r.out.substr(0, at);
    EXPECT_EQ(std::count(before.begin(), before.end(), '\n'), 24);
    EXPECT_TRUE(before.ends_with("  F16.TXT               10        1,024   3-07-92   9:05a  A\xF9\xF9\xF9\r\n"));
}

// Started from a host shell, vexum gets the names the shell expanded
// (`vexum *.txt`, "Long Name.txt", paths with "/"): those that name a file
// or folder on a drive are taken by their DOS names; switches, DOS paths,
// masks and whatever lies off the drives are read as DOS reads them.
TEST(Run, HostNamesFromAShellAreTakenByTheirDosNames) {
    TempDir t;
    const std::string drive = t / "drive", work = drive + "/work";
    ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((work + "/Sub Folder").c_str(), 0755), 0);
    makeFile(work + "/readme.txt", 100, 1992, 3, 7, 9, 5);
    makeFile(work + "/Long Name.txt", 2000, 1992, 3, 7, 9, 5);
    makeFile(work + "/PLAIN.TXT", 10, 1992, 3, 7, 9, 5);
    makeFile(work + "/Sub Folder/inner.dat", 5, 1992, 3, 7, 9, 5);
    makeFile(t / "outside.txt", 7, 1992, 3, 7, 9, 5);
    ASSERT_EQ(symlink((t / "outside.txt").c_str(), (work + "/out-link").c_str()), 0);
    struct {
        std::vector<std::string> args;
        const char* reportFor;
        const char* files;
    } cases[] = {
        {{"readme.txt"}, "C:\\WORK\\README.TXT", "100 bytes in 1 file "},
        {{"Long Name.txt"}, "C:\\WORK\\LONGNA~1.TXT", "2,000 bytes in 1 file "},
        {{work + "/Long Name.txt", "/nd"}, "C:\\WORK\\LONGNA~1.TXT", "2,000 bytes in 1 file "},
        {{"Sub Folder"}, "C:\\WORK\\SUBFOL~1", "5 bytes in 1 file "},
        {{"Sub Folder/inner.dat"}, "C:\\WORK\\SUBFOL~1\\INNER.DAT", "5 bytes in 1 file "},
        {{"../work/Sub Folder/"}, "C:\\WORK\\SUBFOL~1", "5 bytes in 1 file "},
        // Off the drive: an absolute host path is switches to DOS, a
        // relative one is cut at its "/" and climbs no higher than C:\.
        // (A path of its own: the folders of TMPDIR, as /HOME or /ALL,
        // would be switches that change the report.)
        {{"/tmp/outside.txt"}, "C:\\WORK", "2,110 bytes in 3 files "},
        {{"../../outside.txt"}, "C:", "0 bytes in 0 files "},
        // A link that leads off the drive is not there for DOS.
        {{"out-link"}, "C:\\WORK\\OUT-LINK", "0 bytes in 0 files "},
        {{"*.TXT", "/A", "/ND"}, "C:\\WORK\\*.TXT", "2,110 bytes in 3 files "},
        {{"C:\\WORK\\SUBFOL~1\\*.*"}, "C:\\WORK\\SUBFOL~1", "5 bytes in 1 file "},
    };
    for (auto& c : cases) {
        RunResult r = testsupport::runProgram("vexum", c.args, {{"PELLAVON_DRIVES", "C=" + drive}, {"TZ", "UTC"}}, work);
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("\r\nSize report for ") + c.reportFor + "\r\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.files), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("OUTSIDE"), std::string::npos) << r.out;
    }
}
