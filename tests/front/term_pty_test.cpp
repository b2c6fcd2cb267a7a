// The terminal front-end on a real pseudo-terminal: keys in, screen out,
// and the terminal put back however the program ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "pc/front.h"
#include "pc/host/power_on.h"
#include "pc/host/host.h"
#include "pc/keys.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/bios.h"
#include "pc/dos.h"
#include "support/press_counter.h"

using namespace pc;

namespace {

std::unique_ptr<Front> g_front;


// What the program in the terminal does, by role.
void child(const std::string& role, int report) {
    setenv("TERM", "xterm", 1);
    unsetenv("COLORTERM");
    if (role == "host") {
        // A host in this terminal runs two programs one after the other.
        setenv("PELLAVON_VIDEO", "terminal", 1);
        auto host = Host::create("t");
        if (!host) _exit(82);
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        exe[n > 0 ? n : 0] = 0;
        int z = host->run({exe}, {"FRONT_TEST_CHILD=say"});
        int a = host->run({exe}, {"FRONT_TEST_CHILD=take:2", "FRONT_TEST_ROW=0"});
        int b = host->run({exe}, {"FRONT_TEST_CHILD=take:2", "FRONT_TEST_ROW=1"});
        const Machine& m = host->machine();
        dprintf(report, "%d %d %d %c%c %c%c\n", z, a, b, m.colorText[0], m.colorText[2], m.colorText[160], m.colorText[162]);
        host.reset();
        _exit(0);
    }
    if (role == "disks") {
        // Ctrl+F4 through the run time, on a drive A of two disks: the
        // terminal says which disk is in now.
        auto f = createTermFront();
        if (!f) _exit(80);
        bootWithFront(std::move(f), MachineKind::Cga);
        if (!dos::configure("A=/tmp|/", nullptr)) _exit(83);
        bios::setVideoMode(3);
        for (int i = 0; i < 5; ++i) pollWait();
        dprintf(report, "ready\n");
        for (int i = 0; i < 400 && dos::diskIndex(0) == 0; ++i) pollWait();
        for (int i = 0; i < 5; ++i) pollWait();
        dprintf(report, "disk %d\n", dos::diskIndex(0) + 1);
        bootHeadless();
        _exit(0);
    }
    if (role == "clicks") {
        // The run time on the terminal: a program that looks at the mouse
        // once a tick and reports how many presses it saw.
        auto f = createTermFront();
        if (!f) _exit(80);
        bootWithFront(std::move(f), MachineKind::Cga);
        bios::setVideoMode(3);
        uint16_t buttons;
        mouse::reset(buttons);
        presscount::start();
        for (int i = 0; i < 5; ++i) pollWait();
        dprintf(report, "ready\n");
        for (int i = 0; i < 400 && presscount::presses < 8; ++i) pollWait();
        for (int i = 0; i < 10; ++i) pollWait();  // and none more
        dprintf(report, "%d presses\n", presscount::presses);
        bootHeadless();
        _exit(0);
    }
    g_front = createTermFront();
    if (!g_front) _exit(80);
    if (role == "lines") {
        const uint8_t text[] = "Line \x01 one\r\n";
        bool shown = g_front->writeConsole(text, sizeof text - 1);
        int c, r;
        g_front->consoleSize(c, r);
        dprintf(report, "%d %dx%d\n", shown ? 1 : 0, c, r);
        g_front->restore();
        _exit(0);
    }
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Cga, MouseKind::On);
    m->modeSetByProgram = true;
    const char* hello = "HELLO";
    for (int i = 0; hello[i]; ++i) {
        m->colorText[2 * (80 * 2 + 10 + i)] = uint8_t(hello[i]);
        m->colorText[2 * (80 * 2 + 10 + i) + 1] = 0x1E;
    }
    if (role == "sigterm") {
        // As the run time does: restore from the handler, then end.
        signal(SIGTERM, [](int) { g_front->restore(); _exit(0); });
    }
    g_front->present(*m);
    dprintf(report, "ready\n");
    // Keys until Esc, reported as BIOS words; resizes redraw in between.
    for (int i = 0; i < 1500; ++i) {
        HostEvent e;
        while (g_front->pollEvent(e)) {
            if (e.type == HostEvent::KeyDown) {
                uint16_t w = keys::wordFor(e.scan, e.mods, e.ch);
                dprintf(report, "%04X\n", w);
                if (w == 0x011B) {
                    g_front->restore();
                    _exit(0);
                }
            } else if (e.type == HostEvent::MouseButton) {
                dprintf(report, "M%d,%d,%d\n", e.x, e.y, e.buttons);
            } else if (e.type == HostEvent::SwapDisk) {
                dprintf(report, "SWAP\n");
            }
        }
        g_front->present(*m);
        g_front->waitEvent(20);
    }
    _exit(81);
}

