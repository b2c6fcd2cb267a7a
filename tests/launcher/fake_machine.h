// A machine for the batch interpreter and the chain without a virtual PC:
// DOS drives as maps of full paths to bytes, a console string, scripted
// program results.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "launcher/chain.h"

namespace launchertest {

struct FakeRun {
    std::string program;              // full DOS path
    std::vector<std::string> args;
    std::string cwd;                  // "A:\\" at the time of the run
};

class FakeMachine : public launcher::ChainHost {
public:
    // Full upper-case paths: "A:\\VEXUM.EXE". Directories are implied by
    // the files below them and can be added alone.
    std::map<std::string, std::string> files;
    std::map<std::string, int> written;   // how often each file was written
    std::set<std::string> readOnly;       // files removeFile refuses
    std::set<std::string> dirs{"A:\\", "C:\\"};
    std::map<char, std::string> cwd{{'A', "A:\\"}, {'C', "C:\\"}};
    char drive = 'A';
    std::string console;
    int keysWaited = 0;
    std::vector<FakeRun> runs;
    std::map<std::string, launcher::RunResult> results;   // by program file name, e.g. "CRASH.EXE"
    // What each run of the shell does, in turn; a run with none writes nothing.
    std::deque<std::function<void(FakeMachine&)>> shellRuns;
    std::vector<std::vector<std::string>> shellSwitches;
    std::vector<std::string> shellDirs;
    // The window is closed while the program of this run (1-based) runs.
    size_t closeDuringRun = 0;
    // Or Ctrl+F9 at the host's Nth look at its front-end (0: never).
    int quitAtAsk = 0, asks = 0;
    bool closed = false;

    void addFile(const std::string& path, const std::string& bytes = "x") {
        files[path] = bytes;
        ++written[path];
        for (size_t i = path.find('\\', 3); i != std::string::npos; i = path.find('\\', i + 1))
            dirs.insert(path.substr(0, i));
    }

    void write(std::string_view text) override { console += text; }
    uint16_t waitKey() override { ++keysWaited; return 0x1C0D; }
    void clearScreen() override { console += "<cls>"; }
    char currentDrive() override { return drive; }
    bool setDrive(char letter) override {
        if (!cwd.count(letter)) return false;
        drive = letter;
        return true;
    }
    std::string currentDirectory(char letter) override { return cwd.count(letter) ? cwd[letter] : ""; }
    std::string fullPath(const std::string& path) override {
        std::string p;
        for (char c : path) p += (c >= 'a' && c <= 'z') ? char(c - 32) : (c == '/' ? '\\' : c);
        char d = drive;
        if (p.size() >= 2 && p[1] == ':') {
            d = p[0];
            p = p.substr(2);
        }
        if (!cwd.count(d)) return "";
        std::vector<std::string> parts;
        std::string base = p.empty() || p[0] != '\\' ? cwd[d].substr(3) : "";
        std::string all = base + "\\" + p;
        size_t i = 0;
        while (i <= all.size()) {
            size_t e = all.find('\\', i);
            std::string part = all.substr(i, e == std::string::npos ? std::string::npos : e - i);
            if (part == "..") { if (!parts.empty()) parts.pop_back(); }
            else if (!part.empty() && part != ".") parts.push_back(part);
            if (e == std::string::npos) break;
            i = e + 1;
        }
        std::string full = std::string(1, d) + ":";
        for (auto& s : parts) full += "\\" + s;
        return parts.empty() ? full + "\\" : full;
    }
    bool changeDirectory(const std::string& path) override {
        std::string full = fullPath(path);
        if (full.empty() || !dirs.count(full)) return false;
        cwd[full[0]] = full;
        return true;
    }
    bool fileExists(const std::string& p) override { return files.count(p) > 0; }
    bool readAt(const std::string& p, uint64_t offset, char* buf, uint32_t n, uint32_t& got) override {
        got = 0;
        if (!files.count(p)) return false;
        const std::string& bytes = files[p];
        if (offset < bytes.size()) got = uint32_t(bytes.copy(buf, n, size_t(offset)));
        return true;
    }
    launcher::RunResult run(const std::string& program, const std::vector<std::string>& args) override {
        runs.push_back({program, args, cwd[drive]});
        if (runs.size() == closeDuringRun) closed = true;
        std::string name = program.substr(program.rfind('\\') + 1);
        return results.count(name) ? results[name] : launcher::RunResult{};
    }
    launcher::RunResult runShell(const std::vector<std::string>& switches) override {
        shellSwitches.push_back(switches);
        shellDirs.push_back(cwd[drive]);
        if (!shellRuns.empty()) {
            auto f = shellRuns.front();
            shellRuns.pop_front();
            f(*this);
        }
        return {};
    }
    bool removeFile(const std::string& p) override { return !readOnly.count(p) && files.erase(p) > 0; }
    std::string fileStamp(const std::string& p) override {
        return files.count(p) ? p + "#" + std::to_string(written[p]) : "";
    }
    bool quitRequested() override {
        if (quitAtAsk && ++asks >= quitAtAsk) closed = true;
        return closed;
    }
};

}  // namespace launchertest
