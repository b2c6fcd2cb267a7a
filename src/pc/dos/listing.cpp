// Host directories as DOS sees them: the names of one directory with their
// DOS names, kept in a small cache, and what DOS shows of each entry.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos::detail {

namespace {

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

std::shared_ptr<const Listing> readListing(beneath::Fd rootFd, beneath::Fd dirFd, const std::string& root,
                                           const std::string& rel, const struct stat& st) {
    int dfd = fcntl(dirFd.get(), F_DUPFD_CLOEXEC, 0);
    DIR* d = dfd >= 0 ? fdopendir(dfd) : nullptr;
    if (!d) {
        if (dfd >= 0) ::close(dfd);
        return nullptr;
    }
    auto l = std::make_shared<Listing>();
    l->fd = dirFd.release();
    l->rootFd = rootFd.release();
    l->dir = hostJoin(root, rel);
    l->root = root;
    l->rel = rel;
    l->dev = st.st_dev;
    l->ino = st.st_ino;
    l->mtimeNs = mtimeNs(st);
    l->listedNs = nowNs();
    while (struct dirent* de = readdir(d)) {
        const char* n = de->d_name;
        if (isDotOrDotDot(n) || isTempName(n)) continue;
        Entry e;
        e.host = n;
        e.type = de->d_type;
        l->entries.push_back(std::move(e));
    }
    closedir(d);
    assignDosNames(l->entries);
    return l;
}

}  // namespace

Listing::~Listing() {
    if (fd >= 0) ::close(fd);
    if (rootFd >= 0) ::close(rootFd);
}

bool isTempName(std::string_view hostName) { return hostName.rfind(TEMP_PREFIX, 0) == 0; }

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

std::shared_ptr<const Listing> listDir(const std::string& root, const std::string& rel) {
    beneath::Fd rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.ok()) return nullptr;
    beneath::Fd dirFd(beneath::openBeneath(rootFd.get(), rel, O_RDONLY | O_DIRECTORY));
    struct stat st;
    if (!dirFd.ok() || fstat(dirFd.get(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
    const std::string dir = hostJoin(root, rel);
    auto& items = cache().items;
    for (size_t i = 0; i < items.size(); ++i) {
        auto& l = items[i];
        if (l->dir != dir || l->root != root) continue;
        if (current(*l, st)) {
            auto hit = l;
            items.erase(items.begin() + long(i));
            items.push_back(hit);
            return hit;
        }
        items.erase(items.begin() + long(i));
        break;
    }
    auto l = readListing(std::move(rootFd), std::move(dirFd), root, rel, st);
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

void invalidateListings() { cache().items.clear(); }

void touched(const std::string& hostDir, uint8_t drive) {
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

bool entryInfo(const Listing& l, const Entry& e, EntryInfo& info) {
    struct stat st;
    if (::fstatat(l.fd, e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISLNK(st.st_mode)) return infoFromStat(st, info, e.host);
    // A link is what it leads to, if that lies in the drive.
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
