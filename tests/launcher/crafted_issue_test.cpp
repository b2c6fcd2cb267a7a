// Crafted issue folders through the real launcher: links, huge files, odd
// names and batch tricks. Whatever the issue holds, the launcher stays
// inside it, its memory stays small, the chain ends, and the exit code and
// standard error say how it went.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "launcher_fixture.h"

using launchertest::LauncherFixture;
using launchertest::STATUS;
using testsupport::readFile;
using testsupport::writeFile;
namespace fs = std::filesystem;

namespace {

// A file of size bytes that costs no disk: a hole, read back as NULs (one
// line without end, as far as a batch or status reader is concerned).
void sparseFile(const std::string& path, off_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(ftruncate(fd, size), 0);
    ::close(fd);
}

// Everything below dir as it stands: names, kinds, sizes, times, contents.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st;
        if (lstat(it->path().c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode) && st.st_size < 65536) what += " " + readFile(it->path());
        out[it->path().lexically_relative(dir).string()] = what;
    }
    return out;
}

struct Crafted {
    const char* name;
    // Makes the issue below root (the outside folder is root/outside) and
    // gives the launcher's arguments.
    std::function<std::vector<std::string>(LauncherFixture&, const std::string& root)> make;
    const char* keys;
    int code;
    const char* err;      // a part of standard error ("" for none at all)
    const char* screen;   // a part of the last screen, or nullptr
};

struct CraftedIssues : LauncherFixture {};

