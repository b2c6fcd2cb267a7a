// The launcher run for real, headless, on small fixture issues: the
// hosted machine, the DOS drives, program links, the batch lines and the
// working copy. The shell is the stand-in of fake_programs.h, so these
// runs show what the launcher does whatever the shell's state.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "launcher_fixture.h"
#include "support/run.h"

extern char** environ;

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

using launchertest::LauncherFixture;
using launchertest::STATUS;

namespace {

TEST_F(LauncherFixture, MissingAndCrashingProgramsAreReportedAndTheChainGoesOn) {
    std::string disk = makeDisk(tmp / "issue",
                                "echo    Running Broken Things\r\nNOSUCH /X\r\nCRASH\r\ngo %1 %2 %3\r\n--\r\n!none\r\n");
    addCrashProgram(disk);
    testsupport::RunResult r = launch({"--trust", disk});
    // Whoever started the launcher learns of the kill too.
    EXPECT_EQ(r.exitCode, 128 + SIGKILL) << r.err;
    EXPECT_EQ(r.err, "pellavon: A:\\CRASH.EXE was killed by signal 9 (Killed)\n");
    std::string screen = readFile(dumps + "/final.txt");
    EXPECT_NE(screen.find("   Running Broken Things   "), std::string::npos) << screen;
    EXPECT_NE(screen.find("\nBad command or file name  "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Abnormal program termination: CRASH.EXE (Killed)"), std::string::npos) << screen;
    // The go line started the shell again, with the switches the launcher gave.
    EXPECT_EQ(readFile(log), "qrx in A:\\ disk 1\nqrx in A:\\ disk 1\n");
    EXPECT_FALSE(fs::exists(disk + "/GO1.BAT"));   // the last round wrote none, the old one was removed
}

// Whatever the launcher's own output is (here a pipe the test reads), the
// batch lines and the programs' standard output show on the one screen.
TEST_F(LauncherFixture, BatchLinesAndProgramOutputGoToTheScreen) {
    std::string disk = makeDisk(tmp / "issue",
                                "echo    Running Vexum Space Report\r\nVEXUM *.QRY\r\npause\r\nNOSUCH\r\n",
                                {"VEXUM.EXE=PELLAVON-LINK vexum\r\n"});
    testsupport::RunResult r = launch({disk}, "wait:2 dump:pause Enter");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::string pause = readFile(dumps + "/pause.txt");
    size_t echo = pause.find("   Running Vexum Space Report");
    size_t report = pause.find("Size report for A:");
    size_t file = pause.find("STATUS.QRY");
    size_t prompt = pause.find("Press any key to continue . . .");
    EXPECT_TRUE(echo < report && report < file && file < prompt && prompt != std::string::npos) << pause;
    std::string final = readFile(dumps + "/final.txt");
    EXPECT_GT(final.find("\nBad command or file name"), final.find("Press any key to continue . . .")) << final;
    EXPECT_NE(final.find("\nBad command or file name"), std::string::npos) << final;
}

// In an issue's chain a program's arguments are what DOS gave it, though
// it runs in the disk's folder: a long host name there is not looked up on
// the host as from a shell, so DOS finds no such file.
TEST_F(LauncherFixture, ArgumentsInTheChainAreReadAsDosGaveThem) {
    std::string disk = makeDisk(tmp / "issue", "VEXUM long-name-file.txt /ND\r\npause\r\n",
                                {"VEXUM.EXE=PELLAVON-LINK vexum\r\n", "long-name-file.txt=12345"});
    testsupport::RunResult r = launch({disk}, "wait:2 dump:pause Enter");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string pause = readFile(dumps + "/pause.txt");
    EXPECT_NE(pause.find("Size report for A:\\LONG-NAME-FILE.TXT"), std::string::npos) << pause;
    EXPECT_NE(pause.find("\n0 bytes in 0 files "), std::string::npos) << pause;
}

TEST_F(LauncherFixture, QuitRunsVidezoFromItsLinkAndEndsTheChain) {
    std::string disk = makeDisk(tmp / "issue", "VIDEZO\r\n", {"VIDEZO.EXE=PELLAVON-LINK videzo\r\n"});
    testsupport::RunResult r = launch({disk, "/K"}, "wait:2 dump:closing Enter");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(log), "qrx /K in A:\\ disk 1\n");
    std::string screen = readFile(dumps + "/closing.txt");
    EXPECT_NE(screen.find("Thank you for reading."), std::string::npos) << screen;
    EXPECT_NE(screen.find("Issue 12  ·  The Test Issue  ·  Autumn 1993"), std::string::npos) << screen;
}

// A dump folder named from where the launcher starts holds the screens of
// every program, though each runs in the issue's folder.
// The folder and, like mkdir -p, the folders above it that are missing.
TEST_F(LauncherFixture, ARelativeDumpFolderServesTheWholeChain) {
    for (const char* dump : {"here", "there/and/back"}) {
        SCOPED_TRACE(dump);
        std::string disk = makeDisk(tmp / ("issue-" + std::to_string(std::strlen(dump))), "VIDEZO\r\n",
                                    {"VIDEZO.EXE=PELLAVON-LINK videzo\r\n"});
        testsupport::RunResult r = testsupport::runProgram(
            bin + "/pellavon", {disk},
            {{"XDG_DATA_HOME", xdg}, {"FAKE_QRX_LOG", log}, {"PELLAVON_KEYS", "wait:2 dump:closing Enter"},
             {"PELLAVON_DUMP", dump}, {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}},
            tmp.path);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(readFile(tmp / dump + "/closing.txt").find("Thank you for reading."), std::string::npos);
        EXPECT_FALSE(fs::exists(disk + "/" + dump));   // nothing strays onto drive A
    }
}

// A second launcher on an issue that one has open would run the GO1.BAT
// of the other's shell: it is refused, and the issue opens once it is free.
TEST_F(LauncherFixture, AnIssueOpenInAnotherLauncherIsRefused) {
    std::string disk = makeDisk(tmp / "issue", "!none\r\n");
    int held = ::open(disk.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);   // as the first launcher holds it
    testsupport::RunResult r = launch({disk});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is open in another pellavon already"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(log));   // no shell was started
    ::close(held);
    r = launch({disk});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(log), "qrx in A:\\ disk 1\n");
}

// Ctrl+F9 ends the running program through its exit chain and the whole
// chain with it: no further batch line, no new start of the shell; the
// same at the launcher's own pause.
TEST_F(LauncherFixture, CtrlF9EndsTheWholeChain) {
    struct Case { const char* line; const char* shownWhileWaiting; };
    for (const Case& c : {Case{"VIDEZO", "Thank you for reading."}, Case{"pause", "Press any key to continue"}}) {
        std::string disk = makeDisk(tmp / c.line, std::string(c.line) + "\r\necho after\r\ngo %1 %2 %3\r\n",
                                    {"VIDEZO.EXE=PELLAVON-LINK videzo\r\n"});
        std::remove(log.c_str());
        testsupport::RunResult r = launch({disk}, "wait:2 dump:waiting Ctrl+F9 Enter Enter Enter");
        EXPECT_EQ(r.exitCode, 0) << c.line << r.err;
        EXPECT_EQ(r.err, "") << c.line;   // not ended by a script that ran dry
        EXPECT_EQ(readFile(log), "qrx in A:\\ disk 1\n") << c.line;
        EXPECT_NE(readFile(dumps + "/waiting.txt").find(c.shownWhileWaiting), std::string::npos) << c.line;
        std::string screen = readFile(dumps + "/final.txt");
        EXPECT_EQ(screen.find("after"), std::string::npos) << c.line << screen;
    }
}

// A batch file that calls itself twice would run 2^32 calls: it is ended
// with its message, which stays until a key, and the chain ends there.
TEST_F(LauncherFixture, ABatchFileThatRunsAwayIsEnded) {
    std::string disk = makeDisk(tmp / "issue", "call FZ\r\ngo %1 %2 %3\r\n",
                                {"FZ.BAT=echo level\r\ncall FZ\r\ncall FZ\r\n"});
    testsupport::RunResult r = launch({disk}, "wait:2 dump:stopped Enter");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string screen = readFile(dumps + "/stopped.txt");
    EXPECT_NE(screen.find("level   "), std::string::npos) << screen;
    EXPECT_GT(screen.find("Press any key to continue . . ."), screen.find("\nToo many batch file calls")) << screen;
    EXPECT_NE(screen.find("\nToo many batch file calls"), std::string::npos) << screen;
    EXPECT_EQ(readFile(log), "qrx in A:\\ disk 1\n");
}

TEST_F(LauncherFixture, RestartFromTheInstalledCopy) {
    std::string disk = makeDisk(tmp / "issue", "C:\r\ncd C:\\QRX\\12\\\r\ngo %1 %2 %3\r\n");
    makeDisk(xdg + "/pellavon/c/QRX/12", "!none\r\n");
    testsupport::RunResult r = launch({disk, "/M"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(log), "qrx /M in A:\\ disk 1\nqrx /M in C:\\QRX\\12 disk 1\n");
}

TEST_F(LauncherFixture, TwoDisksTheProgramRunsFromTheDiskSwappedIn) {
    std::string set = tmp / "issue";
    makeDisk(set + "/DISK1", "echo    Running Shower\r\n!swap\r\nSHOWER\r\npause\r\ngo %1 %2 %3\r\n");
    makeDisk(set + "/DISK2", "!none\r\n", {"SHOWER.EXE=PELLAVON-LINK videzo\r\n"});
    testsupport::RunResult r = launch({set}, "wait:2 Enter Enter");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string screen = readFile(dumps + "/final.txt");
    EXPECT_NE(screen.find("Press any key to continue . . ."), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Bad command"), std::string::npos) << screen;
    // The shell came back with the second disk still in the drive.
    EXPECT_EQ(readFile(log), "qrx in A:\\ disk 1\nqrx in A:\\ disk 2\n");
}

// On disks of 720 KB the shell asks for no swap and GO1.BAT stays on disk
// 1: the launcher finds its program on disk 2, runs it there and puts
// disk 1 back for the shell. A program on no disk is a bad command, as ever.
TEST_F(LauncherFixture, ProgramsOnAnotherDiskOfTheSetAreFoundThere) {
    struct Case { const char* media; const char* program; bool found; };
    const Case cases[] = {
        {"720k", "SHOWER", true},
        {"1.44m", "SHOWER", true},
        {"720k", "NOWHERE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.media) + " " + c.program);
        std::string set = tmp / (std::string("set-") + c.media + c.program);
        makeDisk(set + "/DISK1", std::string("echo    Running Shower\r\n") + c.program +
                                     "\r\npause\r\ngo %1 %2 %3\r\n");
        makeDisk(set + "/DISK2", "!none\r\n", {"SHOWER.EXE=PELLAVON-LINK videzo\r\n"});
        std::remove(log.c_str());
        testsupport::RunResult r = launch({set, "--media=" + std::string(c.media)}, "wait:2 Enter Enter");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string screen = readFile(dumps + "/final.txt");
        EXPECT_NE(screen.find("Press any key to continue . . ."), std::string::npos) << screen;
        EXPECT_EQ(screen.find("Bad command") == std::string::npos, c.found) << screen;
        // The shell came back with disk 1 in the drive.
        EXPECT_EQ(readFile(log), "qrx in A:\\ disk 1\nqrx in A:\\ disk 1\n");
    }
}

TEST_F(LauncherFixture, AnIssueThatCannotBeWrittenIsReadFromAWorkingCopy) {
    // A folder whose name a drive list cannot hold takes the same way as a
    // read-only one; the read-only case itself needs a user the mode stops.
    std::string disk = makeDisk(tmp / "issue;one", "echo first\r\n--\r\necho second\r\n");
    bool readOnly = geteuid() != 0;
    if (readOnly) chmod(disk.c_str(), 0555);
    for (const char* expected : {"first", "second"}) {
        testsupport::RunResult r = launch({disk});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("cannot be written; reading a working copy in " + xdg + "/pellavon/issues/issue_one-"),
                  std::string::npos)
            << r.err;
        std::string screen = readFile(dumps + "/final.txt");
        EXPECT_NE(screen.find(expected), std::string::npos) << screen;
    }
    // The original is untouched; the copy kept the shell's round counter.
    EXPECT_FALSE(fs::exists(disk + "/ROUND.N"));
    EXPECT_FALSE(fs::exists(disk + "/GO1.BAT"));
}

// The machine's settings are read by one set of functions: a program on its
// own and the launcher refuse a bad value alike, with the same message.
TEST_F(LauncherFixture, BadSettingsAreRefusedAloneAndUnderTheLauncherAlike) {
    std::string disk = makeDisk(tmp / "issue", "!none\r\n");
    std::string underAFile = disk + "/STATUS.QRY/dump";
    const std::pair<const char*, const char*> cases[] = {
        {"PELLAVON_VIDEO", "vga"},           {"PELLAVON_MACHINE", "bogus"},     {"PELLAVON_MACHINE", "VGA"},
        {"PELLAVON_MOUSE", "maybe"},         {"PELLAVON_MEMORY", "lots"},       {"PELLAVON_MEMORY", "-5"},
        {"PELLAVON_TICKS", "99999999"},      {"PELLAVON_TICKS", "0x10"},        {"PELLAVON_KEYS", "Enter Flurb"},
        {"PELLAVON_DUMP", underAFile.c_str()},
    };
    for (const auto& [name, value] : cases) {
        std::map<std::string, std::string> env = {{"XDG_DATA_HOME", xdg}, {"PELLAVON_DUMP", ""}};
        env[name] = value;
        testsupport::RunResult alone = testsupport::runProgram(bin + "/vexum", {"/?"}, env);
        testsupport::RunResult hosted = testsupport::runProgram(bin + "/pellavon", {disk}, env);
        EXPECT_EQ(alone.exitCode, 2) << name << "=" << value << alone.err;
        EXPECT_EQ(hosted.exitCode, 2) << name << "=" << value << hosted.err;
        ASSERT_EQ(alone.err.rfind("vexum: ", 0), 0u) << alone.err;
        EXPECT_EQ("pellavon: " + alone.err.substr(7), hosted.err) << name << "=" << value;
        EXPECT_NE(alone.err.find(name), std::string::npos) << alone.err;
    }
    EXPECT_FALSE(fs::exists(disk + "/ROUND.N"));   // the shell never ran
}

// With PELLAVON_TICKS the hosted machine's clock starts where it says, so a
// launcher run comes out the same every time.
TEST_F(LauncherFixture, AChainWithFixedTicksComesOutTheSameTwice) {
    std::string screens[2];
    for (std::string& screen : screens) {
        std::string disk = makeDisk(tmp / ("issue" + std::to_string(&screen - screens)), "CLOCK\r\n");
        addProgram(disk, "CLOCK.EXE");
        testsupport::RunResult r = testsupport::runProgram(
            bin + "/pellavon", {"--trust", disk},
            {{"XDG_DATA_HOME", xdg}, {"FAKE_QRX_LOG", log}, {"PELLAVON_DUMP", dumps}, {"PELLAVON_TICKS", "1000"}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        screen = readFile(dumps + "/final.txt");
    }
    EXPECT_NE(screens[0].find("ticks 10"), std::string::npos) << screens[0];
    EXPECT_EQ(screens[0], screens[1]);
}

TEST_F(LauncherFixture, CommandLineErrorsSayWhatIsWrong) {
    struct Case { std::vector<std::string> args; int code; const char* message; };
    const Case cases[] = {
        {{"--video=vga"}, 2, "bad value for --video"},
        {{"/C", "/K", "/M", "/E"}, 2, "at most three switches"},
        {{tmp / "nowhere"}, 1, "is not a folder"},
        {{tmp.path}, 1, "holds no issue"},
    };
    for (const Case& c : cases) {
        testsupport::RunResult r = launch(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace

// `pellavon > out.txt` at a terminal: the chain's one screen is drawn on
// the terminal the keys come from, and a key typed there answers its pause.
TEST_F(LauncherFixture, OutputRedirectedAtATerminalStillShowsTheScreenThere) {
    std::string disk = makeDisk(tmp / "issue", "echo    Shown On The Terminal\r\npause\r\n");
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &ws);
    int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    std::string outPath = tmp / "out.txt", errPath = tmp / "err.txt";
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    ASSERT_GE(err, 0);

    // No display, no video setting, no key script: the launcher chooses.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        std::string name = v.substr(0, v.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XDG_DATA_HOME" ||
            name.rfind("PELLAVON_", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("XDG_DATA_HOME=" + xdg);
    env.push_back("FAKE_QRX_LOG=" + log);
    env.push_back("PELLAVON_PRINTER=/dev/null");
    env.push_back("TERM=xterm");
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = bin + "/pellavon";
    char* argv[] = {path.data(), disk.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, slave, 0);
    posix_spawn_file_actions_adddup2(&fa, out, 1);
    posix_spawn_file_actions_adddup2(&fa, err, 2);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out);
    ::close(err);
    ::close(slave);

    // Reads what the terminal is sent until it holds text or the run ends.
    std::string shown;
    int status = -1;
    bool ended = false;
    auto readUntil = [&](const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) {
                char buf[4096];
                ssize_t n = ::read(master, buf, sizeof buf);
                if (n > 0) shown.append(buf, size_t(n));
                else usleep(10000);  // hung up: the run may still be on its way out
            }
            if (!text.empty() && shown.find(text) != std::string::npos) return true;
            ended = waitpid(pid, &status, WNOHANG) == pid;
        }
        return false;
    };
    bool paused = readUntil("Shown On The Terminal") && readUntil("Press any key to continue");
    if (paused) {
        ASSERT_EQ(::write(master, " ", 1), 1);
        readUntil("");
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ::close(master);
    EXPECT_TRUE(paused) << shown << readFile(errPath);
    EXPECT_TRUE(ended) << readFile(errPath);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(errPath);
    EXPECT_EQ(readFile(outPath), "");
}
