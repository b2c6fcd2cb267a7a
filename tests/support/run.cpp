#include "support/run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace testsupport {

namespace {
constexpr long RUN_TIMEOUT_MS = 120000;
}

std::string binPath(const std::string& program) { return std::string(PELLAVON_BIN_DIR) + "/" + program; }
std::string sourcePath(const std::string& relative) { return std::string(PELLAVON_SOURCE_DIR) + "/" + relative; }

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd,
                     const std::string& stdinText) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) vars[std::string(*e, size_t(eq - *e))] = eq + 1;
    }
    vars["PELLAVON_VIDEO"] = "headless";
    // Never print on the developer's real printer file by accident.
    vars["PELLAVON_PRINTER"] = "/dev/null";
    // Nor a PDF printout in the developer's documents.
    vars["PELLAVON_PRINTOUT"] = "off";
    for (auto& [k, v] : env) {
        if (v.empty()) vars.erase(k);
        else vars[k] = v;
    }
    std::vector<std::string> envStrings;
    for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string path = program.find('/') == std::string::npos ? binPath(program) : program;
    std::vector<std::string> argStrings{path};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe)) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&fa, fd);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    pid_t pid;
    int rc = posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult r;
    if (rc != 0) {
        close(inPipe[1]);
        close(outPipe[0]);
        close(errPipe[0]);
        r.err = std::string("spawn failed: ") + std::strerror(rc);
        return r;
    }
    // Feed standard input and drain both outputs without deadlocking.
    size_t inPos = 0;
    int inFd = inPipe[1];
    fcntl(inFd, F_SETFL, O_NONBLOCK);
    if (stdinText.empty()) { close(inFd); inFd = -1; }
    bool outOpen = true, errOpen = true;
    char buf[65536];
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool timedOut = false;
    while (outOpen || errOpen) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsedMs > RUN_TIMEOUT_MS) {
            // A hung program must fail its test, not hang the suite.
            ::kill(pid, SIGKILL);
            timedOut = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (outOpen) fds[n++] = {outPipe[0], POLLIN, 0};
        if (errOpen) fds[n++] = {errPipe[0], POLLIN, 0};
        if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
        if (poll(fds, n, 500) < 0 && errno != EINTR) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == inFd) {
                ssize_t w = ::write(inFd, stdinText.data() + inPos, stdinText.size() - inPos);
                if (w > 0) inPos += size_t(w);
                if (w < 0 || inPos == stdinText.size()) { close(inFd); inFd = -1; }
                continue;
            }
            ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
            if (got <= 0) {
                if (fds[i].fd == outPipe[0]) outOpen = false;
                else errOpen = false;
                continue;
            }
            (fds[i].fd == outPipe[0] ? r.out : r.err).append(buf, size_t(got));
        }
    }
    if (inFd >= 0) close(inFd);
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    struct rusage ru {};
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {}
    r.peakKb = ru.ru_maxrss;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (timedOut) r.err += "\n[killed: still running after " + std::to_string(RUN_TIMEOUT_MS / 1000) + " s]";
    return r;
}

TempDir::TempDir() {
    const char* env = std::getenv("TMPDIR");
    std::string base = env && *env ? env : "/tmp";
    // TMPDIR=/tmp/ is common: without its last slash, so the tests' paths
    // are spelt as the programs spell the same folder.
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // An 8.3 name, so the DOS layer shows it as itself: a long name gets an
    // alias that depends on its siblings, and parallel tests come and go.
    std::string tmpl = base + "/pvXXXXXX";
    char* p = mkdtemp(tmpl.data());
    path = p ? p : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path.empty()) {
        // Make everything writable again, so read-only fixtures can go.
        for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            ::chmod(it->path().c_str(), 0755);
        std::filesystem::remove_all(path, ec);
    }
}

std::string leakSuppressions(const TempDir& dir, const std::string& rules) {
    const std::string file = dir / "lsan.supp";
    writeFile(file, rules);
    const char quote = file.find('"') == std::string::npos ? '"' : '\'';
    return "print_suppressions=0:suppressions=" + std::string(1, quote) + file + quote;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

bool fileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string dosLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

}  // namespace testsupport
