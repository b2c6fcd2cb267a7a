// One machine for a chain of programs: a host starts programs (this test
// program again, in a child role) one after the other on the same machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "pc/host/link.h"
#include "pc/host/host.h"
#include "pc/keys.h"
#include "support/hosted_child.h"

using namespace pc;

namespace {

std::string textAt(const Machine& m, int row, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char(m.colorText[(row * 80 + i) * 2]);
    return s;
}

std::string self() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

struct HeadlessHost : testing::Test {
    void SetUp() override {
        setenv("PELLAVON_VIDEO", "headless", 1);
        setenv("PELLAVON_KEYS", "Enter \"hi\"", 1);
        unsetenv("PELLAVON_MACHINE");
        std::string err;
        host = Host::create("test", &err);
        ASSERT_TRUE(host) << err;
    }
    void TearDown() override {
        host.reset();
        unsetenv("PELLAVON_KEYS");
    }
    int run(const std::string& role, int row, std::vector<std::string> env = {}, const std::string& cwd = {}) {
        env.push_back("FRONT_TEST_CHILD=" + role);
        env.push_back("FRONT_TEST_ROW=" + std::to_string(row));
        return host->run({self()}, env, cwd);
    }
    void type(const char* chars) {
        for (const char* p = chars; *p; ++p) {
            HostEvent e;
            e.type = HostEvent::KeyDown;
            e.scan = 0x1E;  // the character decides the word
            e.ch = uint8_t(*p);
            ASSERT_TRUE(hostlink::ringPush(host->machine().input, e));
            e.type = HostEvent::KeyUp;
            ASSERT_TRUE(hostlink::ringPush(host->machine().input, e));
        }
    }
    std::unique_ptr<Host> host;
};

TEST_F(HeadlessHost, KeysTypedAcrossTheHandOverReachTheNextProgram) {
    type("abc");
    EXPECT_EQ(run("take:2", 0), 2);
    // The third key waited in the machine for the next program; the screen
    // stays as the first program left it.
    EXPECT_EQ(run("take:1", 1), 1);
    EXPECT_EQ(textAt(host->machine(), 0, 2), "ab");
    EXPECT_EQ(textAt(host->machine(), 1, 1), "c");
    EXPECT_EQ(host->machine().bda[BDA_CURSOR_POS], 1);
    // Only the release of the last key is left over.
    HostEvent e;
    ASSERT_TRUE(hostlink::ringPop(host->machine().input, e));
    EXPECT_EQ(e.type, HostEvent::KeyUp);
    EXPECT_TRUE(hostlink::ringEmpty(host->machine().input));
}

TEST_F(HeadlessHost, ProgramsSeeTheHostsClockScriptDirectoryAndEnvironment) {
    setenv("FRONT_TEST_REMOVED", "x", 1);
    EXPECT_EQ(run("state", 2, {"FRONT_TEST_ADDED=yes", "FRONT_TEST_REMOVED="}, "/tmp"), 0);
    unsetenv("FRONT_TEST_REMOVED");
    EXPECT_EQ(textAt(host->machine(), 2, 26), "VSEnter \"hi\"|/tmp|yes|gone");
}

TEST_F(HeadlessHost, ExitStatusesAndProgramsThatDie) {
    EXPECT_EQ(run("tone", 0), 0);
    EXPECT_EQ(host->machine().speakerHz, 0);  // nothing left sounding
    EXPECT_EQ(host->lastSignal(), 0);
    EXPECT_EQ(run("die", 3), 128 + SIGKILL);
    EXPECT_EQ(host->lastSignal(), SIGKILL);
    EXPECT_EQ(textAt(host->machine(), 3, 4), "died");
    // The same status from a program's own exit is told apart by the signal.
    EXPECT_EQ(run("exit137", 0), 128 + SIGKILL);
    EXPECT_EQ(host->lastSignal(), 0);
    // The machine serves the next program after one died.
    type("z");
    EXPECT_EQ(run("take:1", 4), 1);
    EXPECT_EQ(textAt(host->machine(), 4, 1), "z");
    EXPECT_EQ(run("die", 3), 128 + SIGKILL);
    EXPECT_EQ(host->run({"/nonexistent/program"}), 127);
    EXPECT_EQ(host->lastSignal(), 0);
    EXPECT_NE(host->lastError().find("/nonexistent/program"), std::string::npos);
    EXPECT_EQ(run("state", 0, {}, "/nonexistent-dir"), 127);
}

volatile sig_atomic_t g_hostGotTerm = 0;

TEST_F(HeadlessHost, TermSentToTheHostReachesTheRunningProgram) {
    // The host's own handler (the run time's, in a real host) still runs.
    struct sigaction sa{}, old{};
    sa.sa_handler = [](int) { g_hostGotTerm = 1; };
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, &old);
    // Sent once the program is there (it has set its mode): a signal that
    // came before the host passes signals on would only reach the host. A
    // loaded machine can still let one slip in before that, so it is sent
    // again each second until the run ends.
    pid_t self = getpid();
    Machine* m = &host->machine();
    std::atomic<bool> ended{false};
    std::thread killer([self, m, &ended] {
        using Clock = std::chrono::steady_clock;
        for (auto end = Clock::now() + std::chrono::seconds(30);
             Clock::now() < end && !__atomic_load_n(&m->modeSetByProgram, __ATOMIC_ACQUIRE);)
            usleep(10000);
        while (!ended) {
            kill(self, SIGTERM);
            for (int i = 0; i < 100 && !ended; ++i) usleep(10000);
        }
    });
    int status = run("take:1", 0);  // waits for a key that never comes
    ended = true;
    killer.join();
    sigaction(SIGTERM, &old, nullptr);
    EXPECT_EQ(status, 128 + SIGTERM);
    EXPECT_EQ(host->lastSignal(), SIGTERM);
    EXPECT_EQ(g_hostGotTerm, 1);
}

