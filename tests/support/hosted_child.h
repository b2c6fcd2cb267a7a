// The child side of the hosting tests: the test program started again by a
// host with FRONT_TEST_CHILD set plays a hosted program (takes keys, reports
// its state, writes lines, sounds, dies) and exits before any test runs.
// Every test program whose tests start themselves this way includes it.
#pragma once
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "pc/front.h"
#include "pc/host/host.h"
#include "pc/host/link.h"
#include "pc/keys.h"
#include "pc/machine.h"

namespace hostedchild {

using namespace pc;

inline void putText(Machine& m, int row, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        m.colorText[(row * 80 + i) * 2] = uint8_t(s[i]);
        m.colorText[(row * 80 + i) * 2 + 1] = 0x1E;
    }
}


// The child side: what a hosted program does, without the run time.
inline int childMain(const std::string& role) {
    std::unique_ptr<Front> front;
    Machine* m = attachToHost(front);
    if (!m || !front) return 90;
    if (getenv(hostlink::ENV_SOCKET) || getenv(hostlink::ENV_MEMORY)) return 91;  // would leak to grandchildren
    int row = atoi(getenv("FRONT_TEST_ROW") ? getenv("FRONT_TEST_ROW") : "0");
    if (role.rfind("take:", 0) == 0) {
        // Takes N keys, writes their characters on its row, and exits.
        int n = atoi(role.c_str() + 5);
        m->video.mode = 3;
        m->modeSetByProgram = true;
        front->present(*m);
        std::string got;
        // Patient under load: 30 seconds by the clock for keys that are coming.
        using Clock = std::chrono::steady_clock;
        for (auto end = Clock::now() + std::chrono::seconds(30); int(got.size()) < n && Clock::now() < end;) {
            HostEvent e;
            if (front->pollEvent(e)) {
                if (e.type == HostEvent::KeyDown) got += char(keys::wordFor(e.scan, e.mods, e.ch) & 0xFF);
                continue;
            }
            front->waitEvent(10);
        }
        putText(*m, row, got);
        m->bda[BDA_CURSOR_POS] = uint8_t(got.size());
        front->present(*m);
        return int(got.size());
    }
    if (role == "state") {
        // Reports what it found: the clock kind, the script, the cwd and an added variable.
        char cwd[256] = "";
        if (!getcwd(cwd, sizeof cwd)) return 92;
        std::string s = std::string(front->virtualTime() ? "V" : "R") + (m->scriptLoaded ? "S" : "-") +
                        std::string(m->script, m->scriptLength) + "|" + cwd + "|" +
                        (getenv("FRONT_TEST_ADDED") ? getenv("FRONT_TEST_ADDED") : "") + "|" +
                        (getenv("FRONT_TEST_REMOVED") ? "still" : "gone");
        putText(*m, row, s);
        return 0;
    }
    if (role == "say") {
        // A program that writes lines: they go to the host's console.
        const uint8_t hello[] = "Hello \x01\r\n";
        bool shown = front->writeConsole(hello, sizeof hello - 1);
        int c, r;
        front->consoleSize(c, r);
        return (shown ? 1 : 0) + (c == 80 && r == 25 ? 2 : 0);
    }
    if (role == "tone") {
        front->tone(880);
        m->speakerHz = 880;
        return 0;
    }
    if (role == "exit137") return 128 + SIGKILL;  // looks like a kill, is not one
    if (role == "die") {
        putText(*m, row, "died");
        front->tone(440);
        kill(getpid(), SIGKILL);
    }
    return 93;
}

inline const bool IN_CHILD_ROLE = [] {
    if (const char* role = getenv("FRONT_TEST_CHILD")) _exit(childMain(role));
    return false;
}();

}  // namespace hostedchild
