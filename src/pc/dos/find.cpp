// Find first / find next. A search holds the listing of its one directory
// and the next entry that matches; it is released when it runs out, on
// findClose, or when findFirst reuses its FindData. Searches that a
// program leaves half done (DOS keeps no state, so programs do) lose their
// listing to newer ones and list the directory again if they are resumed.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"

namespace pc::dos {
using namespace detail;

namespace {

constexpr size_t MAX_SEARCHES = 1024;   // beyond this the oldest is forgotten
constexpr size_t MAX_LISTINGS = 16;     // searches holding a listing at once

enum Step : size_t { STEP_LABEL = 0, STEP_DOT = 1, STEP_DOTDOT = 2, STEP_ENTRIES = 3 };

struct Found {
    char name[13] = {};
    EntryInfo info;
};

struct Search {
    bool used = false;
    uint16_t gen = 0;
    uint64_t lastUse = 0;
    std::shared_ptr<const Listing> listing;
    std::string root, rel;   // rel: the folder below the drive's root
    char pattern[11] = {};
    uint8_t attr = 0;
    bool volumeOnly = false, atRoot = false;
    std::string label;       // as find shows it ("" when none)
    size_t step = 0;         // next step to look at
    // DOS name of the last entry looked at, kept when the listing is let go.
    std::string resumeAfter;
    // "." and ".." as the path's walk found them (no look of their own).
    bool dotsKnown = false;
    struct stat dotSt {}, dotDotSt {};
    Found pending;           // the match findNext returns next
};

struct Searches {
    std::vector<Search> slots;
    uint64_t clock = 0;
};

Searches& searches() {
    static Searches s;
    return s;
}

std::string parentOf(const std::string& rel) {
    size_t p = rel.rfind('/');
    return p == std::string::npos ? std::string() : rel.substr(0, p);
}

// "." (up false) or ".." of the search's folder.
bool dirInfo(const Search& s, bool up, EntryInfo& info) {
    if (s.dotsKnown) return infoFromStat(up ? s.dotDotSt : s.dotSt, info, "");
    if (s.listing) {
        // The search's own descriptors: no walk from the root for "."
        struct stat st;
        if (!up) return fstat(s.listing->fd, &st) == 0 && infoFromStat(st, info, "");
        // "..": the folder that holds this one (in the drive: the root has none).
        return fstatat(s.listing->fd, "..", &st, 0) == 0 && infoFromStat(st, info, "");
    }
    beneath::Fd root(::open(s.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return root.ok() && infoBeneath(root.get(), up ? parentOf(s.rel) : s.rel, info, "");
}

// Only the most recently used searches keep their listings.
void limitListings() {
    auto& slots = searches().slots;
    size_t held = 0;
    for (auto& s : slots) held += s.used && s.listing;
    while (held > MAX_LISTINGS) {
        Search* oldest = nullptr;
        for (auto& s : slots)
            if (s.used && s.listing && (!oldest || s.lastUse < oldest->lastUse)) oldest = &s;
        if (oldest->step > STEP_ENTRIES)
            oldest->resumeAfter = oldest->listing->entries[oldest->step - STEP_ENTRIES - 1].dos;
        oldest->listing.reset();
        --held;
    }
}

bool wanted(const Search& s, const EntryInfo& info) {
    uint8_t special = info.attr & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY);
    return (special & ~s.attr) == 0;
}

// Moves the search to its next match; false when there is none.
bool advance(Search& s) {
    char fcb[11];
    if (s.step == STEP_LABEL) {
        s.step = STEP_DOT;
        if (!s.label.empty()) {
            toFcb(s.label, fcb);
            if (fcbMatch(s.pattern, fcb)) {
                std::memset(s.pending.name, 0, 13);
                std::memcpy(s.pending.name, s.label.data(), std::min<size_t>(s.label.size(), 12));
                s.pending.info = EntryInfo();
                s.pending.info.attr = ATTR_VOLUME;
                dirInfo(s, false, s.pending.info);
                s.pending.info.attr = ATTR_VOLUME;
                s.pending.info.isDir = false;
                s.pending.info.dev = s.pending.info.ino = 0;
                return true;
            }
        }
    }
    if (s.volumeOnly) return false;
    while (s.step < STEP_ENTRIES) {
        const char* name = s.step == STEP_DOT ? "." : "..";
        size_t step = s.step++;
        if (s.atRoot) continue;
        toFcb(name, fcb);
        if (!fcbMatch(s.pattern, fcb)) continue;
        EntryInfo info;
        if (!dirInfo(s, step == STEP_DOTDOT, info)) continue;
        info.attr = ATTR_DIRECTORY;
        if (!wanted(s, info)) continue;
        std::memset(s.pending.name, 0, 13);
        std::strcpy(s.pending.name, name);
        s.pending.info = info;
        return true;
    }
    if (!s.listing) {
        s.listing = listDir(s.root, s.rel);
        if (!s.listing) return false;
        // Go on after the last name looked at, wherever it now stands.
        auto& es = s.listing->entries;
        auto it = std::upper_bound(es.begin(), es.end(), s.resumeAfter,
                                   [](const std::string& n, const Entry& e) { return n < std::string_view(e.dos); });
        s.step = STEP_ENTRIES + size_t(it - es.begin());
        limitListings();
    }
    const auto& es = s.listing->entries;
    const bool everyName = std::all_of(s.pattern, s.pattern + 11, [](char c) { return c == '?'; });
    while (s.step - STEP_ENTRIES < es.size()) {
        const Entry& e = es[s.step - STEP_ENTRIES];
        ++s.step;
        if (!everyName) {
            toFcb(e.dos, fcb);
            if (!fcbMatch(s.pattern, fcb)) continue;
        }
        EntryInfo info;
        if (!entryInfo(*s.listing, e, info) || !wanted(s, info)) continue;
        std::memcpy(s.pending.name, e.dos, 13);
        s.pending.info = info;
        return true;
    }
    return false;
}

Search* lookup(const FindData& f) {
    if (f.search < 0) return nullptr;
    size_t slot = size_t(f.search & 0xFFFF);
    auto& slots = searches().slots;
    if (slot >= slots.size() || !slots[slot].used || slots[slot].gen != uint16_t(f.search >> 16)) return nullptr;
    return &slots[slot];
}

void release(Search& s) {
    s.used = false;
    s.listing.reset();
    s.resumeAfter.clear();
    s.rel.clear();
    s.dotsKnown = false;
}

int32_t allocate() {
    auto& ss = searches();
    size_t slot = ss.slots.size();
    for (size_t i = 0; i < ss.slots.size(); ++i)
        if (!ss.slots[i].used) {
            slot = i;
            break;
        }
    if (slot == ss.slots.size()) {
        if (ss.slots.size() < MAX_SEARCHES) {
            ss.slots.emplace_back();
        } else {
            slot = 0;
            for (size_t i = 1; i < ss.slots.size(); ++i)
                if (ss.slots[i].lastUse < ss.slots[slot].lastUse) slot = i;
            release(ss.slots[slot]);
        }
    }
    Search& s = ss.slots[slot];
    s.used = true;
    s.gen = uint16_t((s.gen + 1) & 0x7FFF);
    if (s.gen == 0) s.gen = 1;   // a zeroed FindData never names a live search
    return int32_t(slot) | (int32_t(s.gen) << 16);
}

// Gives f the pending match and looks for the one after it, so a search
// that has nothing more is released at once.
void deliver(Search& s, FindData& f) {
    f.attr = s.pending.info.attr;
    f.date = s.pending.info.date;
    f.time = s.pending.info.time;
    f.size = s.pending.info.isDir ? 0 : s.pending.info.size;
    f.hostDev = s.pending.info.dev;
    f.hostIno = s.pending.info.ino;
    std::memcpy(f.name, s.pending.name, 13);
    s.lastUse = ++searches().clock;
    if (!advance(s)) {
        release(s);
        f.search = -1;
    }
}

// A label as find shows it: up to eight characters, a dot, the rest.
std::string labelName(const std::string& label) {
    std::string l = label;
    while (!l.empty() && l.back() == ' ') l.pop_back();
    if (l.size() <= 8) return l;
    std::string ext = l.substr(8);
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return l.substr(0, 8) + (ext.empty() ? "" : "." + ext);
}

}  // namespace


namespace {

// Starts a search of the folder rel below the drive's root, listed already;
// st and upSt are the folder and the one above it as the caller found them.
uint16_t startSearch(uint8_t drive, const std::string& rel, std::shared_ptr<const Listing> listing,
                     const struct stat& st, const struct stat& upSt, const std::string& lastDos,
                     uint8_t attrMask, FindData& f) {
    int32_t id = allocate();
    Search& s = searches().slots[size_t(id & 0xFFFF)];
    s.listing = std::move(listing);
    s.root = driveRoot(drive);
    s.rel = rel;
    s.dotsKnown = true;
    s.dotSt = st;
    s.dotDotSt = upSt;
    toFcb(lastDos, s.pattern);
    s.attr = attrMask;
    s.volumeOnly = attrMask == ATTR_VOLUME;
    s.atRoot = rel.empty();
    s.label.clear();
    if ((attrMask & ATTR_VOLUME) && s.atRoot) s.label = labelName(state().drives[drive].label);
    s.step = STEP_LABEL;
    s.resumeAfter.clear();
    s.lastUse = ++searches().clock;
    limitListings();
    if (!advance(s)) {
        release(s);
        f.search = -1;
        return hasWildcards(lastDos) ? ERR_NO_MORE_FILES : ERR_FILE_NOT_FOUND;
    }
    f.search = id;
    deliver(s, f);
    return ERR_NONE;
}

// Open folders: each holds its descriptor, and the listing it was last
// searched with, which names its subfolders.
struct OpenFolder {
    bool used = false;
    uint16_t gen = 0;
    uint8_t drive = 0;
    std::string root, rel;
    HeldFd rootFd, fd;
    struct stat st {}, upSt {};   // as its last search found it, and the folder above
    std::shared_ptr<const Listing> listing;
};

std::vector<OpenFolder>& folders() {
    static std::vector<OpenFolder> f = [] {
        std::vector<OpenFolder> v;
        v.reserve(size_t(MAX_FOLDERS));   // slots never move while a folder is open
        return v;
    }();
    return f;
}

OpenFolder* lookupFolder(const Folder& d) {
    if (d.id < 0) return nullptr;
    size_t slot = size_t(d.id & 0xFFFF);
    auto& all = folders();
    if (slot >= all.size() || !all[slot].used || all[slot].gen != uint16_t(d.id >> 16)) return nullptr;
    return &all[slot];
}

OpenFolder* newFolder(Folder& d) {
    auto& all = folders();
    size_t slot = all.size();
    for (size_t i = 0; i < all.size(); ++i)
        if (!all[i].used) {
            slot = i;
            break;
        }
    if (slot == size_t(MAX_FOLDERS)) return nullptr;
    if (slot == all.size()) all.emplace_back();
    OpenFolder& o = all[slot];
    o.used = true;
    o.gen = uint16_t((o.gen + 1) & 0x7FFF);
    if (o.gen == 0) o.gen = 1;
    d.id = int32_t(slot) | (int32_t(o.gen) << 16);
    return &o;
}

void releaseFolder(OpenFolder& o) {
    uint16_t gen = o.gen;
    o = OpenFolder();
    o.gen = gen;
}

}  // namespace

uint16_t findFirst(const char* pattern, uint8_t attrMask, FindData& f) {
    findClose(f);
    Resolved r;
    uint16_t err = resolve(pattern, r);
    if (err) return ERR_PATH_NOT_FOUND;
    if (r.isRoot || r.full.back() == '\\') return ERR_PATH_NOT_FOUND;
    auto listing = listDir(driveRoot(r.drive), r.parentRel, r.root, r.parent, &r.parentSt);
    if (!listing) return ERR_PATH_NOT_FOUND;
    return startSearch(r.drive, r.parentRel, std::move(listing), r.parentSt, r.upSt, r.lastDos, attrMask, f);
}

uint16_t openFolder(const char* dirPath, Folder& dir) {
    closeFolder(dir);
    std::string p = dirPath ? dirPath : "";
    if (!p.empty() && p.back() != '\\' && p.back() != '/' && p.back() != ':') p += '\\';
    p += "*.*";
    Resolved r;
    if (resolve(p.c_str(), r) || r.isRoot) return ERR_PATH_NOT_FOUND;
    OpenFolder* o = newFolder(dir);
    if (!o) return ERR_TOO_MANY_OPEN_FILES;
    o->drive = r.drive;
    o->root = driveRoot(r.drive);
    o->rel = r.parentRel;
    o->rootFd = r.root;
    o->fd = r.parent;
    o->st = r.parentSt;
    o->upSt = r.upSt;
    return ERR_NONE;
}

uint16_t openSubfolder(const Folder& parent, const char* name, Folder& dir) {
    closeFolder(dir);
    OpenFolder* p = lookupFolder(parent);
    if (!p || !name) return ERR_PATH_NOT_FOUND;
    // The names of the folder's last search (the one that found name), or
    // a fresh listing when it has none yet.
    if (!p->listing) {
        if (fstat(p->fd.get(), &p->st) != 0) return ERR_PATH_NOT_FOUND;
        p->listing = listDir(p->root, p->rel, p->rootFd, p->fd, &p->st);
        if (!p->listing) return ERR_PATH_NOT_FOUND;
    }
    const Entry* e = p->listing->find(normalize83(upperAscii(name)));
    if (!e) return ERR_PATH_NOT_FOUND;
    std::string rel = beneath::joinRel(p->rel, e->host);
    int fd = -1;
    if (e->type == DT_DIR) {
        // A folder itself: one step, never through a link put in its place.
        fd = ::openat(p->fd.get(), e->host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } else {
        // A link (or a name the listing could not type): what DOS sees of
        // it, and then the confined open from the root.
        EntryInfo info;
        if (!entryInfo(*p->listing, *e, info) || !info.isDir) return ERR_PATH_NOT_FOUND;
        fd = beneath::openBeneath(p->rootFd.get(), rel, O_RDONLY | O_DIRECTORY);
    }
    if (fd < 0) return errno == EMFILE || errno == ENFILE ? ERR_TOO_MANY_OPEN_FILES : ERR_PATH_NOT_FOUND;
    HeldFd held(fd);
    OpenFolder* o = newFolder(dir);   // the table never grows past its room: p stays
    if (!o) return ERR_TOO_MANY_OPEN_FILES;
    o->drive = p->drive;
    o->root = p->root;
    o->rel = std::move(rel);
    o->rootFd = p->rootFd;
    o->fd = std::move(held);
    o->upSt = p->st;
    return ERR_NONE;
}

uint16_t findFirstIn(const Folder& dir, const char* pattern, uint8_t attrMask, FindData& f) {
    findClose(f);
    OpenFolder* o = lookupFolder(dir);
    if (!o || !pattern) return ERR_PATH_NOT_FOUND;
    if (o->root != driveRoot(o->drive)) return ERR_PATH_NOT_FOUND;   // another disk went in
    if (fstat(o->fd.get(), &o->st) != 0) return ERR_PATH_NOT_FOUND;
    auto listing = listDir(o->root, o->rel, o->rootFd, o->fd, &o->st);
    if (!listing) return ERR_PATH_NOT_FOUND;
    o->listing = listing;
    return startSearch(o->drive, o->rel, std::move(listing), o->st, o->upSt, normalize83(upperAscii(pattern)),
                       attrMask, f);
}

void closeFolder(Folder& dir) {
    if (OpenFolder* o = lookupFolder(dir)) releaseFolder(*o);
    dir.id = -1;
}

uint16_t findNext(FindData& f) {
    Search* s = lookup(f);
    if (!s) {
        f.search = -1;
        return ERR_NO_MORE_FILES;
    }
    deliver(*s, f);
    return ERR_NONE;
}

void findClose(FindData& f) {
    if (Search* s = lookup(f)) release(*s);
    f.search = -1;
}

namespace detail {
void closeAllSearches() {
    for (auto& s : searches().slots) release(s);
    for (auto& o : folders()) releaseFolder(o);
}

void closeSearchesOn(const std::string& root) {
    for (auto& s : searches().slots)
        if (s.used && s.root == root) release(s);
    for (auto& o : folders())
        if (o.used && o.root == root) releaseFolder(o);
}
}  // namespace detail

}  // namespace pc::dos
