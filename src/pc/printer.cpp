// The printer: a host file opened for appending, or a pipe into a host
// command the user set (PELLAVON_PRINTER="|lp").
#include "pc/printer.h"

#include "pc/user_folders.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pc::printer {
namespace {

struct Printer {
    std::string spec;
    std::string path;       // resolved file path, or the command
    bool isCommand = false;
    int fd = -1;
    pid_t child = -1;
    bool failed = false;    // the command died or refused input
    ~Printer() { finish(); }

    bool finish() {
        bool ok = !failed;
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (child > 0) {
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
            child = -1;
        }
        failed = false;
        return ok;
    }
};

Printer& printer() {
    static Printer p;
    return p;
}

// mkdir -p for the directories above a file.
void makeParents(const std::string& file) {
    for (size_t i = 1; i < file.size(); ++i)
        if (file[i] == '/') ::mkdir(file.substr(0, i).c_str(), 0755);
}

std::string defaultFile() {
    std::string dir = pellavonFolder(UserFolder::Data);
    return dir.empty() ? dir : dir + "/lpt1.prn";
}

bool openDestination(Printer& p) {
    if (p.fd >= 0) return true;
    if (p.isCommand) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
        // What the command says (a spooler's job number, its errors) goes
        // to a log beside the default printer file, never onto the screen.
        std::string log = defaultFile();
        if (!log.empty()) {
            log.replace(log.size() - 8, 8, "printer.log");
            makeParents(log);
        }
        int logFd = log.empty() ? -1 : ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (logFd < 0) logFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (logFd >= 0) {
            posix_spawn_file_actions_adddup2(&fa, logFd, 1);
            posix_spawn_file_actions_adddup2(&fa, logFd, 2);
        }
        // The command gets the usual signal set; ours may ignore SIGPIPE.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t def;
        sigemptyset(&def);
        sigaddset(&def, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr, &def);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
        const char* argv[] = {"/bin/sh", "-c", p.path.c_str(), nullptr};
        pid_t pid = -1;
        int rc = posix_spawn(&pid, "/bin/sh", &fa, &attr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        if (logFd >= 0) ::close(logFd);
        ::close(fds[0]);
        if (rc != 0) {
            ::close(fds[1]);
            return false;
        }
        p.child = pid;
        p.fd = fds[1];
        return true;
    }
    if (p.path.empty()) return false;
    makeParents(p.path);
    p.fd = ::open(p.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    return p.fd >= 0;
}

// A command that has already ended cannot take output.
bool childAlive(Printer& p) {
    if (p.child <= 0) return true;
    int status = 0;
    pid_t r = waitpid(p.child, &status, WNOHANG);
    if (r == 0) return true;
    p.child = -1;
    p.failed = true;
    return false;
}

// write() to a pipe whose reader is gone, without SIGPIPE ending us.
ssize_t writeNoSigpipe(int fd, const void* buf, size_t n) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    ssize_t r;
    do r = ::write(fd, buf, n); while (r < 0 && errno == EINTR);
    if (r < 0 && errno == EPIPE) {
        struct timespec zero {};
        sigtimedwait(&block, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return r;
}

}  // namespace

void configure(const std::string& spec) {
    Printer& p = printer();
    p.finish();
    p.spec = spec;
    p.isCommand = !spec.empty() && spec[0] == '|';
    p.path = p.isCommand ? spec.substr(1) : spec.empty() ? defaultFile() : spec;
}

const std::string& destination() { return printer().path; }

bool ready() {
    Printer& p = printer();
    if (p.failed) return false;
    if (p.isCommand) return !p.path.empty() && childAlive(p) && !p.failed;
    return openDestination(p);
}

bool write(const void* bytes, size_t n) {
    Printer& p = printer();
    if (p.failed) {
        // A failed command is started again for the next try.
        p.finish();
    }
    if (!openDestination(p)) return false;
    if (!childAlive(p)) {
        ::close(p.fd);
        p.fd = -1;
        return false;
    }
    const char* b = static_cast<const char*>(bytes);
    while (n > 0) {
        ssize_t r = writeNoSigpipe(p.fd, b, n);
        if (r <= 0) {
            if (p.isCommand) p.failed = true;
            else {
                ::close(p.fd);
                p.fd = -1;
            }
            return false;
        }
        b += r;
        n -= size_t(r);
    }
    return true;
}

bool close() { return printer().finish(); }

}  // namespace pc::printer
