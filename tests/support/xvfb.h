// An X server of the test's own (Xvfb), for tests that show windows.
// The tests run xdotool under `timeout 20`: a --sync waits for a change the
// server may never report (no window manager, a starved machine), and a
// wait without end would hold the suite for ctest's five minutes.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testx {

// Seconds on the monotonic clock: waits for a window, a pane or a server
// go by it, with deadlines generous enough for a loaded two-core machine.
inline double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

inline bool onPath(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// What a command prints.
inline std::string capture(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// Starts Xvfb on a display it picks itself; returns ":N", or "" when it
// could not start. pid is the server's, for stopServer.
inline std::string startServer(pid_t& pid, const char* screen = "1280x1024x24") {
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid = fork();
    if (pid == 0) {
        // The server goes with the test, even when ctest kills a test that
        // ran out of time: no X server is left running on the machine.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
               nullptr);
        _exit(127);
    }
    close(fds[1]);
    // The server writes the number and the newline apart; the pipe stays
    // open until both are in, or a server that finds it closed between the
    // two ends itself.
    std::string num;
    pollfd p{fds[0], POLLIN, 0};
    while (num.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
        char buf[16];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        num.append(buf, size_t(n));
    }
    close(fds[0]);
    if (num.find('\n') == std::string::npos) return "";
    return ":" + num.substr(0, num.find('\n'));
}

inline void stopServer(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

}  // namespace testx
