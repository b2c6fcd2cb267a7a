// A disk in two layers (pc/dos/layers.h): the disk's folder over a folder
// that is only read. The listing (listing.cpp) shows the layer's files
// where the disk has no entry of that name and no mark hiding it; what
// changes a file copies it up first; what removes one leaves a mark. The
// folders are the disk's own: the launcher makes the layer's on the disk,
// so every walk and every write stays on one tree, confined as ever, and
// the layer is reached only below its root (openBeneath), links and all.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/layers.h"

namespace pc::dos::detail {

namespace {

// An empty file of that name in dirFd (kept when it is there already).
uint16_t putMark(int dirFd, const std::string& name) {
    if (int e = fault("layer.mark")) return hostError(e, ERR_ACCESS_DENIED);
    int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return hostError(errno, ERR_ACCESS_DENIED);
    ::close(fd);
    return ERR_NONE;
}

// Whether the layer under holds anything (a file, a folder, a link) of
// r's name in the folder that holds r.
bool lowerHolds(const Resolved& r) {
    if (!r.lowerRoot.ok()) return false;
    std::string dir = placeBelow(r.root.get(), r.parent.get(), r.parentRel);
    beneath::Fd at(beneath::openBeneath(r.lowerRoot.get(), dir, O_PATH | O_DIRECTORY));
    struct stat st;
    return at.ok() && ::fstatat(at.get(), r.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Where an open folder lies on the host ("" when it cannot say).
std::string hostPlace(int fd) {
    char proc[64], buf[4096];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(proc, buf, sizeof buf);
    return n > 0 && size_t(n) < sizeof buf ? std::string(buf, size_t(n)) : std::string();
}

// The layer's file rel (below lowerRootFd) as name in the disk's folder
// dirFd (hostDir on the host) of a drive.
uint16_t copyUpFile(uint8_t drive, int lowerRootFd, const std::string& rel, int dirFd, const std::string& hostDir,
                    const std::string& name) {
    beneath::Fd src(beneath::openBeneath(lowerRootFd, rel, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!src.ok()) return hostError(errno, ERR_ACCESS_DENIED);
    if (fstat(src.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ERR_ACCESS_DENIED;
    fcntl(src.get(), F_SETFL, fcntl(src.get(), F_GETFL) & ~O_NONBLOCK);
    const std::string temp = tempNameFor(name);
    sweepStaleTemps(dirFd, hostDir);
    beneath::Fd out(createTemp(dirFd, temp));
    if (!out.ok()) return hostError(errno, ERR_ACCESS_DENIED);
    int e = fault("copyup.copy");
    if (!e && !layers::copyBytes(src.get(), out.get(), st.st_size)) e = errno ? errno : EIO;
    if (!e) {
        // As a whole copy had it: the reader's to write, the layer's time.
        fchmod(out.get(), 0644);
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out.get(), times);
    }
    if (!e) e = fault("copyup.sync");
    if (!e && ::fsync(out.get()) != 0) e = errno;
    if (!e) e = fault("copyup.rename");
    // Another process that copied the same file up first keeps its copy
    // (it may have written to it already).
    if (!e && ::linkat(dirFd, temp.c_str(), dirFd, name.c_str(), 0) != 0 && errno != EEXIST) e = errno;
    ::unlinkat(dirFd, temp.c_str(), 0);
    if (e) return hostError(e, ERR_WRITE_FAULT);
    movedUp(drive, st.st_dev, st.st_ino);
    return ERR_NONE;
}

}  // namespace

std::string placeBelow(int rootFd, int dirFd, const std::string& fallback) {
    const std::string root = hostPlace(rootFd), dir = hostPlace(dirFd);
    if (root.empty() || dir.empty()) return fallback;
    if (dir == root) return "";
    if (root == "/") return dir.substr(1);
    if (dir.size() > root.size() && dir.compare(0, root.size(), root) == 0 && dir[root.size()] == '/')
        return dir.substr(root.size() + 1);
    return fallback;
}

uint16_t copyUp(Resolved& r) {
    if (!r.lower) return ERR_NONE;
    if (uint16_t err = copyUpFile(r.drive, r.lowerRoot.get(), r.lowerRel, r.parent.get(), r.parentDir, r.hostName)) return err;
    r.lower = false;
    touched(r.parentDir, r.drive);
    return ERR_NONE;
}

uint16_t copyUpTree(const Resolved& r) {
    if (!r.lowerRoot.ok()) return ERR_NONE;
    const std::string& root = driveRoot(r.drive);
    std::vector<std::string> pending{r.rel};
    uint16_t err = ERR_NONE;
    while (!pending.empty() && !err) {
        std::string rel = std::move(pending.back());
        pending.pop_back();
        // The folder itself may be a link (it moves, what it leads to stays,
        // so that is copied up); a link below it is not entered.
        HeldFd dir(beneath::openBeneath(r.root.get(), rel, O_RDONLY | O_DIRECTORY));
        auto l = dir.ok() ? listDir(root, rel, r.root, dir) : nullptr;
        if (!l) return ERR_ACCESS_DENIED;
        for (const Entry& e : l->entries) {
            struct stat st;
            EntryInfo info;
            if (!entryInfo(*l, e, info, &st)) continue;
            std::string child = beneath::joinRel(rel, e.host);
            if (e.lower) err = copyUpFile(r.drive, r.lowerRoot.get(), beneath::joinRel(l->lowerRel, e.host), dir.get(), l->dir, e.host);
            else if (S_ISDIR(st.st_mode)) pending.push_back(child);
            if (err) break;
        }
        if (!err) err = putMark(dir.get(), layers::GONE_PREFIX);
    }
    invalidateListings();
    return err;
}

uint16_t hideLower(const Resolved& r) {
    if (!r.lower && !lowerHolds(r)) return ERR_NONE;
    uint16_t err = putMark(r.parent.get(), layers::goneName(r.hostName));
    if (!err) touched(r.parentDir, r.drive);
    return err;
}

uint16_t hideLowerFolder(const Resolved& r) {
    if (!lowerHolds(r)) return ERR_NONE;
    beneath::Fd dir(::openat(r.parent.get(), r.hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.ok()) return hostError(errno, ERR_ACCESS_DENIED);
    return putMark(dir.get(), layers::GONE_PREFIX);
}

uint16_t clearLayerMarks(const Resolved& r) {
    if (!r.lowerRoot.ok()) return ERR_NONE;
    HeldFd dir(::openat(r.parent.get(), r.hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.ok()) return ERR_NONE;   // a link: unlinkat refuses it as a folder
    auto l = listDir(driveRoot(r.drive), r.rel, r.root, dir);
    if (!l) return ERR_ACCESS_DENIED;
    for (const Entry& e : l->entries)
        if (e.lower) return ERR_ACCESS_DENIED;   // the layer's file shows there: not empty
    std::vector<std::string> marks;
    int copy = fcntl(dir.get(), F_DUPFD_CLOEXEC, 0);
    DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!d) {
        if (copy >= 0) ::close(copy);
        return ERR_ACCESS_DENIED;
    }
    rewinddir(d);
    bool other = false;
    while (struct dirent* de = readdir(d)) {
        std::string_view n = de->d_name;
        if (n == "." || n == "..") continue;
        if (layers::isGoneName(n)) marks.emplace_back(n);
        else other = true;
    }
    closedir(d);
    if (other) return ERR_ACCESS_DENIED;   // as the host's rmdir would have it
    for (const std::string& m : marks) ::unlinkat(dir.get(), m.c_str(), 0);
    touched(l->dir, r.drive);
    return ERR_NONE;
}

}  // namespace pc::dos::detail
