// Host directories as DOS sees them: the names of one directory with their
// DOS names, kept in a small cache, and what DOS shows of each entry.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <cerrno>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/layers.h"

#ifdef __EMSCRIPTEN__
// The page's file system has the call under its own name, returning -errno.
extern "C" long __syscall_getdents64(long fd, long dirp, long count);
#endif

namespace pc::dos::detail {

namespace {

long getdents(int fd, char* buf, size_t size) {
#ifdef __EMSCRIPTEN__
    long n = __syscall_getdents64(fd, long(buf), long(size));
    if (n < 0) {
        errno = int(-n);
        return -1;
    }
    return n;
#else
    return syscall(SYS_getdents64, fd, buf, size);
#endif
}

// A few listings: the directories of a path being resolved again and again
// (every level of a walk) without holding a tree. Bounded in count and in
// entries, so one huge directory does not keep others' memory alive.
constexpr size_t CACHE_SIZE = 24;
constexpr size_t CACHE_ENTRIES = 200000;

struct Cache {
    std::vector<std::shared_ptr<const Listing>> items;   // most recent last
};

Cache& cache() {
    static Cache c;
    return c;
}

int64_t mtimeNs(const struct stat& st) {
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

int64_t nowNs() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// File systems stamp times coarsely: a directory changed in the same tick
// as it was listed (by another program of the chain) would keep its time,
// so such a listing is trusted only once it has been read again later.
constexpr int64_t STAMP_SLACK_NS = 50000000;

bool current(const Listing& l, const struct stat& st) {
    return l.dev == uint64_t(st.st_dev) && l.ino == uint64_t(st.st_ino) && l.mtimeNs == mtimeNs(st) &&
           l.mtimeNs + STAMP_SLACK_NS < l.listedNs;
}

bool isDotOrDotDot(const char* n) { return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)); }

void fillChain(const Listing& l) {
    l.chainReady = true;
    l.chain.clear();
    std::string rel;
    struct stat st;
    if (fstat(l.rootFd, &st) == 0) l.chain.emplace_back(st.st_dev, st.st_ino);
    size_t i = 0;
    while (i < l.rel.size()) {
        size_t j = l.rel.find('/', i);
        if (j == std::string::npos) j = l.rel.size();
        rel = beneath::joinRel(rel, std::string_view(l.rel).substr(i, j - i));
        beneath::Fd fd(beneath::openBeneath(l.rootFd, rel, O_PATH | O_DIRECTORY));
        if (fd.ok() && fstat(fd.get(), &st) == 0) l.chain.emplace_back(st.st_dev, st.st_ino);
        i = j + 1;
    }
}

struct Dirent64 {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[1];
};

// Every name of a directory straight from getdents64 on its descriptor
// (from where it stands), "." and ".." left out: no stream to set up and
// tear down for every directory of a walk. False when it cannot be read.
template <class Each>
bool eachName(int fd, std::vector<Entry>& into, Each each) {
    alignas(8) char buf[32768];
    for (;;) {
        long n = getdents(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        size_t records = 0;
        for (long at = 0; at < n; ++records) at += reinterpret_cast<const Dirent64*>(buf + at)->reclen;
        // Room grows by doubling, not by each read's records: a folder of
        // thousands comes in many reads, and room made to measure each
        // time would be moved and fresh memory touched each time.
        if (into.capacity() < into.size() + records) into.reserve(std::max(into.size() + records, 2 * into.capacity()));
        for (long at = 0; at < n;) {
            const auto* de = reinterpret_cast<const Dirent64*>(buf + at);
            at += de->reclen;
            if (!isDotOrDotDot(de->name)) each(de->name, de->type);
        }
    }
}

// The entries of the layer under the disk in the same folder that the
// disk has no entry of its own for and hides with no mark. Its folders are
// left out: the disk has its own for each (the launcher makes them), and
// one DOS removed stays removed.
void readLower(Listing& l, const std::string& lower, std::vector<std::string>& own, std::vector<std::string>& gone) {
    l.lowerRootHeld = HeldFd(::open(lower.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!l.lowerRootHeld.ok()) return;
    l.lowerRel = placeBelow(l.rootFd, l.fd, l.rel);
    l.lowerHeld = HeldFd(beneath::openBeneath(l.lowerRootHeld.get(), l.lowerRel, O_RDONLY | O_DIRECTORY));
    if (!l.lowerHeld.ok()) return;
    l.lowerFd = l.lowerHeld.get();
    l.lowerRootFd = l.lowerRootHeld.get();
    std::sort(own.begin(), own.end());
    std::sort(gone.begin(), gone.end());
    eachName(l.lowerFd, l.entries, [&](const char* name, unsigned char type) {
        if (type == DT_DIR || isHiddenName(name) || std::binary_search(own.begin(), own.end(), name) ||
            std::binary_search(gone.begin(), gone.end(), name))
            return;
        Entry e;
        e.host = name;
        e.type = type;
        e.lower = true;
        l.entries.push_back(std::move(e));
    });
}

// The names of a directory, and those of the layer under it that show
// through, with their DOS names.
std::shared_ptr<const Listing> readListing(const HeldFd& rootFd, const HeldFd& dirFd, const std::string& root,
                                           const std::string& rel, const struct stat& st) {
    const int fd = dirFd.get();
    // A folder just opened is at its start; one listed before is rewound.
    if (dirFd.held->listed && lseek(fd, 0, SEEK_SET) != 0) return nullptr;
    dirFd.held->listed = true;
    auto l = std::make_shared<Listing>();
    l->dirHeld = dirFd;
    l->rootHeld = rootFd;
    l->fd = fd;
    l->rootFd = rootFd.get();
    l->dir = hostJoin(root, rel);
    l->root = root;
    l->rel = rel;
    l->dev = st.st_dev;
    l->ino = st.st_ino;
    l->mtimeNs = mtimeNs(st);
    l->listedNs = nowNs();
    const std::string& lower = lowerOf(root);
    std::vector<std::string> own, gone;
    bool opaque = false;
    bool ok = eachName(fd, l->entries, [&](const char* name, unsigned char type) {
        if (!lower.empty()) {
            if (layers::isGoneName(name)) {
                std::string_view hidden = name + sizeof layers::GONE_PREFIX - 1;
                if (hidden.empty()) opaque = true;
                else gone.emplace_back(hidden);
                return;
            }
            own.emplace_back(name);
        }
        if (isHiddenName(name)) return;
        Entry e;
        e.host = name;
        e.type = type;
        l->entries.push_back(std::move(e));
    });
    if (!ok) return nullptr;
    if (!lower.empty() && !opaque) readLower(*l, lower, own, gone);
    assignDosNames(l->entries);
    return l;
}

}  // namespace

bool isTempName(std::string_view hostName) { return hostName.rfind(TEMP_PREFIX, 0) == 0; }

bool isHiddenName(std::string_view hostName) { return isTempName(hostName) || layers::isGoneName(hostName); }

std::string hostJoin(const std::string& root, std::string_view rel) {
    if (rel.empty()) return root;
    std::string r = root;
    if (r != "/") r += '/';
    r += rel;
    return r;
}

const Entry* Listing::find(std::string_view dosName) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), dosName,
                               [](const Entry& e, std::string_view n) { return std::string_view(e.dos) < n; });
    if (it != entries.end() && std::string_view(it->dos) == dosName) return &*it;
    return nullptr;
}

