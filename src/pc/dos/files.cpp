// Files by handle: create, open, read, write, seek, truncate, close, date
// and time, device information. Handles 0 to 4 are DOS's standard ones
// (input, output, error, auxiliary, printer); user handles follow, as many
// as DOS gives a program by default.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>
#include <vector>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/write_behind.h"
#include "pc/console.h"
#include "pc/printer.h"

namespace pc::dos {
using namespace detail;

namespace {

constexpr int FIRST_USER_HANDLE = 5;
constexpr int MAX_HANDLES = FIRST_USER_HANDLE + 20;

enum class Kind : uint8_t { Free, File, Printer, Nul, StdIn, StdOut, StdErr, StdPrinter };

struct OpenFile {
    Kind kind = Kind::Free;
    int fd = -1;
    uint8_t drive = 0;
    uint8_t mode = 0;
    uint16_t devBits = 0;     // device bits a program set (raw mode)
    std::string parentDir;    // host directory, to refresh its listing
    // A replacement (createReplacing): the new file's temporary name and
    // the name it takes on commit, in the folder dirFd.
    int dirFd = -1;
    std::string tempName, finalName;
    // A file read from the layer under the disk: which one, and the DOS
    // path it was opened by, so a copy-up moves this handle onto the copy.
    bool lower = false;
    dev_t lowerDev = 0;
    ino_t lowerIno = 0;
    std::string dosPath;
    HeldFd root;
    std::string rel;
};

OpenFile standard(Kind k) {
    OpenFile f;
    f.kind = k;
    return f;
}

OpenFile table[MAX_HANDLES] = {standard(Kind::StdIn), standard(Kind::StdOut), standard(Kind::StdErr),
                               standard(Kind::Nul), standard(Kind::StdPrinter)};

OpenFile* get(Handle h) {
    if (h < 0 || h >= MAX_HANDLES || table[h].kind == Kind::Free) return nullptr;
    return &table[h];
}

bool writeFd(int fd, const void* buf, uint32_t n) {
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = ::write(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= uint32_t(r);
    }
    return true;
}

uint16_t newHandle(Handle& h) {
    for (int i = FIRST_USER_HANDLE; i < MAX_HANDLES; ++i)
        if (table[i].kind == Kind::Free) {
            h = Handle(i);
            return ERR_NONE;
        }
    return ERR_TOO_MANY_OPEN_FILES;
}

int printerUsers() {
    int n = 0;
    for (auto& f : table) n += f.kind == Kind::Printer;
    return n;
}

uint16_t openDevice(Device dev, Handle& h) {
    Handle nh;
    if (uint16_t err = newHandle(nh)) return err;
    table[nh] = OpenFile();
    table[nh].kind = dev == Device::Printer ? Kind::Printer : Kind::Nul;
    table[nh].mode = OPEN_READ_WRITE;
    h = nh;
    return ERR_NONE;
}

FaultHook gFaultHook = nullptr;

// A descriptor of a regular file made ready for use, or an error (the
// descriptor is then closed).
uint16_t checkRegular(int fd, const char* step) {
    struct stat st;
    int injected = fault(step);
    if (injected || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int e = injected ? injected : errno;
        ::close(fd);
        return hostError(e, ERR_ACCESS_DENIED);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return ERR_NONE;
}

// O_NONBLOCK keeps a special file that slipped in from hanging us; a
// regular file ignores it.
constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

void setFile(Handle nh, int fd, const Resolved& r, uint8_t mode) {
    OpenFile& f = table[nh];
    f = OpenFile();
    f.kind = Kind::File;
    f.fd = fd;
    f.drive = r.drive;
    f.mode = mode;
    f.parentDir = r.parentDir;
}

uint16_t openHost(Resolved& r, int flags, uint8_t mode, Handle& h) {
    Handle nh;
    if (uint16_t err = newHandle(nh)) return err;
    // A file the disk reads from the layer under it is read there, and
    // copied up before anything may change it.
    if (mode != OPEN_READ)
        if (uint16_t err = copyUp(r)) return err;
    int fd = r.lower ? beneath::openBeneath(r.lowerRoot.get(), r.lowerRel, flags | OPEN_FLAGS)
                     : beneath::openBeneath(r.root.get(), r.rel, flags | OPEN_FLAGS);
    if (fd < 0) return hostError(errno, ERR_ACCESS_DENIED);
    if (uint16_t err = checkRegular(fd, "open.stat")) return err;
    setFile(nh, fd, r, mode);
    if (struct stat st; r.lower && fstat(fd, &st) == 0) {
        OpenFile& f = table[nh];
        f.lower = true;
        f.lowerDev = st.st_dev;
        f.lowerIno = st.st_ino;
        f.dosPath = r.full;
        f.root = r.root;
        f.rel = r.rel;
    }
    h = nh;
    return ERR_NONE;
}

// Folders where a file took its new name without the folder being
// flushed (a copy, an install): flushWrites() puts them on the disk.
std::set<std::string> gUnflushed;

// A new empty file under name in dirFd, never through a link: a stale
// file or link of that name goes first (the link, not what it leads to).
int createFresh(int dirFd, const std::string& name) {
    int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | OPEN_FLAGS, 0666);
    if (fd < 0 && errno == EEXIST && ::unlinkat(dirFd, name.c_str(), 0) == 0)
        fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | OPEN_FLAGS, 0666);
    return fd;
}

// openHost for a file opened already (fd is closed on failure).
uint16_t adoptOpened(const Resolved& r, int fd, uint8_t mode, Handle& h) {
    Handle nh;
    if (uint16_t err = newHandle(nh)) {
        ::close(fd);
        return err;
    }
    if (uint16_t err = checkRegular(fd, "open.stat")) return err;
    setFile(nh, fd, r, mode);
    h = nh;
    return ERR_NONE;
}

}  // namespace

