// Drive figures: size, free space and allocation unit, from the host file
// system or from a floppy preset whose free space is counted from what the
// directory holds, cluster by cluster.
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos {
using namespace detail;

namespace detail {

uint32_t clusterBytes(const Drive& d) {
    return d.media ? uint32_t(d.media->bytesPerSector) * d.media->sectorsPerCluster : 0;
}

uint64_t clustersFor(uint64_t bytes, uint32_t cluster) {
    return cluster ? (bytes + cluster - 1) / cluster : 0;
}

namespace {

// Files take their clusters; a subdirectory takes at least one for its
// entries (32 bytes each, "." and ".." included); the root takes none.
// Only what lies in the drive counts: a link to a file counts when it
// stays in it; linked directories are not walked (they may lead anywhere).
// On a disk over a layer (overlay.cpp) the layer's files that show count
// as the disk's own.
uint64_t countClusters(const std::string& root, uint32_t cluster) {
    uint64_t total = 0;
    beneath::Fd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.ok()) return 0;
    const bool layered = !lowerOf(root).empty();
    std::vector<std::string> pending{""};
    while (!pending.empty()) {
        std::string rel = std::move(pending.back());
        pending.pop_back();
        int fd = rel.empty() ? fcntl(rootFd.get(), F_DUPFD_CLOEXEC, 0)
                             : beneath::openBeneath(rootFd.get(), rel, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (layered) {
            // The listing knows what shows through and what the marks hide.
            HeldFd dir(fd);
            auto l = dir.ok() ? listDir(root, rel) : nullptr;
            if (!l) continue;
            for (const Entry& e : l->entries) {
                struct stat st;
                EntryInfo info;
                if (!entryInfo(*l, e, info, &st)) continue;
                if (!info.isDir) total += clustersFor(info.size, cluster);
                else if (S_ISDIR(st.st_mode)) pending.push_back(beneath::joinRel(rel, e.host));
            }
            if (!rel.empty()) total += std::max<uint64_t>(1, clustersFor((l->entries.size() + 2) * 32, cluster));
            continue;
        }
        DIR* d = fd >= 0 ? fdopendir(fd) : nullptr;
        if (!d) {
            if (fd >= 0) ::close(fd);
            continue;
        }
        uint64_t entries = 0;
        while (struct dirent* de = readdir(d)) {
            const char* n = de->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
            ++entries;
            struct stat st;
            if (::fstatat(dirfd(d), n, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            std::string child = beneath::joinRel(rel, n);
            if (S_ISLNK(st.st_mode)) {
                beneath::Fd target(beneath::openBeneath(rootFd.get(), child, O_PATH));
                if (target.ok() && fstat(target.get(), &st) == 0 && S_ISREG(st.st_mode))
                    total += clustersFor(uint64_t(st.st_size), cluster);
                continue;
            }
            if (S_ISREG(st.st_mode)) total += clustersFor(uint64_t(st.st_size), cluster);
            else if (S_ISDIR(st.st_mode)) pending.push_back(child);
        }
        closedir(d);
        if (!rel.empty()) total += std::max<uint64_t>(1, clustersFor((entries + 2) * 32, cluster));
    }
    return total;
}

}  // namespace

uint64_t usedClusters(uint8_t drive) {
    Drive& d = state().drives[drive];
    if (!d.media) return 0;
    if (!d.usedValid) {
        d.usedClusters = countClusters(driveRoot(drive), clusterBytes(d));
        d.usedValid = true;
    }
    return d.usedClusters;
}

void addUsedClusters(uint8_t drive, int64_t delta) {
    Drive& d = state().drives[drive];
    if (!d.media || !d.usedValid) return;   // counted afresh on next need
    int64_t v = int64_t(d.usedClusters) + delta;
    d.usedClusters = v < 0 ? 0 : uint64_t(v);
}

}  // namespace detail

uint16_t driveInfo(uint8_t drive, DriveInfo& info) {
    info = DriveInfo();
    State& s = state();
    uint8_t d = drive == 0 ? s.current : uint8_t(drive - 1);
    if (!driveExists(d)) return ERR_INVALID_DRIVE;
    const Drive& dr = s.drives[d];
    struct stat st;
    if (::stat(driveRoot(d).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERR_NOT_READY;   // no disk in
    if (dr.media) {
        uint32_t cluster = clusterBytes(dr);
        uint64_t used = std::min<uint64_t>(usedClusters(d), dr.media->clusters);
        info.bytesPerSector = dr.media->bytesPerSector;
        info.sectorsPerCluster = dr.media->sectorsPerCluster;
        info.totalClusters = dr.media->clusters;
        info.freeClusters = uint32_t(dr.media->clusters - used);
        info.totalBytes = uint64_t(info.totalClusters) * cluster;
        info.freeBytes = uint64_t(info.freeClusters) * cluster;
        return ERR_NONE;
    }
    struct statvfs vfs;
    if (statvfs(driveRoot(d).c_str(), &vfs) != 0) return ERR_NOT_READY;
    uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    if (unit == 0) unit = 4096;
    if (unit >= 512 && unit % 512 == 0 && unit / 512 <= 0xFFFF) {
        info.bytesPerSector = 512;
        info.sectorsPerCluster = uint16_t(unit / 512);
    } else {
        info.bytesPerSector = uint16_t(std::min<uint64_t>(unit, 0xFFFF));
        info.sectorsPerCluster = 1;
    }
    info.totalBytes = uint64_t(vfs.f_blocks) * unit;
    info.freeBytes = uint64_t(vfs.f_bavail) * unit;
    info.totalClusters = uint32_t(std::min<uint64_t>(vfs.f_blocks, 0xFFFFFFFFu));
    info.freeClusters = uint32_t(std::min<uint64_t>(vfs.f_bavail, 0xFFFFFFFFu));
    return ERR_NONE;
}

}  // namespace pc::dos