std::shared_ptr<const Listing> listDir(const std::string& root, const std::string& rel, const HeldFd& heldRoot,
                                       const HeldFd& heldDir, const struct stat* known) {
    HeldFd rootFd = heldRoot, dirFd = heldDir;
    if (!rootFd.ok() || !dirFd.ok()) {
        rootFd = HeldFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!rootFd.ok()) return nullptr;
        dirFd = HeldFd(beneath::openBeneath(rootFd.get(), rel, O_RDONLY | O_DIRECTORY));
        if (!dirFd.ok()) return nullptr;
    }
    struct stat st;
    if (known && heldDir.ok()) st = *known;   // the caller's walk has just looked
    else if (fstat(dirFd.get(), &st) != 0) return nullptr;
    if (!S_ISDIR(st.st_mode)) return nullptr;
    auto& items = cache().items;
    for (size_t i = 0; i < items.size(); ++i) {
        auto& l = items[i];
        if (l->rel != rel || l->root != root) continue;
        if (current(*l, st)) {
            auto hit = l;
            items.erase(items.begin() + long(i));
            items.push_back(hit);
            return hit;
        }
        items.erase(items.begin() + long(i));
        break;
    }
    auto l = readListing(rootFd, dirFd, root, rel, st);
    if (!l) return nullptr;
    items.push_back(l);
    size_t total = 0;
    for (auto& it : items) total += it->entries.size();
    while (items.size() > 1 && (items.size() > CACHE_SIZE || total > CACHE_ENTRIES)) {
        total -= items.front()->entries.size();
        items.erase(items.begin());
    }
    return l;
}

