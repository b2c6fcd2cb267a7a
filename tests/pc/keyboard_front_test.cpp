// A program whose output is redirected while its input is a terminal
// (`vexum /P > list.txt`) takes its keys from that terminal, in real time,
// and leaves the terminal as it found it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/run.h"

extern char** environ;

namespace {

bool canonical(int master) {
    termios t{};
    return tcgetattr(master, &t) == 0 && (t.c_lflag & ICANON);
}

// Polls until cond holds or 30 seconds have gone by the clock: a loaded
// machine may take long to start a sanitized program, and a sound one is
// seen at once.
template <class F>
bool within(F cond) {
    using Clock = std::chrono::steady_clock;
    for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end; usleep(5000))
        if (cond()) return true;
    return cond();
}

// Starts PELLAVON_BIN_DIR/program with the given standard streams, no
// display, no PELLAVON_ setting but the extra ones and the printer.
pid_t spawnWith(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv, int in, int out, int err) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        std::string name = s.substr(0, s.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name.rfind("PELLAVON_", 0) == 0) continue;
        env.push_back(s);
    }
    env.push_back("PELLAVON_PRINTER=/dev/null");
    for (const std::string& e : extraEnv) env.push_back(e);
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = testsupport::binPath(program);
    std::vector<std::string> argStore = args;
    std::vector<char*> argv{path.data()};
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in, 0);
    posix_spawn_file_actions_adddup2(&fa, out, 1);
    posix_spawn_file_actions_adddup2(&fa, err, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Reads whatever the program has sent the terminal, as a terminal would:
// a screen in 24-bit colours (COLORTERM) is larger than the pty's buffer,
// and a program whose terminal is never read blocks on its write.
void drain(int master) {
    char buf[4096];
    for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 0) > 0 && ::read(master, buf, sizeof buf) > 0;) {}
}

struct Pty {
    int master = -1, slave = -1;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
};

}  // namespace

TEST(KeyboardFront, RedirectedOutputStillTakesKeysFromTheTerminal) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    int master = pty.master;
    testsupport::TempDir dir;
    int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);

    // No display, no video setting, no script: the choice is the layer's.
    pid_t pid = spawnWith("pcdemo", {}, {}, pty.slave, out, out);
    ASSERT_GT(pid, 0);
    ::close(out);

    // Once the program reads keys one at a time, Esc ends it.
    bool raw = within([&] {
        drain(master);
        return !canonical(master);
    });
    int status = -1;
    bool ended = false;
    if (raw) {
        ASSERT_EQ(::write(master, "\x1b", 1), 1);
        ended = within([&] {
            drain(master);
            return waitpid(pid, &status, WNOHANG) == pid;
        });
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(raw) << testsupport::readFile(dir / "out");
    ASSERT_TRUE(ended) << testsupport::readFile(dir / "out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::readFile(dir / "out");
    EXPECT_TRUE(canonical(master));   // the terminal is put back
}

// A program on its own whose screen nobody sees after it ends (headless
// here, a window that closes) leaves its last text screen on the terminal
// it was started from, as DOS left it on the screen.
TEST(KeyboardFront, TheLastTextScreenIsLeftOnTheTerminal) {
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    pid_t pid = spawnWith("vexum", {"/?"}, {"PELLAVON_VIDEO=headless"}, pty.slave, pty.slave, pty.slave);
    ASSERT_GT(pid, 0);
    int status = -1;
    ASSERT_TRUE(within([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string shown;
    char buf[4096];
    for (pollfd p{pty.master, POLLIN, 0}; poll(&p, 1, 50) > 0;) {
        ssize_t n = ::read(pty.master, buf, sizeof buf);
        if (n <= 0) break;
        shown.append(buf, size_t(n));
    }
    EXPECT_NE(shown.find("Syntax:  VEXUM [filemasks]"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("      \r\n"), std::string::npos) << shown;   // no blank tails or rows
}