TEST_F(CraftedIssues, StayInsideStaySmallAndEnd) {
    const Crafted cases[] = {
        // Every call doubles %1: the 127-character command line bounds it.
        {"SelfDoublingLine",
         [](LauncherFixture& f, const std::string& root) {
             return std::vector<std::string>{f.makeDisk(root + "/issue", "CALL GO1 %1%1\r\n"), "/K"};
         },
         "", 0, "", "Too many nested batch files"},
        {"ThirteenByteBatch",
         [](LauncherFixture& f, const std::string& root) {
             return std::vector<std::string>{f.makeDisk(root + "/issue", "FZ %1\r\n", {"FZ.BAT=call FZ%1%1"}), "/K"};
         },
         "", 0, "", "Too many nested batch files"},
        // Read a line at a time, a huge batch file costs no memory.
        {"HugeBatchOfBlankLines",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/issue", "BIG\r\n");
             std::string blank;
             for (int i = 0; i < 1 << 20; ++i) blank += "\r\n";
             int fd = ::open((disk + "/BIG.BAT").c_str(), O_WRONLY | O_CREAT, 0644);
             for (int i = 0; i < 60 && fd >= 0; ++i)
                 if (::write(fd, blank.data(), blank.size()) != ssize_t(blank.size())) break;
             ::close(fd);
             return std::vector<std::string>{disk};
         },
         "Enter", 0, "", "Batch file loops without end"},
        {"HugeBatchLine",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/issue", "BIG\r\necho after\r\n");
             sparseFile(disk + "/BIG.BAT", 300 << 20);
             return std::vector<std::string>{disk};
         },
         "", 0, "", "Bad command or file name"},
        {"HugeStatusFirstLine",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/issue", "!none\r\n");
             sparseFile(disk + "/STATUS.QRY", 300 << 20);
             return std::vector<std::string>{disk};
         },
         "", 1, "is not a status file of this magazine", nullptr},
        // Headless, once the keys are used up: a program that waits for one
        // ends with 124 and so does the chain; one that does not wait no
        // longer keeps a batch loop going for ever.
        {"HeadlessBatchLoopOfAProgramThatWaits",
         [](LauncherFixture& f, const std::string& root) {
             return std::vector<std::string>{f.makeDisk(root + "/issue", "X\r\n",
                                                        {"X.BAT=VIDEZO\r\nX\r\n",
                                                         "VIDEZO.EXE=PELLAVON-LINK videzo\r\n"})};
         },
         "", 124, "input script exhausted", nullptr},
        {"HeadlessBatchLoopOfAProgramThatDoesNotWait",
         [](LauncherFixture& f, const std::string& root) {
             return std::vector<std::string>{f.makeDisk(root + "/issue", "X\r\n",
                                                        {"X.BAT=VEXUM *.* /A\r\nX\r\n",
                                                         "VEXUM.EXE=PELLAVON-LINK vexum\r\n"})};
         },
         "", 124, "input script exhausted", "Batch file loops without end"},
        {"ShellKilled",
         [](LauncherFixture& f, const std::string& root) {
             return std::vector<std::string>{f.makeDisk(root + "/issue", "!kill\r\n")};
         },
         "", 128 + SIGKILL, "pellavon: the shell qrx was killed by signal 9 (Killed)", nullptr},
        // The shell cannot write a read-only GO1.BAT again, nor the chain
        // remove it: running it once more would bring the shell back for ever.
        {"ReadOnlyGo1Bat",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/issue", "echo new\r\n", {"GO1.BAT=go %1 %2 %3\r\n"});
             chmod((disk + "/GO1.BAT").c_str(), 0444);
             return std::vector<std::string>{disk};
         },
         "", 1, "pellavon: the shell could not write A:\\GO1.BAT (", nullptr},
        // A name with escape codes, shown in the working copy's notice.
        {"EscapeCodesInTheName",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/A\x1B[31mRED\x1B]0;TITLE\x07Z", "!none\r\n");
             chmod((disk + "/STATUS.QRY").c_str(), 0444);
             return std::vector<std::string>{disk};
         },
         "", 0, "/A\\x1B[31mRED\\x1B]0;TITLE\\x07Z cannot be written; reading a working copy in ", nullptr},
        // A disk folder that is a link out of the issue is no disk of it:
        // the shell's swap would write there, a working copy copy it.
        {"FolderLinkAsDisk2",
         [](LauncherFixture& f, const std::string& root) {
             f.makeDisk(root + "/set/DISK1", "!swap\r\necho swapped\r\n");
             fs::create_directory_symlink(root + "/outside", root + "/set/DISK2");
             return std::vector<std::string>{root + "/set"};
         },
         "", 0, "/set/DISK2 is no folder within ", nullptr},
        {"FolderLinkAsDisk2OfAReadOnlySet",
         [](LauncherFixture& f, const std::string& root) {
             f.makeDisk(root + "/set/DISK1", "!none\r\n");
             chmod((root + "/set/DISK1/STATUS.QRY").c_str(), 0444);
             fs::create_directory_symlink("../outside", root + "/set/DISK2");
             return std::vector<std::string>{root + "/set"};
         },
         "", 0, "it is not a disk of this issue, which has 1 disks", nullptr},
        // A read-only issue with a 1 GB file: its working copy does not
        // copy it (it is read from the issue), in little time and memory.
        {"OneGigabyteFileReadOnly",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/issue", "!none\r\n");
             sparseFile(disk + "/HUGE.DAT", off_t(1) << 30);
             chmod((disk + "/STATUS.QRY").c_str(), 0444);
             return std::vector<std::string>{disk};
         },
         "", 0, "cannot be written; reading a working copy in ", nullptr},
        // A read-only issue's own program runs from the issue itself (its
        // working copy holds the folders only), checked where it lies.
        {"ProgramOfAReadOnlyIssue",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/issue", "CLOCK\r\n");
             f.addProgram(disk, "CLOCK.EXE");
             chmod((disk + "/STATUS.QRY").c_str(), 0444);
             return std::vector<std::string>{"--trust", disk};
         },
         "", 0, "cannot be written; reading a working copy in ", "ticks "},
        // A folder that cannot be a drive's layer (a comma in its name) is
        // copied whole.
        {"ReadOnlyIssueInAFolderWithAComma",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/is,sue", "!none\r\n");
             chmod((disk + "/STATUS.QRY").c_str(), 0444);
             return std::vector<std::string>{disk};
         },
         "", 0, "is,sue cannot be written; reading a working copy in ", nullptr},
        // The shell's write test cannot write its file: the reader would
        // get "Disk Error!!" at every key.
        {"ReadOnlyWriteTestFile",
         [](LauncherFixture& f, const std::string& root) {
             std::string disk = f.makeDisk(root + "/issue", "!none\r\n", {"--------.100=x"});
             chmod((disk + "/--------.100").c_str(), 0444);
             return std::vector<std::string>{disk};
         },
         "", 0, "cannot be written; reading a working copy in ", nullptr},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = tmp / c.name;
        writeFile(root + "/outside/KEEP.TXT", "precious");
        fs::create_directories(root + "/outside/SUB");
        std::vector<std::string> args = c.make(*this, root);
        const auto before = snapshot(root + "/outside");
        fs::remove_all(dumps);
        testsupport::RunResult r = launch(args, c.keys);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        if (*c.err) EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        else EXPECT_EQ(r.err, "");
        // Whatever the names, nothing but line ends reaches the terminal raw.
        EXPECT_EQ(r.err.find_first_of(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0D\x1B\x7F", 13)),
                  std::string::npos);
        if (c.screen) { EXPECT_NE(readFile(dumps + "/final.txt").find(c.screen), std::string::npos); }
        // The launcher and the programs it waited for: far below the
        // gigabytes these issues used to cost (the benchmark holds the figure).
        EXPECT_LT(r.peakKb, 256 * 1024);
        EXPECT_EQ(snapshot(root + "/outside"), before);
        for (auto& e : fs::recursive_directory_iterator(xdg, fs::directory_options::skip_permission_denied))
            EXPECT_NE(e.path().filename(), "KEEP.TXT") << e.path();   // nothing of outside came in
        fs::remove_all(root);
    }
}