// The name a file being written takes until it replaces its own.
std::string detail::tempNameFor(const std::string& hostName) { return std::string(TEMP_PREFIX) + hostName; }

// A writer killed before its commit leaves its new file behind under the
// temporary name. The next write in that folder removes such files; one
// still being written is locked by its writer (flock on its descriptor,
// gone with the writer), so only the abandoned ones go. Each folder is
// looked at once a run.
static std::set<std::pair<std::string, ino_t>> gSwept;

void detail::sweepStaleTemps(int dirFd, const std::string& hostDir) {
    struct stat st;
    if (fstat(dirFd, &st) != 0 || !gSwept.insert({hostDir, st.st_ino}).second) return;
    int copy = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!d) {
        if (copy >= 0) ::close(copy);
        return;
    }
    while (struct dirent* de = readdir(d)) {
        if (!isTempName(de->d_name)) continue;
        struct stat ts;
        if (fstatat(dirFd, de->d_name, &ts, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(ts.st_mode)) {
            if (S_ISLNK(ts.st_mode)) ::unlinkat(dirFd, de->d_name, 0);   // never one of ours
            continue;
        }
        int fd = ::openat(dirFd, de->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // Still the file that was locked: a writer may have made the name
        // anew since it was looked at.
        struct stat ls;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &ls) == 0 &&
            fstatat(dirFd, de->d_name, &ts, AT_SYMLINK_NOFOLLOW) == 0 && ls.st_dev == ts.st_dev &&
            ls.st_ino == ts.st_ino)
            ::unlinkat(dirFd, de->d_name, 0);
        ::close(fd);
    }
    closedir(d);
}