struct Pty {
    int master = -1, report = -1;
    pid_t pid = -1;
    std::string screen, reported;

    void start(const std::string& role, int cols = 80, int rows = 25) {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        winsize ws{};
        ws.ws_col = uint16_t(cols);
        ws.ws_row = uint16_t(rows);
        pid = forkpty(&master, nullptr, nullptr, &ws);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(p[0]);
            child(role, p[1]);
        }
        close(p[1]);
        report = p[0];
    }
    ~Pty() {
        if (pid > 0) { kill(pid, SIGKILL); waitpid(pid, nullptr, 0); }
        if (master >= 0) close(master);
        if (report >= 0) close(report);
    }
    // Reads both streams until `what` shows in one of them at `from` or
    // later (or 10 s pass: patient on a loaded machine).
    bool waitFor(const std::string& what, bool onScreen, size_t from = 0, int ms = 10000) {
        timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            std::string& s = onScreen ? screen : reported;
            if (s.find(what, from) != std::string::npos) return true;
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 > ms) return false;
            pollfd f[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
            poll(f, 2, 50);
            char buf[4096];
            if (f[0].revents & POLLIN) { ssize_t n = read(master, buf, sizeof buf); if (n > 0) screen.append(buf, size_t(n)); }
            if (f[1].revents & POLLIN) { ssize_t n = read(report, buf, sizeof buf); if (n > 0) reported.append(buf, size_t(n)); }
            if ((f[0].revents & POLLHUP) && (f[1].revents & POLLHUP)) return s.find(what, from) != std::string::npos;
        }
    }
    void type(const std::string& bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    int wait() {
        int st = 0;
        waitFor("\x1b[?1049l", true);
        waitpid(pid, &st, 0);
        pid = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    bool cooked() {
        termios t;
        return tcgetattr(master, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    }
};

TEST(TermPty, LineWritingProgramKeepsTheTerminal) {
    Pty t;
    t.start("lines", 100, 30);
    ASSERT_TRUE(t.waitFor("\n", false));
    EXPECT_EQ(t.reported, "1 100x30\n");
    EXPECT_TRUE(t.waitFor("Line \xe2\x98\xba one", true));
    EXPECT_EQ(t.screen.find("\x1b[?1049h"), std::string::npos);  // no alternate screen
    int st;
    waitpid(t.pid, &st, 0);
    t.pid = -1;
    EXPECT_TRUE(t.cooked());
}

TEST(TermPty, KeysInScreenOutAndRestoredAtTheEnd) {
    Pty t;
    t.start("keys");
    ASSERT_TRUE(t.waitFor("ready", false));
    ASSERT_TRUE(t.waitFor("\x1b[?1049h", true));
    EXPECT_TRUE(t.waitFor("\x1b[?1006h", true));           // mouse reports on
    EXPECT_TRUE(t.waitFor("\x1b[0;93;44mHELLO", true));
    EXPECT_FALSE(t.cooked());
    t.type("\x1b[A");
    t.type("x");
    t.type("\x1b[<0;3;2M\x1b[<0;3;2m");
    t.type("\x1b[15~");
    t.type("\x1b[1;5S");  // Ctrl+F4: the next disk, as in the window; not a key
    t.type("\x1b");  // a lone Esc, after its timeout
    EXPECT_TRUE(t.waitFor("011B\n", false));
    EXPECT_EQ(t.reported, "ready\n4800\n2D78\nM16,8,1\nM16,8,0\n3F00\nSWAP\n011B\n");
    EXPECT_EQ(t.wait(), 0);
    EXPECT_TRUE(t.cooked());
    EXPECT_NE(t.screen.find("\x1b[?1000l"), std::string::npos);
}

TEST(TermPty, EveryShortClickReachesTheProgramOnce) {
    Pty t;
    t.start("clicks");
    ASSERT_TRUE(t.waitFor("ready", false));
    ASSERT_TRUE(t.waitFor("\x1b[?1006h", true));
    // Press and release in one read (a tap): both arrive between two ticks.
    for (int i = 0; i < 8; ++i) {
        t.type("\x1b[<0;3;2M\x1b[<0;3;2m");
        usleep(150000);
    }
    ASSERT_TRUE(t.waitFor("presses\n", false));
    EXPECT_NE(t.reported.find("8 presses\n"), std::string::npos) << t.reported;
    EXPECT_EQ(t.wait(), 0);
}

TEST(TermPty, NextDiskIsToldOnTheBottomRow) {
    Pty t;
    t.start("disks");
    ASSERT_TRUE(t.waitFor("ready", false));
    ASSERT_TRUE(t.waitFor("\x1b[?1049h", true));
    size_t before = t.screen.size();
    t.type("\x1b[1;5S");  // Ctrl+F4
    ASSERT_TRUE(t.waitFor("disk 2\n", false));
    EXPECT_TRUE(t.waitFor("\x1b[25;1H\x1b[0;7m Disk 2 of 2 in drive A \x1b[0m", true, before));
    EXPECT_EQ(t.wait(), 0);
}

TEST(TermPty, RestoredAfterSigterm) {
    Pty t;
    t.start("sigterm");
    ASSERT_TRUE(t.waitFor("ready", false));
    ASSERT_TRUE(t.waitFor("HELLO", true));
    kill(t.pid, SIGTERM);
    EXPECT_EQ(t.wait(), 0);
    EXPECT_TRUE(t.cooked());
    EXPECT_NE(t.screen.rfind("\x1b[?1049l"), std::string::npos);
}

TEST(TermPty, StopHandsTheTerminalBackAndContinueRedraws) {
    Pty t;
    t.start("keys");
    ASSERT_TRUE(t.waitFor("ready", false));
    ASSERT_TRUE(t.waitFor("HELLO", true));
    size_t before = t.screen.size();
    kill(t.pid, SIGTSTP);
    ASSERT_TRUE(t.waitFor("\x1b[?1049l", true, before));
    size_t left = t.screen.find("\x1b[?1049l", before);
    // (A test's process group is never really stopped; the screen comes
    // back at once, as it does on fg.)
    EXPECT_TRUE(t.waitFor("\x1b[?1049h", true, left));
    EXPECT_TRUE(t.waitFor("HELLO", true, left));
    EXPECT_FALSE(t.cooked());
    size_t again = t.screen.size();
    kill(t.pid, SIGCONT);
    EXPECT_TRUE(t.waitFor("HELLO", true, again));  // redrawn after SIGCONT
    t.type("\x1b");
    EXPECT_EQ(t.wait(), 0);
    EXPECT_TRUE(t.cooked());
}

TEST(TermPty, SmallTerminalGetsAMessageAndResizingRedraws) {
    Pty t;
    t.start("keys", 60, 20);
    ASSERT_TRUE(t.waitFor("ready", false));
    EXPECT_TRUE(t.waitFor("at least 80 x 25", true));
    EXPECT_EQ(t.screen.find("HELLO"), std::string::npos);
    // A key typed meanwhile waits for the screen to show.
    t.type("x");
    EXPECT_FALSE(t.waitFor("2D78", false, 0, 300));
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    ioctl(t.master, TIOCSWINSZ, &ws);  // the kernel signals SIGWINCH
    EXPECT_TRUE(t.waitFor("HELLO", true));
    // The note is cleared away, also where the screen does not reach.
    size_t noteAt = t.screen.find("at least 80 x 25");
    EXPECT_LT(t.screen.find("\x1b[2J", noteAt), t.screen.find("HELLO"));
    t.type("\x1b");
    EXPECT_EQ(t.wait(), 0);
    EXPECT_EQ(t.reported, "ready\n2D78\n011B\n");
    EXPECT_TRUE(t.cooked());
}

TEST(TermPty, TwoProgramsInOneTerminalWithKeysAcrossTheHandOver) {
    Pty t;
    t.start("host");
    ASSERT_TRUE(t.waitFor("\x1b[?1049h", true));
    // The line-writing program before wrote to the terminal as it is.
    EXPECT_LT(t.screen.find("Hello \xe2\x98\xba\r"), t.screen.find("\x1b[?1049h"));
    t.type("ab");
    t.type("cd");
    ASSERT_TRUE(t.waitFor("\n", false));
    EXPECT_EQ(t.reported, "3 2 2 ab cd\n");
    EXPECT_EQ(t.wait(), 0);
    EXPECT_TRUE(t.cooked());
    // The screen was taken once and kept across the hand-over.
    size_t takes = 0;
    for (size_t at = 0; (at = t.screen.find("\x1b[?1049h", at)) != std::string::npos; ++at) ++takes;
    EXPECT_EQ(takes, 1u);
}

}  // namespace