// A program for this computer that came with the issue runs only once the
// reader has said yes (or with --trust); the answer is kept per issue and
// program content, and headless with no key to answer it is not run.
TEST_F(CraftedIssues, AnIssuesOwnProgramRunsOnlyWhenTheReaderSaysYes) {
    const std::string one = makeDisk(tmp / "one", "CLOCK\r\n"), two = makeDisk(tmp / "two", "CLOCK\r\n");
    addProgram(one, "CLOCK.EXE");
    addProgram(two, "CLOCK.EXE");
    const char* QUESTION = "CLOCK.EXE on this issue is a program for this computer";
    const char* REFUSED = "A:\\CLOCK.EXE is a program for this computer that came with the issue in ";
    struct Step { const char* what; std::string disk; bool trust; const char* keys; int code; bool ran; const char* screen; const char* err; };
    const Step steps[] = {
        {"headless, nobody to answer", one, false, "", 126, false, nullptr, REFUSED},
        {"the reader says yes", one, false, "y", 0, true, QUESTION, ""},
        {"yes is kept", one, false, "", 0, true, nullptr, ""},
        {"another issue is asked", two, false, "", 126, false, nullptr, REFUSED},
        {"the reader says no (Enter)", two, false, "Enter", 0, false, "Run it? (Y/N) N", ""},
        {"no is kept", two, false, "", 0, false, "you said no to this program of the issue before", ""},
        {"--trust runs it unasked", two, true, "", 0, true, nullptr, ""},
        {"a changed program is asked again", one, false, "", 126, false, nullptr, REFUSED},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        if (std::string(st.what).find("changed") != std::string::npos) {
            int fd = ::open((one + "/CLOCK.EXE").c_str(), O_WRONLY | O_APPEND);
            ASSERT_EQ(::write(fd, "!", 1), 1);
            ::close(fd);
        }
        fs::remove_all(dumps);
        fs::remove(st.disk + "/ROUND.N");   // the stand-in shell starts at its first round again
        std::vector<std::string> args{st.disk};
        if (st.trust) args.insert(args.begin(), "--trust");
        testsupport::RunResult r = launch(args, st.keys);
        EXPECT_EQ(r.exitCode, st.code) << r.err;
        if (*st.err) EXPECT_NE(r.err.find(st.err), std::string::npos) << r.err;
        else EXPECT_EQ(r.err, "");
        std::string screen = readFile(dumps + "/final.txt");
        EXPECT_EQ(screen.find("ticks ") != std::string::npos, st.ran) << screen;
        if (st.screen) { EXPECT_NE(screen.find(st.screen), std::string::npos) << screen; }
    }
    // The answers are kept in the reader's state folder, one line each.
    std::string kept = readFile(state + "/pellavon/trusted-programs");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 2) << kept;
    EXPECT_EQ(kept.rfind("yes ", 0), 0u) << kept;
}