// Between the create and the lock a sweep in another process (two
// launchers sharing a drive) could take the new file for abandoned and
// remove it: the temporary is ours only once we hold its lock and its name
// still leads to it; else it is made again. A sweeper holds the lock only
// while it removes the name, so the wait is short.
int detail::createTemp(int dirFd, const std::string& name) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        int fd = createFresh(dirFd, name);
        if (fd < 0) return -1;
        if (int e = fault("replace.lock")) {
            ::close(fd);
            ::unlinkat(dirFd, name.c_str(), 0);
            errno = e;
            return -1;
        }
        struct stat mine, named;
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
        if (fstat(fd, &mine) == 0 && fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

namespace {

uint64_t fileSize(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

// False when the printer job this ended had failed.
bool closeSlot(OpenFile& f) {
    if (f.kind == Kind::File) ::close(f.fd);
    if (f.dirFd >= 0) {
        // A replacement never committed: the old file stays.
        ::unlinkat(f.dirFd, f.tempName.c_str(), 0);
        ::close(f.dirFd);
    }
    bool lastPrinter = f.kind == Kind::Printer && printerUsers() == 1;
    f = OpenFile();
    return lastPrinter ? printer::close() : true;
}

}  // namespace

namespace detail {

void closeDriveHandles(uint8_t drive) {
    for (auto& f : table)
        if (f.kind == Kind::File && f.drive == drive) closeSlot(f);
}

void closeAllHandles() {
    for (int i = FIRST_USER_HANDLE; i < MAX_HANDLES; ++i)
        if (table[i].kind != Kind::Free) closeSlot(table[i]);
}

void movedUp(uint8_t drive, dev_t dev, ino_t ino) {
    for (auto& f : table) {
        if (f.kind != Kind::File || !f.lower || f.drive != drive || f.lowerDev != dev || f.lowerIno != ino) continue;
        // Read on from the copy, where the file is now.
        int fd = beneath::openBeneath(f.root.get(), f.rel, O_RDONLY | OPEN_FLAGS);
        off_t at = lseek(f.fd, 0, SEEK_CUR);
        if (fd < 0 || checkRegular(fd, "open.stat") != ERR_NONE) continue;   // it keeps reading the layer's
        lseek(fd, at, SEEK_SET);
        ::close(f.fd);
        f.fd = fd;
        f.lower = false;
        f.root = HeldFd();
    }
}

void setFaultHook(FaultHook hook) { gFaultHook = hook; }
int fault(const char* step) { return gFaultHook ? gFaultHook(step) : 0; }

}  // namespace detail

namespace {

// What create and createReplacing check before they touch anything.
uint16_t resolveForWriting(const char* path, Resolved& r, Device& dev) {
    std::string full;
    uint16_t err = fullPath(path, full);
    if (err) return err == ERR_INVALID_DRIVE ? uint16_t(ERR_PATH_NOT_FOUND) : err;
    dev = deviceName(full);
    if (dev != Device::None) return ERR_NONE;
    if ((err = resolve(path, r))) return err;
    if (r.isRoot || (r.exists && r.info.isDir)) return ERR_ACCESS_DENIED;
    if (hasWildcards(r.lastDos)) return ERR_PATH_NOT_FOUND;
    // DOS does not write over a read-only file.
    if (r.exists && (r.info.attr & ATTR_READONLY)) return ERR_ACCESS_DENIED;
    if (!r.exists && !isValid83(r.lastDos)) return ERR_PATH_NOT_FOUND;
    return ERR_NONE;
}

}  // namespace

uint16_t create(const char* path, uint8_t attr, Handle& h) {
    Resolved r;
    Device dev = Device::None;
    if (uint16_t err = resolveForWriting(path, r, dev)) return err;
    if (dev != Device::None) return openDevice(dev, h);
    Handle nh;
    if (uint16_t err = newHandle(nh)) return err;
    const int dir = r.parent.get();
    const char* name = r.hostName.c_str();
    struct stat st;
    int fd = -1;
    bool fresh = false;
    sweepStaleTemps(dir, r.parentDir);
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return hostError(errno, ERR_ACCESS_DENIED);
        fd = createFresh(dir, r.hostName);
        fresh = true;
    } else if (S_ISREG(st.st_mode)) {
        fd = ::openat(dir, name, O_RDWR | O_NOFOLLOW | OPEN_FLAGS);
    } else if (S_ISLNK(st.st_mode) && r.exists) {
        // A link to a file of the drive: that file is the one DOS sees.
        fd = beneath::openBeneath(r.root.get(), r.rel, O_RDWR | OPEN_FLAGS);
    } else if (S_ISLNK(st.st_mode)) {
        // A link DOS cannot see (dangling, or out of the drive): the name
        // is free for DOS, so the link gives way to a new file.
        fd = createFresh(dir, r.hostName);
        fresh = true;
    } else {
        return ERR_ACCESS_DENIED;   // a pipe, a socket: nothing DOS could make
    }
    if (fd < 0) return hostError(errno, ERR_ACCESS_DENIED);
    if (uint16_t err = checkRegular(fd, "create.stat")) {
        if (fresh) ::unlinkat(dir, name, 0);
        return err;
    }
    // Emptied only now that the file is known to be the right one and open.
    if (!fresh && ::ftruncate(fd, 0) != 0) {
        uint16_t err = hostError(errno, ERR_ACCESS_DENIED);
        ::close(fd);
        return err;
    }
    if (attr & ATTR_READONLY) fchmod(fd, 0444);
    setFile(nh, fd, r, OPEN_READ_WRITE);
    h = nh;
    touched(r.parentDir, r.drive);
    return ERR_NONE;
}

uint16_t createReplacing(const char* path, Handle& h) {
    Resolved r;
    Device dev = Device::None;
    if (uint16_t err = resolveForWriting(path, r, dev)) return err;
    if (dev != Device::None) return ERR_ACCESS_DENIED;
    Handle nh;
    if (uint16_t err = newHandle(nh)) return err;
    std::string temp = tempNameFor(r.hostName);
    if (int e = fault("replace.create")) return hostError(e, ERR_ACCESS_DENIED);
    sweepStaleTemps(r.parent.get(), r.parentDir);
    int fd = createTemp(r.parent.get(), temp);   // ours while it is written: no sweep takes it
    if (fd < 0) return hostError(errno, ERR_ACCESS_DENIED);
    if (uint16_t err = checkRegular(fd, "create.stat")) {
        ::unlinkat(r.parent.get(), temp.c_str(), 0);
        return err;
    }
    setFile(nh, fd, r, OPEN_READ_WRITE);
    OpenFile& f = table[nh];
    f.dirFd = fcntl(r.parent.get(), F_DUPFD_CLOEXEC, 0);
    f.tempName = std::move(temp);
    f.finalName = r.hostName;
    h = nh;
    return ERR_NONE;
}

namespace {

// When the folder of a commit is flushed: at once, by flushWrites(), or
// not at all (a file whose change of name may be lost).
enum class FolderFlush : uint8_t { Now, Later, Never };

uint16_t commitAs(Handle h, bool syncFile, FolderFlush folder) {
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (f->kind != Kind::File || f->dirFd < 0) return ERR_INVALID_HANDLE;
    // The new file is on the disk before its name is, and its name before
    // we say it is done: a crash leaves the old file or the new one (only a
    // file of no worth after a crash is not flushed). A copied or installed file is flushed too: renamed over the old one
    // before its data is on the disk, a crash could leave the name on an
    // empty file. Its folder waits for flushWrites() unless durable.
    int e = syncFile ? fault("replace.sync") : 0;
    if (!e && syncFile && ::fsync(f->fd) != 0) e = errno;
    if (!e) e = fault("replace.rename");
    if (!e && ::renameat(f->dirFd, f->tempName.c_str(), f->dirFd, f->finalName.c_str()) != 0) e = errno;
    if (e) {
        closeSlot(*f);
        return hostError(e, ERR_WRITE_FAULT);
    }
    f->tempName.clear();
    e = folder != FolderFlush::Never ? fault("replace.syncdir") : 0;
    if (!e && folder == FolderFlush::Now && ::fsync(f->dirFd) != 0) e = errno;
    if (!e && folder == FolderFlush::Later) gUnflushed.insert(f->parentDir);
    touched(f->parentDir, f->drive);
    ::close(f->dirFd);
    f->dirFd = -1;
    closeSlot(*f);
    return e ? hostError(e, ERR_WRITE_FAULT) : uint16_t(ERR_NONE);
}

}  // namespace

uint16_t commitReplacing(Handle h, bool durable) {
    return commitAs(h, true, durable ? FolderFlush::Now : FolderFlush::Later);
}

uint16_t flushWrites() {
    uint16_t err = ERR_NONE;
    for (const std::string& dir : gUnflushed) {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) err = ERR_WRITE_FAULT;
        if (fd >= 0) ::close(fd);
    }
    gUnflushed.clear();
    return err;
}

