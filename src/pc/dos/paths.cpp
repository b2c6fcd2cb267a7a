// Paths: full-path expansion, DOS paths to host paths, and the calls that
// work on names (directories, remove, rename, attributes).
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos {
using namespace detail;

namespace {

std::vector<std::string> components(std::string_view p) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('\\', i);
        if (j == std::string_view::npos) j = p.size();
        if (j > i) out.emplace_back(p.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

bool plainAscii(std::string_view s) {
    for (char c : s)
        if (uint8_t(c) >= 0x80) return false;
    return true;
}

// Finds the host entry a DOS name stands for in the directory rel (open as
// dirFd, below rootFd). A listing in the cache answers first; otherwise a
// host name that is itself a valid upper-case 8.3 name is always its own
// DOS name, so it is tried without listing the directory; links go the
// long way, for the drive and loop tests.
// entrySt gets the entry as the folder holds it (a link itself when one),
// mappedBy the listing that gave the name (null when it is its own), lower
// whether the layer under the disk holds it rather than the disk.
bool lookup(const std::string& root, const std::string& rel, const HeldFd& rootFd, const HeldFd& dirFd,
            const std::string& name, std::string& hostName, std::string& dosName, EntryInfo& info,
            struct stat* entrySt = nullptr, std::shared_ptr<const Listing>* mappedBy = nullptr,
            bool* lower = nullptr) {
    if (lower) *lower = false;
    auto fromListing = [&](const std::shared_ptr<const Listing>& l) {
        const Entry* e = l ? l->find(name) : nullptr;
        if (!e || !entryInfo(*l, *e, info, entrySt)) return false;
        hostName = e->host;
        dosName = e->dos;
        if (mappedBy) *mappedBy = l;
        if (lower) *lower = e->lower;
        return true;
    };
    if (listingCached(root, rel)) {
        if (auto l = listDir(root, rel, rootFd, dirFd)) return fromListing(l);
    }
    if (isValid83(name) && plainAscii(name)) {
        struct stat st;
        if (::fstatat(dirFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(st.st_mode)) {
            if (!infoFromStat(st, info, name)) return false;
            hostName = dosName = name;
            if (entrySt) *entrySt = st;
            return true;
        }
    }
    return fromListing(listDir(root, rel, rootFd, dirFd));
}

// The folder name in dir (rel below the root): one step when it is a
// folder itself, a confined walk from the root when it is a link.
int openStep(int rootFd, int dirFd, const std::string& name, const std::string& rel) {
    int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR)) return fd;
    return beneath::openBeneath(rootFd, rel, O_RDONLY | O_DIRECTORY);
}

}  // namespace

uint16_t fullPath(const char* path, std::string& full) {
    State& s = state();
    std::string p = path ? path : "";
    for (char& c : p) {
        if (c == '/') c = '\\';
        else if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    }
    uint8_t drive = s.current;
    size_t i = 0;
    bool badDrive = false;
    if (p.size() >= 2 && p[1] == ':') {
        if (p[0] >= 'A' && p[0] <= 'Z') drive = uint8_t(p[0] - 'A');
        else badDrive = true;
        i = 2;
    }
    std::vector<std::string> comps;
    std::string_view rest = std::string_view(p).substr(i);
    if (!rest.empty() && rest[0] == '\\') rest.remove_prefix(1);
    else if (!badDrive) comps = components(driveCwd(drive));
    bool trailing = !rest.empty() && rest.back() == '\\';
    for (std::string& c : components(rest)) {
        if (c == ".") continue;
        if (c == "..") {
            // Never above the root, as DOS has it.
            if (!comps.empty()) comps.pop_back();
            continue;
        }
        comps.push_back(std::move(c));
    }
    full.assign(1, char('A' + drive));
    full += ":\\";
    for (size_t k = 0; k < comps.size(); ++k) {
        if (k) full += '\\';
        full += comps[k];
    }
    if (trailing && !comps.empty()) full += '\\';
    if (badDrive || !s.drives[drive].mapped) return ERR_INVALID_DRIVE;
    return ERR_NONE;
}

namespace detail {

uint16_t hostError(int e, uint16_t otherwise) {
    switch (e) {
        case ENOENT: return ERR_FILE_NOT_FOUND;
        case ENOTDIR: return ERR_PATH_NOT_FOUND;
        case EACCES: case EPERM: case EROFS: case EEXIST: case ENOTEMPTY: case EISDIR:
            return ERR_ACCESS_DENIED;
        case EMFILE: case ENFILE: return ERR_TOO_MANY_OPEN_FILES;
        case ENOSPC: case EDQUOT: return ERR_DISK_FULL;
        default: return otherwise;
    }
}

HeldFd openRoot(uint8_t drive) {
    const std::string& root = driveRoot(drive);
    if (root.empty()) return HeldFd();
    return HeldFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

namespace {

// The folders of the last walk, kept open: the next path that shares its
// start (a tree walk's next folder) goes on from them after one look each
// that the entry is still the one walked (device, inode and change time),
// and, for a name mapped by its folder's listing, that the listing still
// stands. Links are walked afresh every time.
struct Level {
    std::string key;        // the DOS component asked for
    std::string hostName, dosName, rel;
    HeldFd fd;              // the folder (O_RDONLY)
    struct stat entry {};   // the entry as its parent holds it
    bool link = false;
    std::shared_ptr<const Listing> mappedBy;   // null when the host name is the DOS name
};
struct Walk {
    std::string root;
    HeldFd rootFd;
    std::string lower;   // the layer under the disk, and its root held open
    HeldFd lowerFd;
    dev_t dev = 0;
    ino_t ino = 0;
    std::vector<Level> levels;
};
Walk& lastWalk() {
    static Walk w;
    return w;
}

bool sameEntryState(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_mode == b.st_mode;
}

}  // namespace

void forgetWalks() {
    lastWalk().levels.clear();
    lastWalk().rootFd = HeldFd();
    lastWalk().lowerFd = HeldFd();
}

uint16_t resolve(const char* path, Resolved& r) {
    r = Resolved();
    uint16_t err = fullPath(path, r.full);
    if (err) return err;
    r.drive = uint8_t(r.full[0] - 'A');
    const std::string& root = driveRoot(r.drive);
    Walk& walk = lastWalk();
    struct stat dirSt;
    if (root.empty() || ::stat(root.c_str(), &dirSt) != 0) return ERR_PATH_NOT_FOUND;
    if (walk.root != root || walk.dev != dirSt.st_dev || walk.ino != dirSt.st_ino || !walk.rootFd.ok()) {
        walk.levels.clear();
        walk.root = root;
        walk.rootFd = openRoot(r.drive);
        if (!walk.rootFd.ok() || fstat(walk.rootFd.get(), &dirSt) != 0) {
            walk.rootFd = HeldFd();
            return ERR_PATH_NOT_FOUND;
        }
        walk.dev = dirSt.st_dev;
        walk.ino = dirSt.st_ino;
    }
    r.root = walk.rootFd;
    const std::string& lower = lowerRoot(r.drive);
    if (!lower.empty()) {
        if (walk.lower != lower || !walk.lowerFd.ok()) {
            walk.lower = lower;
            walk.lowerFd = HeldFd(::open(lower.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        r.lowerRoot = walk.lowerFd;
    }
    std::vector<std::string> comps = components(std::string_view(r.full).substr(3));
    r.canon = r.full.substr(0, 3);
    int dir = r.root.get();
    HeldFd dirHeld = r.root;
    std::string rel;
    std::string hostName, dosName;
    for (size_t i = 0; i + 1 < comps.size(); ++i) {
        std::string name = normalize83(comps[i]);
        if (name.empty() || hasWildcards(name)) return ERR_PATH_NOT_FOUND;
        r.upSt = dirSt;
        bool kept = false;
        if (i < walk.levels.size() && walk.levels[i].key == name && !walk.levels[i].link) {
            Level& l = walk.levels[i];
            struct stat st;
            if (::fstatat(dir, l.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && sameEntryState(st, l.entry) &&
                (!l.mappedBy || listingCurrent(*l.mappedBy, dirSt))) {
                kept = true;
                dirSt = st;
            }
        }
        if (!kept) {
            walk.levels.resize(std::min(walk.levels.size(), i));
            EntryInfo info;
            Level l;
            if (!lookup(root, rel, r.root, dirHeld, name, hostName, dosName, info, &l.entry, &l.mappedBy) ||
                !info.isDir)
                return ERR_PATH_NOT_FOUND;
            if (hostName == name) l.mappedBy.reset();
            l.key = name;
            l.hostName = hostName;
            l.dosName = dosName;
            l.rel = beneath::joinRel(rel, hostName);
            l.link = S_ISLNK(l.entry.st_mode);
            l.fd = HeldFd(openStep(r.root.get(), dir, hostName, l.rel));
            if (!l.fd.ok()) return ERR_PATH_NOT_FOUND;
            if (!l.link) dirSt = l.entry;
            else if (fstat(l.fd.get(), &dirSt) != 0) return ERR_PATH_NOT_FOUND;
            walk.levels.push_back(std::move(l));
        }
        const Level& l = walk.levels[i];
        dir = l.fd.get();
        dirHeld = l.fd;
        rel = l.rel;
        if (i) r.canon += '\\';
        r.canon += l.dosName;
    }
    r.parent = dirHeld;
    r.parentSt = dirSt;
    r.parentDir = hostJoin(root, rel);
    r.parentRel = rel;
    if (comps.empty()) {
        r.isRoot = true;
        r.host = root;
        if (!infoFromStat(dirSt, r.info, "") || !r.info.isDir) return ERR_PATH_NOT_FOUND;
        r.info.attr = ATTR_DIRECTORY;
        r.exists = true;
        return ERR_NONE;
    }
    r.lastDos = normalize83(comps.back());
    if (r.canon.size() > 3) r.canon += '\\';
    std::shared_ptr<const Listing> from;
    if (!hasWildcards(r.lastDos) &&
        lookup(root, rel, r.root, r.parent, r.lastDos, hostName, dosName, r.info, nullptr, &from, &r.lower)) {
        r.exists = true;
        if (r.lower) r.lowerRel = beneath::joinRel(from->lowerRel, hostName);
        r.hostName = hostName;
        r.canon += dosName;
    } else {
        r.info = EntryInfo();
        r.hostName = cp437ToUtf8(r.lastDos);
        r.canon += r.lastDos;
    }
    r.rel = beneath::joinRel(rel, r.hostName);
    r.host = hostJoin(root, r.rel);
    return ERR_NONE;
}

Device deviceName(std::string_view full) {
    size_t slash = full.rfind('\\');
    std::string_view last = slash == std::string_view::npos ? full : full.substr(slash + 1);
    size_t dot = last.find('.');
    if (dot != std::string_view::npos) last = last.substr(0, dot);
    if (!last.empty() && last.back() == ':') last.remove_suffix(1);
    if (last == "LPT1" || last == "PRN") return Device::Printer;
    if (last == "NUL") return Device::Nul;
    return Device::None;
}

}  // namespace detail

std::string hostPath(const char* dosPath, std::string* layerRoot) {
    Resolved r;
    if (resolve(dosPath, r)) return {};
    // A name held by something DOS does not see (a link out of the drive)
    // is no place to run or make anything.
    struct stat st;
    if (!r.exists && ::fstatat(r.parent.get(), r.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return {};
    const std::string& root = r.lower ? lowerRoot(r.drive) : driveRoot(r.drive);
    if (layerRoot) *layerRoot = root;
    return r.lower ? hostJoin(root, r.lowerRel) : r.host;
}

uint16_t changeDir(const char* path) {
    Resolved r;
    uint16_t err = resolve(path, r);
    if (err) return err == ERR_INVALID_DRIVE ? err : uint16_t(ERR_PATH_NOT_FOUND);
    if (!r.exists || !r.info.isDir) return ERR_PATH_NOT_FOUND;
    state().drives[r.drive].cwd = r.canon.substr(3);
    state().drives[r.drive].cwdPending = false;
    return ERR_NONE;
}

uint16_t makeDir(const char* path) {
    Resolved r;
    uint16_t err = resolve(path, r);
    if (err) return err;
    if (r.exists || r.isRoot) return ERR_ACCESS_DENIED;
    if (!isValid83(r.lastDos)) return ERR_PATH_NOT_FOUND;
    Drive& d = state().drives[r.drive];
    if (d.media && usedClusters(r.drive) >= d.media->clusters) return ERR_ACCESS_DENIED;
    if (::mkdirat(r.parent.get(), r.hostName.c_str(), 0777) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ERR_PATH_NOT_FOUND : ERR_ACCESS_DENIED;
    touched(r.parentDir, r.drive);
    // A new folder is empty, whatever the layer under holds of that name.
    if (uint16_t err = hideLowerFolder(r)) {
        ::unlinkat(r.parent.get(), r.hostName.c_str(), AT_REMOVEDIR);
        return err;
    }
    return ERR_NONE;
}

uint16_t removeDir(const char* path) {
    Resolved r;
    uint16_t err = resolve(path, r);
    if (err) return err;
    if (!r.exists || !r.info.isDir) return ERR_PATH_NOT_FOUND;
    if (r.isRoot) return ERR_ACCESS_DENIED;
    if (r.canon.substr(3) == driveCwd(r.drive)) return ERR_REMOVE_CURRENT_DIR;
    // What the layer under shows in it counts as much as the disk's own;
    // the disk's marks go with the folder.
    if (uint16_t err = clearLayerMarks(r)) return err;
    // A link to a folder is not removed as one: unlinkat refuses it.
    if (::unlinkat(r.parent.get(), r.hostName.c_str(), AT_REMOVEDIR) != 0) return ERR_ACCESS_DENIED;
    touched(r.parentDir, r.drive);
    touched(r.host, r.drive);
    return ERR_NONE;
}

uint16_t removeFile(const char* path) {
    Resolved r;
    uint16_t err = resolve(path, r);
    if (err) return err;
    if (hasWildcards(r.lastDos) || !r.exists) return ERR_FILE_NOT_FOUND;
    if (r.info.isDir || (r.info.attr & ATTR_READONLY)) return ERR_ACCESS_DENIED;
    // The layer under is hidden first: a failure after leaves the file or
    // nothing, never the layer's older one in its place.
    if (uint16_t err = hideLower(r)) return err;
    // A link goes, never what it leads to.
    if (!r.lower && ::unlinkat(r.parent.get(), r.hostName.c_str(), 0) != 0) return hostError(errno, ERR_ACCESS_DENIED);
    touched(r.parentDir, r.drive);
    return ERR_NONE;
}

uint16_t renameFile(const char* from, const char* to) {
    Resolved a, b;
    uint16_t err = resolve(from, a);
    if (err) return err;
    if (!a.exists || hasWildcards(a.lastDos)) return ERR_FILE_NOT_FOUND;
    if (a.isRoot) return ERR_ACCESS_DENIED;
    err = resolve(to, b);
    if (err == ERR_INVALID_DRIVE) return err;
    if (err) return ERR_PATH_NOT_FOUND;
    if (a.drive != b.drive) return ERR_NOT_SAME_DEVICE;
    if (b.isRoot || (b.exists && b.info.isDir && b.host != a.host)) return ERR_ACCESS_DENIED;
    if (!b.exists && !isValid83(b.lastDos)) return ERR_PATH_NOT_FOUND;
    if (b.exists && b.host != a.host && (b.info.attr & ATTR_READONLY)) return ERR_ACCESS_DENIED;
    if (a.host == b.host) return ERR_NONE;
    // What moves is on the disk first, all of it (a folder's files from the
    // layer under would be left at the old place).
    if (uint16_t e = a.info.isDir ? copyUpTree(a) : copyUp(a)) return e;
    if (::renameat(a.parent.get(), a.hostName.c_str(), b.parent.get(), b.hostName.c_str()) != 0)
        return hostError(errno, ERR_ACCESS_DENIED);
    // The old name would show the layer's file again: a crash before the
    // mark shows both names, never neither.
    hideLower(a);
    touched(a.parentDir, a.drive);
    touched(b.parentDir, b.drive);
    if (a.info.isDir) invalidateListings();
    return ERR_NONE;
}

bool sameEntry(const char* a, const char* b) {
    Resolved ra, rb;
    if (resolve(a, ra) || resolve(b, rb) || !ra.exists || !rb.exists) return false;
    if (hasWildcards(ra.lastDos) || hasWildcards(rb.lastDos)) return false;
    return ra.info.dev == rb.info.dev && ra.info.ino == rb.info.ino;
}

uint16_t fileAttributes(const char* path, uint8_t& attr) {
    Resolved r;
    uint16_t err = resolve(path, r);
    if (err) return err;
    if (!r.exists || hasWildcards(r.lastDos)) return ERR_FILE_NOT_FOUND;
    attr = r.info.attr;
    return ERR_NONE;
}

}  // namespace pc::dos