// What the working copy cannot read is named, not dropped in silence. As
// root nothing is unreadable, so there the launcher runs as nobody.
TEST_F(CraftedIssues, WhatTheWorkingCopyCannotReadIsNamed) {
    std::string disk = makeDisk(tmp / "issue", "!none\r\n");
    writeFile(disk + "/SECRET.TXT", "hidden");
    fs::create_directories(disk + "/LOCKED");
    // runProgram gives the program its own name as argv[0]: args are the rest.
    std::vector<std::string> args{disk};
    std::string program = bin + "/pellavon";
    if (geteuid() == 0) {
        // Nobody must reach the programs: the build may lie below folders
        // only root can open (a umask of 077), so they run from copies
        // here, and the temporary folder must be open to others.
        for (std::string d = tmp.path; d.size() > 1; d = fs::path(d).parent_path().string()) {
            struct stat st;
            if (d != tmp.path && (stat(d.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)))
                GTEST_SKIP() << d << " is closed to other users, so nobody cannot run from below it";
        }
        for (const char* p : {"qrx", "vexum", "videzo"}) {
            fs::path to = bin + "/" + p;
            fs::path from = fs::canonical(to);
            fs::remove(to);
            fs::copy_file(from, to);
        }
        for (const char* p : {"pellavon", "qrx", "vexum", "videzo"}) chmod((bin + "/" + p).c_str(), 0755);
        for (const auto& e : fs::recursive_directory_iterator(disk))
            chmod(e.path().c_str(), e.is_directory() ? 0755 : 0644);
        // Everything the run writes belongs to nobody; the issue stays
        // root's, so nobody cannot write it and gets a working copy.
        fs::create_directories(xdg);
        fs::create_directories(state);
        for (const std::string& d : {tmp.path, bin, disk, xdg, state, log.substr(0, log.rfind('/'))}) chmod(d.c_str(), 0755);
        ASSERT_EQ(chown(xdg.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(state.c_str(), 65534, 65534), 0);
        program = "/usr/bin/setpriv";
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", "--", bin + "/pellavon"});
    } else {
        chmod(disk.c_str(), 0555);
    }
    chmod((disk + "/SECRET.TXT").c_str(), 0);
    chmod((disk + "/LOCKED").c_str(), 0);
    testsupport::RunResult r = testsupport::runProgram(
        program, args, {{"XDG_DATA_HOME", xdg}, {"XDG_STATE_HOME", state}, {"PELLAVON_KEYS", ""},
                        {"PELLAVON_DUMP", ""}, {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}});
    chmod(disk.c_str(), 0755);
    chmod((disk + "/LOCKED").c_str(), 0755);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cannot be written; reading a working copy in "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot read SECRET.TXT of the issue (Permission denied): the working copy goes without it"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cannot read LOCKED of the issue (Permission denied)"), std::string::npos) << r.err;
}

// A working copy passes over what is neither a file nor a folder without
// opening it: a FIFO opened for reading would release a writer waiting
// on it, a device node might do anything at all.
TEST_F(CraftedIssues, DeviceNodesAndFifosAreNeverOpened) {
    std::string disk = makeDisk(tmp / "issue", "!none\r\n");
    ASSERT_EQ(mkfifo((disk + "/PIPE.TXT").c_str(), 0644), 0);
    bool device = mknod((disk + "/CRAFT.TXT").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;   // as /dev/null
    chmod((disk + "/STATUS.QRY").c_str(), 0444);
    pid_t writer = fork();
    if (writer == 0) {
        int fd = ::open((disk + "/PIPE.TXT").c_str(), O_WRONLY);   // waits for a reader
        _exit(fd >= 0 ? 0 : 1);
    }
    testsupport::RunResult r = launch({disk});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("cannot be written; reading a working copy in "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("cannot read"), std::string::npos) << r.err;   // passed over, not failed
    usleep(100000);
    int status = 0;
    EXPECT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the FIFO was opened";
    kill(writer, SIGKILL);
    waitpid(writer, &status, 0);
    for (auto& e : fs::recursive_directory_iterator(xdg + "/pellavon/issues")) {
        EXPECT_NE(e.path().filename(), "PIPE.TXT");
        if (device) { EXPECT_NE(e.path().filename(), "CRAFT.TXT"); }
    }
}

}  // namespace
