// A program whose output is redirected while its input is a terminal
// (`vexum /P > list.txt`) takes its keys from that terminal, in real time,
// and leaves the terminal as it found it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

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

// Polls until cond holds or about five seconds have gone.
template <class F>
bool within(F cond) {
    for (int i = 0; i < 1000; ++i) {
        if (cond()) return true;
        usleep(5000);
    }
    return false;
}

}  // namespace

TEST(KeyboardFront, RedirectedOutputStillTakesKeysFromTheTerminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    testsupport::TempDir dir;
    int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);

    // No display, no video setting, no script: the choice is the layer's.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        std::string name = s.substr(0, s.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name.rfind("PELLAVON_", 0) == 0) continue;
        env.push_back(s);
    }
    env.push_back("PELLAVON_PRINTER=/dev/null");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string path = testsupport::binPath("pcdemo");
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, slave, 0);
    posix_spawn_file_actions_adddup2(&fa, out, 1);
    posix_spawn_file_actions_adddup2(&fa, out, 2);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out);

    // Once the program reads keys one at a time, Esc ends it.
    bool raw = within([&] { return !canonical(master); });
    int status = -1;
    bool ended = false;
    if (raw) {
        ASSERT_EQ(::write(master, "\x1b", 1), 1);
        ended = within([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(raw) << testsupport::readFile(dir / "out");
    ASSERT_TRUE(ended) << testsupport::readFile(dir / "out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::readFile(dir / "out");
    EXPECT_TRUE(canonical(master));   // the terminal is put back
    ::close(slave);
    ::close(master);
}