void settleReplacing(const char* path) {
    Resolved r;
    if (resolve(path, r) != 0 || !r.parent.ok()) return;
    if (settleIn(r.parent.get(), tempNameFor(r.hostName).c_str())) touched(r.parentDir, r.drive);
}

void settleFolder(const std::string& hostDir) {
    int dir = ::open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = dir >= 0 ? fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0)) : nullptr;
    std::vector<std::string> temps;
    while (struct dirent* de = d ? readdir(d) : nullptr)
        if (isTempName(de->d_name)) temps.push_back(de->d_name);
    if (d) closedir(d);
    for (const std::string& t : temps) settleIn(dir, t.c_str());
    if (dir >= 0) ::close(dir);
    if (!temps.empty()) invalidateListings();
}

namespace {
bool gWritesBehind = false;
}

void setWritesBehind(bool allowed) { gWritesBehind = allowed; }

uint16_t replaceFile(const char* path, const void* data, uint32_t size, Flush flush) {
    // One still being committed behind renames its new file by name: it
    // goes first, or it would take this one's place (or this one its).
    settleReplacing(path);
    Handle h = -1;
    if (uint16_t err = createReplacing(path, h)) return err;
    uint32_t written = 0;
    uint16_t err = write(h, data, size, written);
    if (!err && written < size) err = ERR_DISK_FULL;
    if (err) {
        close(h);
        return err;
    }
    OpenFile& f = table[h];
    if (flush == Flush::Behind && gWritesBehind && commitBehind(f.fd, f.dirFd, f.tempName.c_str(), f.finalName.c_str())) {
        // The new file is the flushing process's now: closed here, not removed.
        ::close(f.dirFd);
        f.dirFd = -1;
        touched(f.parentDir, f.drive);
        closeSlot(f);
        return ERR_NONE;
    }
    return commitAs(h, flush != Flush::None, flush == Flush::Durable ? FolderFlush::Now : FolderFlush::Never);
}

