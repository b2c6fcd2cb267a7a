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

std::string join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    if (!realpath(p.c_str(), buf)) return {};
    return buf;
}

// Is a at or above b (as real paths)?
bool atOrAbove(const std::string& a, const std::string& b) {
    if (a == "/" || a == b) return true;
    return b.size() > a.size() && b.compare(0, a.size(), a) == 0 && b[a.size()] == '/';
}

void fillChain(const Listing& l) {
    l.chainReady = true;
    l.chain.clear();
    std::string p = l.root;
    l.chain.push_back(realPath(p));
    if (l.dir.size() > l.root.size()) {
        std::string below = l.dir.substr(l.root == "/" ? 0 : l.root.size());
        size_t i = 0;
        while (i < below.size()) {
            size_t j = below.find('/', i + 1);
            if (j == std::string::npos) j = below.size();
            std::string comp = below.substr(i + 1, j - i - 1);
            if (!comp.empty()) {
                p = join(p, comp);
                l.chain.push_back(realPath(p));
            }
            i = j;
        }
    }
}

std::shared_ptr<const Listing> readListing(const std::string& dir, const std::string& root,
                                           const struct stat& st) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    int dfd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR* d = dfd >= 0 ? fdopendir(dfd) : nullptr;
    if (!d) {
        if (dfd >= 0) ::close(dfd);
        ::close(fd);
        return nullptr;
    }
    auto l = std::make_shared<Listing>();
    l->fd = fd;
    l->dir = dir;
    l->root = root;
    l->dev = st.st_dev;
    l->ino = st.st_ino;
    l->mtimeNs = mtimeNs(st);
    l->listedNs = nowNs();
    while (struct dirent* de = readdir(d)) {
        const char* n = de->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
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
}

const Entry* Listing::find(std::string_view dosName) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), dosName,
                               [](const Entry& e, std::string_view n) { return std::string_view(e.dos) < n; });
    if (it != entries.end() && std::string_view(it->dos) == dosName) return &*it;
    return nullptr;
}

std::shared_ptr<const Listing> listDir(const std::string& dir, const std::string& root) {
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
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
    auto l = readListing(dir, root, st);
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
    if (!(st.st_mode & S_IWUSR)) info.attr |= ATTR_READONLY;
    if (!name.empty() && name[0] == '.') info.attr |= ATTR_HIDDEN;
    packTime(st.st_mtim.tv_sec, info.date, info.time);
    return true;
}

bool hostInfo(const std::string& path, EntryInfo& info, std::string_view name) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && infoFromStat(st, info, name);
}

bool entryInfo(const Listing& l, const Entry& e, EntryInfo& info) {
    struct stat st;
    if (::fstatat(l.fd, e.host.c_str(), &st, 0) != 0 || !infoFromStat(st, info, e.host)) return false;
    if (info.isDir && (e.type == DT_LNK || e.type == DT_UNKNOWN)) {
        std::string path = join(l.dir, e.host);
        struct stat lst;
        if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            // A link back up its own tree would make every walk endless.
            if (!l.chainReady) fillChain(l);
            std::string target = realPath(path);
            if (target.empty()) return false;
            for (const std::string& c : l.chain)
                if (!c.empty() && atOrAbove(target, c)) return false;
        }
    }
    return true;
}

}  // namespace pc::dos::detail
