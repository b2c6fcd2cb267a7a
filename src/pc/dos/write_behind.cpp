// A replacement committed after its writer has moved on (Flush::Behind):
// a short-lived process of its own flushes the new file and then gives it
// its name, while the writer returns at once. The new file keeps its
// writer's lock (flock, on the descriptor the process inherits) until its
// name is given or the process is gone, so the sweep of abandoned new files
// leaves it alone and a later writer waits for it. Once written whole it
// also carries a record lock of its open file (OFD: inherited the same
// way, and seen by a query that takes nothing): a reader that finds one
// reads the new file at once, without waiting for the disk.
#include "pc/dos/write_behind.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pc/dos/dos_internal.h"

namespace pc::dos::detail {

namespace {

// Flushing processes started and not yet seen to end: reaped at the next
// replace or settle, so a long-lived writer keeps no zombies.
std::vector<pid_t> gFlushers;

void reapFlushers() {
    std::vector<pid_t> left;
    for (pid_t p : gFlushers)
        if (waitpid(p, nullptr, WNOHANG) == 0) left.push_back(p);
    gFlushers.swap(left);
}

#ifndef __EMSCRIPTEN__
// The mark of a new file written whole and being committed: a write lock
// on its first byte.
struct flock wholeMark(short type) {
    struct flock l = {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    return l;
}
#endif

#ifndef __EMSCRIPTEN__
// Everything but the two descriptors the commit needs is closed in the
// flushing process: a pipe or socket of the writer's (the host's link, a
// reader's pipe on standard output) must see its end when the writer ends,
// not when the flush does. keepA < keepB.
void closeAllBut(int keepA, int keepB, int maxFd) {
    auto closeSpan = [maxFd](unsigned from, unsigned to) {   // [from, to]
        if (::close_range(from, to, 0) == 0) return;
        for (unsigned fd = from; fd <= to && fd <= unsigned(maxFd); ++fd) ::close(int(fd));
    };
    if (keepA > 0) closeSpan(0, unsigned(keepA - 1));
    if (keepB > keepA + 1) closeSpan(unsigned(keepA + 1), unsigned(keepB - 1));
    closeSpan(unsigned(keepB + 1), ~0u);
}
#endif

}  // namespace

bool commitBehind(int fd, int dirFd, const char* tempName, const char* finalName) {
#ifdef __EMSCRIPTEN__
    (void)fd, (void)dirFd, (void)tempName, (void)finalName;
    return false;
#else
    reapFlushers();
    // Without the locks a later writer could not wait for the commit, nor a
    // reader find the new file: the caller then commits here and now.
    // (Taking a lock this description holds already is a no-op.)
    struct flock mark = wholeMark(F_WRLCK);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fcntl(fd, F_OFD_SETLK, &mark) != 0) return false;
    struct rlimit lim;
    const int maxFd = getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < 65536 ? int(lim.rlim_cur) - 1 : 65535;
    const int a = fd < dirFd ? fd : dirFd, b = fd < dirFd ? dirFd : fd;
    gFlushers.reserve(gFlushers.size() + 1);   // no allocation after the fork
    pid_t pid = fork();
    if (pid < 0) {
        struct flock unmark = wholeMark(F_UNLCK);
        fcntl(fd, F_OFD_SETLK, &unmark);
        return false;
    }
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
    gFlushers.push_back(pid);
    return true;
#endif
}

bool settleIn(int dirFd, const char* tempName) {
    reapFlushers();
    int fd = ::openat(dirFd, tempName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;   // nothing pending (or it has just been committed)
    // Granted once the flushing process has given the file its name or
    // ended without (at once for an abandoned file nobody holds).
    while (flock(fd, LOCK_SH) != 0 && errno == EINTR) {}
    ::close(fd);
    reapFlushers();
    return true;
}

int openPending(int dirFd, const char* tempName) {
#ifdef __EMSCRIPTEN__
    (void)dirFd, (void)tempName;
    return -1;
#else
    if (dirFd < 0) return -1;
    int fd = ::openat(dirFd, tempName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    // Marked: written whole, its commit under way. Unmarked: still being
    // written (the replace has not happened yet), or abandoned, or just
    // committed; the name holds what to read.
    struct flock probe = wholeMark(F_RDLCK);
    if (fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_WRLCK) return fd;
    ::close(fd);
    return -1;
#endif
}

}  // namespace pc::dos::detail