uint16_t open(const char* path, uint8_t mode, Handle& h) {
    uint8_t access = mode & 7;   // the sharing bits have no meaning here
    if (access > OPEN_READ_WRITE) return ERR_INVALID_ACCESS;
    std::string full;
    uint16_t err = fullPath(path, full);
    if (err) return err == ERR_INVALID_DRIVE ? uint16_t(ERR_PATH_NOT_FOUND) : err;
    if (Device dev = deviceName(full); dev != Device::None) return openDevice(dev, h);
    Resolved r;
    if ((err = resolve(path, r))) return err;
    if (!r.exists || hasWildcards(r.lastDos)) return ERR_FILE_NOT_FOUND;
    if (r.info.isDir) return ERR_ACCESS_DENIED;
    if (access != OPEN_READ && (r.info.attr & ATTR_READONLY)) return ERR_ACCESS_DENIED;
    if (access == OPEN_READ) {
        // A replacement written whole and still being committed behind its
        // writer (Flush::Behind) is what there is to read.
        int fd = openPending(r.parent.get(), tempNameFor(r.hostName).c_str());
        if (fd >= 0) return adoptOpened(r, fd, access, h);
    }
    int flags = access == OPEN_READ ? O_RDONLY : access == OPEN_WRITE ? O_WRONLY : O_RDWR;
    return openHost(r, flags, access, h);
}

