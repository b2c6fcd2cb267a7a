// A replacement committed after its writer has moved on (Flush::Behind):
// a short-lived process of its own flushes the new file and then gives it
// its name, while the writer returns at once. The new file stays locked
// (flock, on the descriptor the process inherits) until its name is given
// or the process is gone, so another process that must read the newest
// content waits for that lock, and the sweep of abandoned new files leaves
// it alone. The writer itself reads its own new file meanwhile.
#include "pc/dos/write_behind.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "pc/dos/dos_internal.h"

namespace pc::dos::detail {

namespace {

// A flushing process started and not yet seen to end, and the new file it
// commits (its folder by device and inode, and its name there).
struct Flusher {
    pid_t pid;
    dev_t dev;
    ino_t ino;
    std::string temp;
};
std::vector<Flusher> gFlushers;

// Drops the flushers that have ended (so a long-lived writer keeps no
// zombies); the one committing tempName in dirFd, if any is left.
const Flusher* ownFlusher(int dirFd, const char* tempName) {
    std::vector<Flusher> left;
    for (Flusher& f : gFlushers)
        if (waitpid(f.pid, nullptr, WNOHANG) == 0) left.push_back(std::move(f));
    gFlushers.swap(left);
    struct stat st;
    if (gFlushers.empty() || fstat(dirFd, &st) != 0) return nullptr;
    for (const Flusher& f : gFlushers)
        if (f.dev == st.st_dev && f.ino == st.st_ino && f.temp == tempName) return &f;
    return nullptr;
}

#ifndef __EMSCRIPTEN__
// Everything but the two descriptors the commit needs is closed in the
// flushing process: a pipe or socket of the writer's (the host's link, a
// reader's pipe on standard output) must see its end when the writer ends,
// not when the flush does. keepA < keepB.
void closeAllBut(int keepA, int keepB, int maxFd) {
    auto closeSpan = [maxFd](int from, int to) {   // [from, to]
        if (from > to) return;
        if (::close_range(unsigned(from), unsigned(to), 0) == 0) return;
        for (int fd = from; fd <= to && fd <= maxFd; ++fd) ::close(fd);
    };
    closeSpan(0, keepA - 1);
    closeSpan(keepA + 1, keepB - 1);
    closeSpan(keepB + 1, maxFd);
}
#endif

}  // namespace

bool commitBehind(int fd, int dirFd, const char* tempName, const char* finalName) {
#ifdef __EMSCRIPTEN__
    (void)fd, (void)dirFd, (void)tempName, (void)finalName;
    return false;
#else
    ownFlusher(dirFd, tempName);   // reaps the ended ones
    // Without the lock another process could not wait for the commit: the
    // caller then commits here and now. (Taking a lock this description
    // holds already is a no-op that succeeds.)
    struct stat dirSt;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(dirFd, &dirSt) != 0) return false;
    struct rlimit lim;
    const int maxFd = getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 65536 ? int(lim.rlim_cur) - 1 : 65535;
    const int a = fd < dirFd ? fd : dirFd, b = fd < dirFd ? dirFd : fd;
    Flusher entry{0, dirSt.st_dev, dirSt.st_ino, tempName};   // made before the fork: no allocation after it
    gFlushers.reserve(gFlushers.size() + 1);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Only async-signal-safe calls from here on. A reader leaving the
        // terminal (Ctrl+C, a closed terminal) ends the writer, not the
        // flush: it takes a few milliseconds.
        signal(SIGINT, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        signal(SIGQUIT, SIG_IGN);
        closeAllBut(a, b, maxFd);
        // The content before the name: after a crash the old file or the
        // new one, whole (the change of name itself may be lost).
        int e = fault("replace.sync");
        if (!e && ::fsync(fd) != 0) e = errno;
        if (!e) e = fault("replace.rename");
        if (!e && ::renameat(dirFd, tempName, dirFd, finalName) != 0) e = errno;
        // A failed commit leaves the old file; the new one is left for the
        // next sweep (removing it here could remove a later writer's).
        _exit(e ? 1 : 0);
    }
    entry.pid = pid;
    gFlushers.push_back(std::move(entry));
    return true;
#endif
}

bool settleIn(int dirFd, const char* tempName, bool ownToo) {
    if (!ownToo && ownFlusher(dirFd, tempName)) return false;   // read through openOwnPending
    int fd = ::openat(dirFd, tempName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;   // nothing pending (or it has just been committed)
    // Granted once the flushing process has given the file its name or
    // ended without (or at once for an abandoned file nobody holds).
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
    ::close(fd);
    ownFlusher(dirFd, tempName);   // reaps it
    return true;
}

int openOwnPending(int dirFd, const char* tempName) {
    if (!ownFlusher(dirFd, tempName)) return -1;
    // Gone when the flusher has just renamed it: the caller opens the name.
    return ::openat(dirFd, tempName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace pc::dos::detail