TEST_F(HeadlessHost, TheHostProcessAttachesToItsOwnMachine) {
    std::unique_ptr<Front> front;
    Machine* m = attachToHost(front);
    ASSERT_EQ(m, &host->machine());
    ASSERT_TRUE(front);
    EXPECT_TRUE(front->virtualTime());
    // Its keys come through the same ring as a program's.
    type("q");
    HostEvent e;
    ASSERT_TRUE(front->pollEvent(e));
    EXPECT_EQ(e.ch, 'q');
    // A second host in one process is refused.
    std::string err;
    EXPECT_FALSE(Host::create("again", &err));
    EXPECT_FALSE(err.empty());
}

TEST(HostSetUp, MachineAndScriptFromTheEnvironment) {
    setenv("PELLAVON_VIDEO", "headless", 1);
    setenv("PELLAVON_MACHINE", "hercules", 1);
    setenv("PELLAVON_MOUSE", "iret", 1);
    char path[] = "/tmp/front-keys-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "F1 Esc", 6), 6);
    close(fd);
    setenv("PELLAVON_KEYS", (std::string("@") + path).c_str(), 1);
    {
        auto host = Host::create("t");
        ASSERT_TRUE(host);
        const Machine& m = host->machine();
        EXPECT_EQ(m.kind, MachineKind::Hercules);
        EXPECT_EQ(m.mouseKind, MouseKind::Iret);
        EXPECT_EQ(m.video.mode, 7);
        EXPECT_EQ(m.bda[BDA_VIDEO_MODE], 7);
        EXPECT_EQ(m.bda[BDA_CRTC_PORT] | m.bda[BDA_CRTC_PORT + 1] << 8, 0x3B4);
        EXPECT_EQ(std::string(m.script, m.scriptLength), "F1 Esc");
    }
    setenv("PELLAVON_KEYS", "@/nonexistent/keys", 1);
    std::string err;
    EXPECT_FALSE(Host::create("t", &err));
    EXPECT_NE(err.find("/nonexistent/keys"), std::string::npos);
    unlink(path);
    unsetenv("PELLAVON_KEYS");
    unsetenv("PELLAVON_MACHINE");
    unsetenv("PELLAVON_MOUSE");
}

}  // namespace