uint16_t read(Handle h, void* buf, uint32_t n, uint32_t& got) {
    got = 0;
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (f->kind == Kind::StdIn) {
        console::flush();  // the prompt before the read
        ssize_t r;
        do r = ::read(0, buf, n); while (r < 0 && errno == EINTR);
        got = r > 0 ? uint32_t(r) : 0;
        return r < 0 ? uint16_t(ERR_READ_FAULT) : uint16_t(ERR_NONE);
    }
    if (f->kind != Kind::File) return ERR_NONE;   // devices give nothing to read
    if (f->mode == OPEN_WRITE) return ERR_ACCESS_DENIED;
    char* p = static_cast<char*>(buf);
    while (got < n) {
        ssize_t r = ::read(f->fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return got ? ERR_NONE : ERR_READ_FAULT;
        if (r == 0) break;
        got += uint32_t(r);
    }
    return ERR_NONE;
}

uint16_t write(Handle h, const void* buf, uint32_t n, uint32_t& written) {
    written = 0;
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (f->kind == Kind::Nul || f->kind == Kind::StdIn) {
        written = f->kind == Kind::Nul ? n : 0;
        return ERR_NONE;
    }
    if (f->kind == Kind::StdOut || f->kind == Kind::StdErr) {
        bool ok = f->kind == Kind::StdOut ? console::write(buf, n) : writeFd(2, buf, n);
        if (!ok) return ERR_WRITE_FAULT;
        written = n;
        return ERR_NONE;
    }
    if (f->kind == Kind::Printer || f->kind == Kind::StdPrinter) {
        // DOS's answer for a printer that is off line or out of paper.
        if (n && !printer::write(buf, n)) return ERR_NOT_READY;
        written = n;
        return ERR_NONE;
    }
    if (f->mode == OPEN_READ) return ERR_ACCESS_DENIED;
    if (int e = fault("write")) return hostError(e, ERR_WRITE_FAULT);
    off_t pos = lseek(f->fd, 0, SEEK_CUR);
    if (pos < 0) return ERR_WRITE_FAULT;
    uint64_t size = fileSize(f->fd);
    const Drive& d = state().drives[f->drive];
    uint32_t cluster = clusterBytes(d);
    if (n == 0) {
        // Writing nothing sets the end of the file here.
        if (ftruncate(f->fd, pos) != 0) return hostError(errno, ERR_WRITE_FAULT);
        if (d.media)
            addUsedClusters(f->drive, int64_t(clustersFor(uint64_t(pos), cluster)) -
                                          int64_t(clustersFor(size, cluster)));
        return ERR_NONE;
    }
    uint32_t allowed = n;
    if (d.media) {
        // A preset disk fills up like the floppy it stands for.
        uint64_t end = uint64_t(pos) + n;
        if (end > size) {
            uint64_t have = clustersFor(size, cluster);
            uint64_t used = usedClusters(f->drive);
            uint64_t freeClusters = used < d.media->clusters ? d.media->clusters - used : 0;
            uint64_t limit = (have + freeClusters) * cluster;
            if (end > limit) allowed = limit > uint64_t(pos) ? uint32_t(limit - uint64_t(pos)) : 0;
        }
    }
    const char* p = static_cast<const char*>(buf);
    uint16_t err = ERR_NONE;
    while (written < allowed) {
        ssize_t r = ::write(f->fd, p + written, allowed - written);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            err = r < 0 ? hostError(errno, ERR_WRITE_FAULT) : uint16_t(ERR_DISK_FULL);
            break;
        }
        written += uint32_t(r);
    }
    if (d.media) {
        uint64_t newSize = std::max<uint64_t>(size, uint64_t(pos) + written);
        addUsedClusters(f->drive, int64_t(clustersFor(newSize, cluster)) - int64_t(clustersFor(size, cluster)));
    }
    if (!err && written < n) err = ERR_DISK_FULL;
    return err;
}

