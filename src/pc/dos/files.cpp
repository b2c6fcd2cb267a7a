// Files by handle: create, open, read, write, seek, truncate, close, date
// and time, device information. Handles 0 to 4 are DOS's standard ones
// (input, output, error, auxiliary, printer); user handles follow, as many
// as DOS gives a program by default.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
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

uint16_t openHost(const Resolved& r, int flags, uint8_t mode, Handle& h) {
    Handle nh;
    if (uint16_t err = newHandle(nh)) return err;
    // O_NONBLOCK keeps a special file that slipped in from hanging us; a
    // regular file ignores it.
    int fd = ::open(r.host.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return hostError(errno, ERR_ACCESS_DENIED);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ERR_ACCESS_DENIED;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    OpenFile& f = table[nh];
    f = OpenFile();
    f.kind = Kind::File;
    f.fd = fd;
    f.drive = r.drive;
    f.mode = mode;
    f.parentDir = r.parentDir;
    h = nh;
    return ERR_NONE;
}

uint64_t fileSize(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
}

// False when the printer job this ended had failed.
bool closeSlot(OpenFile& f) {
    if (f.kind == Kind::File) ::close(f.fd);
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

}  // namespace detail

uint16_t create(const char* path, uint8_t attr, Handle& h) {
    std::string full;
    uint16_t err = fullPath(path, full);
    if (err) return err == ERR_INVALID_DRIVE ? uint16_t(ERR_PATH_NOT_FOUND) : err;
    if (Device dev = deviceName(full); dev != Device::None) return openDevice(dev, h);
    Resolved r;
    if ((err = resolve(path, r))) return err;
    if (r.isRoot || (r.exists && r.info.isDir)) return ERR_ACCESS_DENIED;
    if (r.exists && (r.info.attr & ATTR_READONLY)) return ERR_ACCESS_DENIED;
    if (!r.exists) {
        if (!isValid83(r.lastDos)) return ERR_PATH_NOT_FOUND;
        // Something DOS does not show (a pipe, a dangling link) holds the name.
        struct stat st;
        if (::lstat(r.host.c_str(), &st) == 0) return ERR_ACCESS_DENIED;
    }
    err = openHost(r, O_RDWR | O_CREAT | O_TRUNC, OPEN_READ_WRITE, h);
    if (err) return err;
    if (attr & ATTR_READONLY) fchmod(table[h].fd, 0444);
    touched(r.parentDir, r.drive);
    return ERR_NONE;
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
    int flags = access == OPEN_READ ? O_RDONLY : access == OPEN_WRITE ? O_WRONLY : O_RDWR;
    return openHost(r, flags, access, h);
}

uint16_t read(Handle h, void* buf, uint32_t n, uint32_t& got) {
    got = 0;
    OpenFile* f = get(h);
    if (!f) return ERR_INVALID_HANDLE;
    if (f->kind == Kind::StdIn) {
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
