// The printer: a host file opened for appending, or a pipe into a host
// command the user set (PELLAVON_PRINTER="|lp").
#include "pc/printer.h"

#include "pc/cp437.h"
#include "pc/front/notice.h"
#include "pc/pc.h"
#include "pc/print_pdf.h"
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

void printout(const std::string& job, bool tell);

struct Printer {
    std::string spec;
    std::string job;        // the bytes of the job in progress, for its printout
    std::string path;       // resolved file path, or the command
    bool isCommand = false;
    int fd = -1;
    pid_t child = -1;
    bool failed = false;    // the command died or refused input
    ~Printer() { finish(); }

    bool finish(bool tell = false) {
        if (!job.empty()) printout(job, tell);
        job.clear();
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
        p.job.append(b, size_t(r));
        b += r;
        n -= size_t(r);
    }
    return true;
}

bool close() { return printer().finish(true); }

}  // namespace pc::printer

// The printout: every job also as a PDF in the documents folder, sent on
// to the system's spooler with PELLAVON_PRINTOUT=system, none with "off".
namespace pc::printer {
namespace {

// "VEXUM SPACE REPORT - QRX 12 ..." -> "VEXUM SPACE REPORT": the first
// printed line, the article's name before the issue's, as a file name.
std::string jobName(const std::string& job) {
    for (const pdf::Sheet& s : pdf::layOut(job, pdf::A4))
        for (const std::string& line : s) {
            std::string name;
            for (char c : cp437ToUtf8(line.substr(0, line.find(" - ")))) {
                const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                if (keep) name += c;
                else if (!name.empty() && name.back() != ' ') name += ' ';
            }
            while (!name.empty() && name.back() == ' ') name.pop_back();
            if (!name.empty()) return name.substr(0, 48);
        }
    return "Printout";
}

std::string homeShort(const std::string& path) {
    const char* home = std::getenv("HOME");
    const size_t n = home ? std::strlen(home) : 0;
    if (n > 1 && home[0] == '/' && path.compare(0, n, home) == 0 && path[n] == '/') return "~" + path.substr(n);
    return path;
}

bool writeWhole(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".new";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    bool ok = done == bytes.size() && ::close(fd) == 0 && ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

// lp where there is one, its words to printer.log.
bool sendToSpooler(const std::string& pdfPath) {
    std::string log = defaultFile();
    if (!log.empty()) log.replace(log.size() - 8, 8, "printer.log");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    const char* out = log.empty() ? "/dev/null" : log.c_str();
    posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    const char* argv[] = {"lp", "--", pdfPath.c_str(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "lp", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void printout(const std::string& job, bool tell) {
    const char* mode = std::getenv("PELLAVON_PRINTOUT");
    if (mode && !std::strcmp(mode, "off")) return;
    const std::string dir = pellavonFolder(UserFolder::Documents);
    std::string said;
    if (dir.empty()) {
        said = "No home folder: the printout was not kept as a PDF";
    } else {
        makeParents(dir + "/");
        time_t t = time(nullptr);
        tm lt;
        localtime_r(&t, &lt);
        char stamp[32];
        strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M", &lt);
        const std::string base = dir + "/" + jobName(job) + " " + stamp;
        std::string path = base + ".pdf";
        struct stat st;
        for (int i = 2; ::stat(path.c_str(), &st) == 0 && i < 100; ++i) path = base + " (" + std::to_string(i) + ").pdf";
        if (!writeWhole(path, pdf::render(job, pdf::localePaper()))) {
            said = "The printout could not be written in " + homeShort(dir) + ": " + std::strerror(errno);
        } else if (mode && !std::strcmp(mode, "system")) {
            // Short enough for the window's notice bar.
            said = sendToSpooler(path) ? "Printed; PDF: " + homeShort(path)
                                       : "No system printer; PDF: " + homeShort(path);
        } else {
            said = "PDF: " + homeShort(path);
        }
    }
    if (tell) notice::post(machine(), said);
}

}  // namespace
}  // namespace pc::printer