bool listingCurrent(const Listing& l, const struct stat& st) { return current(l, st); }

bool listingCached(const std::string& root, const std::string& rel) {
    for (auto& l : cache().items)
        if (l->rel == rel && l->root == root) return true;
    return false;
}

void invalidateListings() {
    cache().items.clear();
    forgetWalks();
}

void touched(const std::string& hostDir, uint8_t drive) {
    forgetWalks();
    auto& items = cache().items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const std::shared_ptr<const Listing>& l) { return l->dir == hostDir; }),
                items.end());
    if (drive < 26) state().drives[drive].usedValid = false;
}

bool infoFromStat(const struct stat& st, EntryInfo& info, std::string_view name) {
    info = EntryInfo();
    if (S_ISDIR(st.st_mode)) {
        info.isDir = true;
        info.attr = ATTR_DIRECTORY;
    } else if (S_ISREG(st.st_mode)) {
        info.attr = ATTR_ARCHIVE;
        info.size = uint64_t(st.st_size);
    } else {
        return false;   // devices, pipes, sockets: nothing DOS could open
    }
    info.dev = uint64_t(st.st_dev);
    info.ino = uint64_t(st.st_ino);
    if (!(st.st_mode & S_IWUSR)) info.attr |= ATTR_READONLY;
    if (!name.empty() && name[0] == '.') info.attr |= ATTR_HIDDEN;
    packTime(st.st_mtim.tv_sec, info.date, info.time);
    return true;
}

bool infoBeneath(int rootFd, const std::string& rel, EntryInfo& info, std::string_view name) {
    beneath::Fd fd(beneath::openBeneath(rootFd, rel, O_PATH));
    struct stat st;
    return fd.ok() && fstat(fd.get(), &st) == 0 && infoFromStat(st, info, name);
}

bool entryInfo(const Listing& l, const Entry& e, EntryInfo& info, struct stat* entrySt) {
    struct stat st;
    if (e.lower) {
        if (::fstatat(l.lowerFd, e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (entrySt) *entrySt = st;
        // A link there is what it leads to within the layer, as on a disk.
        bool shown = S_ISLNK(st.st_mode) ? infoBeneath(l.lowerRootFd, beneath::joinRel(l.lowerRel, e.host), info, e.host)
                                         : infoFromStat(st, info, e.host);
        if (!shown || info.isDir) return false;
        // A file copied up is the reader's to write, whoever owns the
        // layer's (a CD's files are all read-only to the host).
        info.attr &= uint8_t(~ATTR_READONLY);
        return true;
    }
    if (::fstatat(l.fd, e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (entrySt) *entrySt = st;
    if (!S_ISLNK(st.st_mode)) return infoFromStat(st, info, e.host);
    // A link is what it leads to, if that lies in the drive: a file counts
    // as a file of its own (docs/quirks.md).
    if (!infoBeneath(l.rootFd, beneath::joinRel(l.rel, e.host), info, e.host)) return false;
    if (info.isDir) {
        // A link back up its own tree would make every walk endless.
        if (!l.chainReady) fillChain(l);
        for (const auto& id : l.chain)
            if (id.first == info.dev && id.second == info.ino) return false;
    }
    return true;
}

}  // namespace pc::dos::detail
