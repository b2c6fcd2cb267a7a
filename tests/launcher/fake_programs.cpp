#include "fake_programs.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/pc.h"

namespace launchertest {

namespace {

std::string readDos(const char* path) {
    pc::dos::Handle h;
    if (pc::dos::open(path, pc::dos::OPEN_READ, h) != 0) return "";
    std::string s;
    char buf[1024];
    uint32_t got = 0;
    while (pc::dos::read(h, buf, sizeof buf, got) == 0 && got > 0) s.append(buf, got);
    pc::dos::close(h);
    return s;
}

void writeDos(const char* path, const std::string& bytes) {
    pc::dos::Handle h;
    if (pc::dos::create(path, 0, h) != 0) return;
    uint32_t written = 0;
    pc::dos::write(h, bytes.data(), uint32_t(bytes.size()), written);
    pc::dos::close(h);
}

int fakeShell(int argc, char** argv) {
    pc::boot("qrx");
    std::string dir;
    pc::dos::currentDir(0, dir);
    if (const char* log = std::getenv("FAKE_QRX_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "qrx");
            for (int i = 1; i < argc; ++i) std::fprintf(f, " %s", argv[i]);
            std::fprintf(f, " in %c:\\%s disk %d\n", 'A' + pc::dos::currentDrive(), dir.c_str(),
                         pc::dos::diskIndex(0) + 1);
            std::fclose(f);
        }
    }
    int round = std::atoi(readDos("ROUND.N").c_str());
    writeDos("ROUND.N", std::to_string(round + 1));
    std::string rounds = readDos("ROUNDS");
    std::vector<std::string> sections(1);
    size_t pos = 0;
    while (pos < rounds.size()) {
        size_t nl = rounds.find('\n', pos);
        std::string line = rounds.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos + 1);
        pos = nl == std::string::npos ? rounds.size() : nl + 1;
        if (line == "--\n" || line == "--\r\n" || line == "--") sections.emplace_back();
        else sections.back() += line;
    }
    if (size_t(round) >= sections.size()) return 0;
    std::string go1 = sections[size_t(round)];
    if (go1.rfind("!none", 0) == 0) return 0;
    if (go1.rfind("!kill", 0) == 0) kill(getpid(), SIGKILL);   // killed before it writes GO1.BAT
    size_t swap = go1.find("!swap\r\n");
    if (swap != std::string::npos) go1.erase(swap, 7);
    writeDos("GO1.BAT", go1);
    if (swap != std::string::npos && pc::dos::swapDisk(0)) writeDos("A:\\GO1.BAT", go1);
    return 0;
}

std::string baseName(const char* path) {
    std::string p = path ? path : "";
    return p.substr(p.find_last_of('/') + 1);
}

}  // namespace

bool runAsFakeProgram(int argc, char** argv, int& code) {
    std::string name = argc > 0 ? baseName(argv[0]) : "";
    if (name == "qrx") {
        code = fakeShell(argc, argv);
        return true;
    }
    if (name == "CLOCK.EXE") {
        // Shows the BIOS tick count on the screen.
        pc::boot("clock");
        pc::console::write("ticks " + std::to_string(pc::biosTicks()) + "\r\n");
        code = 0;
        return true;
    }
    if (name == "CRASH.EXE") {
        // Killed outright: no sanitizer or handler turns this into an exit.
        kill(getpid(), SIGKILL);
    }
    return false;
}

}  // namespace launchertest