uint16_t seek(Handle h, int64_t offset, uint8_t whence, uint64_t& position) {
    position = 0;
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (whence > SEEK_FROM_END) return ERR_INVALID_FUNCTION;
    if (f->kind != Kind::File) return ERR_NONE;
    int w = whence == SEEK_FROM_START ? SEEK_SET : whence == SEEK_FROM_CURRENT ? SEEK_CUR : SEEK_END;
    off_t r = lseek(f->fd, off_t(offset), w);
    if (r < 0) return ERR_INVALID_FUNCTION;
    position = uint64_t(r);
    return ERR_NONE;
}

uint16_t close(Handle h) {
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    // Only a printer job can fail at its end (the spooler refused it).
    return closeSlot(*f) ? uint16_t(ERR_NONE) : uint16_t(ERR_NOT_READY);
}

uint16_t fileTime(Handle h, uint16_t& date, uint16_t& time) {
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (f->kind != Kind::File) return ERR_INVALID_FUNCTION;
    struct stat st;
    if (fstat(f->fd, &st) != 0) return ERR_INVALID_HANDLE;
    packTime(st.st_mtim.tv_sec, date, time);
    return ERR_NONE;
}

uint16_t setFileTime(Handle h, uint16_t date, uint16_t time) {
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (f->kind != Kind::File) return ERR_INVALID_FUNCTION;
    struct timespec ts[2];
    ts[0].tv_sec = 0;
    ts[0].tv_nsec = UTIME_OMIT;
    ts[1].tv_sec = time_t(unpackTime(date, time));
    ts[1].tv_nsec = 0;
    if (f->lower) {
        // A change of the file's own: copied up first, this handle with it.
        Resolved r;
        struct stat st;
        if (resolve(f->dosPath.c_str(), r) || !r.lower) return ERR_ACCESS_DENIED;
        beneath::Fd at(beneath::openBeneath(r.lowerRoot.get(), r.lowerRel, O_PATH));
        if (!at.ok() || fstat(at.get(), &st) != 0 || st.st_dev != f->lowerDev || st.st_ino != f->lowerIno)
            return ERR_ACCESS_DENIED;   // the name leads to another file now
        if (uint16_t err = copyUp(r)) return err;
        if (f->lower) return ERR_ACCESS_DENIED;
    }
    if (futimens(f->fd, ts) != 0) return hostError(errno, ERR_ACCESS_DENIED);
    return ERR_NONE;
}

uint16_t deviceInfo(Handle h, uint16_t& info) {
    info = 0;
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    switch (f->kind) {
        case Kind::File: info = f->drive & 0x3F; break;
        case Kind::Nul: info = 0x80 | 0x40 | 0x04 | f->devBits; break;
        case Kind::Printer: case Kind::StdPrinter:
            info = 0x80 | (printer::ready() ? 0x40 : 0) | f->devBits;
            break;
        case Kind::StdIn: info = 0x80 | 0x01 | 0x10 | f->devBits; break;   // console input
        case Kind::StdOut: case Kind::StdErr: info = 0x80 | 0x02 | 0x10 | f->devBits; break;
        case Kind::Free: break;
    }
    return ERR_NONE;
}

uint16_t setDeviceInfo(Handle h, uint16_t info) {
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (f->kind == Kind::File) return ERR_INVALID_FUNCTION;
    f->devBits = info & 0x20;   // raw mode; nothing is translated either way
    return ERR_NONE;
}

}  // namespace pc::dos
