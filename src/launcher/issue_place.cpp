#include "launcher/issue_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "formats/status_file.h"
#include "pc/cp437.h"
#include "pc/dos/beneath.h"
#include "pc/dos/layers.h"
#include "pc/user_folders.h"

namespace fs = std::filesystem;

namespace launcher {

namespace {

using pc::dos::beneath::Fd;
using pc::dos::beneath::openBeneath;

// A folder is entered once, however many links lead to it.
using Seen = std::set<std::pair<dev_t, ino_t>>;

// What a name below a folder leads to, links followed only while they
// stay below it (the confinement of the DOS drives); Outside for a link
// that leads out or nowhere.
enum class Kind { None, File, Folder, Other, Outside };

Kind kindBeneath(int rootFd, const std::string& rel, struct stat* st = nullptr) {
    Fd fd(openBeneath(rootFd, rel, O_PATH));
    struct stat s;
    if (!fd.ok()) return errno == ENOENT ? Kind::None : Kind::Outside;
    if (fstat(fd.get(), &s) != 0) return Kind::Outside;
    if (st) *st = s;
    return S_ISREG(s.st_mode) ? Kind::File : S_ISDIR(s.st_mode) ? Kind::Folder : Kind::Other;
}

// The host name of an entry of a folder whatever its case ("" for none),
// and what it leads to.
struct Named {
    std::string name;
    Kind kind = Kind::None;
};

Named findNamed(int dirFd, const std::string& upperName) {
    Named found;
    DIR* d = fdopendir(fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
    if (!d) return found;
    rewinddir(d);   // the copy shares its place with dirFd, which an earlier look moved
    while (struct dirent* de = readdir(d)) {
        if (pc::upperAscii(de->d_name) != upperName) continue;
        Kind k = kindBeneath(dirFd, de->d_name);
        // Of two names that differ in case only, a usable one wins.
        if (found.name.empty() || (found.kind != Kind::File && found.kind != Kind::Folder)) found = {de->d_name, k};
    }
    closedir(d);
    return found;
}

Fd openFolder(const std::string& path) { return Fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); }

// Bytes a disk's files take in clusters: the tree below the disk's
// folder as drive A shows it, a link counted for what it leads to inside
// the disk (a folder link as one folder, never walked: it leads to a
// folder counted already or one the drive does not show).
uint64_t diskBytes(int rootFd, const std::string& rel, uint64_t cluster, Seen& seen) {
    Fd dir(openBeneath(rootFd, rel, O_RDONLY | O_DIRECTORY));
    DIR* d = dir.ok() ? fdopendir(fcntl(dir.get(), F_DUPFD_CLOEXEC, 0)) : nullptr;
    if (!d) return 0;
    uint64_t total = 0;
    while (struct dirent* de = readdir(d)) {
        std::string name = de->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        std::string child = pc::dos::beneath::joinRel(rel, name);
        bool link = S_ISLNK(st.st_mode);
        if (link && kindBeneath(rootFd, child, &st) == Kind::Outside) continue;
        if (S_ISREG(st.st_mode)) total += (uint64_t(st.st_size) + cluster - 1) / cluster * cluster;
        else if (S_ISDIR(st.st_mode)) {
            total += cluster;
            if (!link && seen.insert({st.st_dev, st.st_ino}).second) total += diskBytes(rootFd, child, cluster, seen);
        }
    }
    closedir(d);
    return total;
}

// Copies one file (opened below the issue folder) into dstDir under name,
// with its time; the copy can be written whatever the original was, and
// is on the disk before the copy is taken into use.
bool copyFileInto(int src, const struct stat& st, int dstDir, const std::string& name) {
    Fd out(::openat(dstDir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.ok() || !pc::dos::layers::copyBytes(src, out.get(), st.st_size)) {
        int e = errno;
        if (out.ok()) ::unlinkat(dstDir, name.c_str(), 0);
        errno = e;
        return false;
    }
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out.get(), times);
    return ::fsync(out.get()) == 0;
}

// The file of an earlier working copy that still is what the issue holds
// (the same size and time: no program wrote it since, and the issue did
// not change it) goes into the new copy as it is, by a second name: the
// earlier copy goes once the new one is in place, so nothing is shared.
bool reuseEarlier(int oldDir, const struct stat& st, int dstDir, const std::string& name) {
    struct stat os;
    if (oldDir < 0 || fstatat(oldDir, name.c_str(), &os, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(os.st_mode))
        return false;
    if (os.st_size != st.st_size || os.st_mtim.tv_sec != st.st_mtim.tv_sec || os.st_mtim.tv_nsec != st.st_mtim.tv_nsec)
        return false;
    return linkat(oldDir, name.c_str(), dstDir, name.c_str(), 0) == 0;
}

// Where an open folder lies on the host.
std::string physicalPath(int fd) {
    char proc[64], buf[PATH_MAX];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(proc, buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// A link to a folder of the issue, as a relative link from the folder rel
// is in: the copy has the same tree, so it leads to the same folder there.
std::string linkWithin(const std::string& rootPath, int target, const std::string& rel) {
    std::string to = physicalPath(target);
    if (rootPath.empty() || to.empty()) return {};
    if (to != rootPath && to.compare(0, rootPath.size() + 1, rootPath + "/") != 0) return {};
    std::string out;
    for (char c : rel)
        if (c == '/') out += "../";
    if (to.size() > rootPath.size()) out += to.substr(rootPath.size() + 1);
    else if (out.empty()) out = ".";
    else out.pop_back();
    return out;
}

// A name of the DOS layer's own (pc/dos: ".pellavon~" temporaries,
// ".pellavon-gone~" marks).
bool reservedName(const char* name) { return !std::strncmp(name, ".pellavon", 9); }
bool reservedName(const std::string& name) { return reservedName(name.c_str()); }

// A layered copy's mark that hides name of the issue in that folder.
void markGone(int dstDir, const std::string& name) {
    Fd mark(::openat(dstDir, pc::dos::layers::goneName(name).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                     0644));
}

// What a copy of the issue's tree goes by: the issue's folder, the
// folders entered so far, and what could not be read.
struct TreeCopy {
    int srcRoot;
    std::string rootPath;     // where srcRoot lies on the host
    Seen seen;
    int oldRoot = -1;         // the same disk in the earlier copy, when there is one
    bool whole = true;        // files copied, or left to be read from the issue (a layered copy)
    std::string error;        // why the copy failed
    std::vector<std::string> unread;   // what it goes without, and why

    void cannotRead(const std::string& rel, int e) {
        unread.push_back("cannot read " + (rel.empty() ? std::string(".") : rel) + " of the issue (" +
                         std::strerror(e) + "): the working copy goes without it");
    }
};

// Copies the folder rel below the issue folder into dstDir, each folder
// once. A link is what it leads to while that lies in the issue folder,
// and nothing when it does not (as drive A shows it): a file is copied, a
// folder becomes a link to its copy. Only files and folders are opened: a
// device node or a FIFO shipped on the issue is passed over, never opened.
// GO1.BAT is left behind. A layered copy makes the folders only: its files
// are read from the issue until a program changes them (pc/dos/layers.h);
// what it leaves behind (GO1.BAT, what cannot be read) it marks gone.
bool copyTree(TreeCopy& c, const std::string& rel, int dstDir) {
    Fd dir(openBeneath(c.srcRoot, rel, O_RDONLY | O_DIRECTORY));
    // The earlier copy is our own tree: no link in it is followed.
    Fd oldDir(c.oldRoot < 0 ? -1 : ::openat(c.oldRoot, rel.empty() ? "." : rel.c_str(),
                                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    DIR* d = dir.ok() ? fdopendir(fcntl(dir.get(), F_DUPFD_CLOEXEC, 0)) : nullptr;
    if (!d) {
        c.cannotRead(rel, errno);
        return true;
    }
    bool ok = true;
    while (struct dirent* de = readdir(d)) {
        std::string name = de->d_name;
        if (name == "." || name == "..") continue;
        auto leaveBehind = [&] {
            if (!c.whole) markGone(dstDir, name);
        };
        if (pc::upperAscii(name) == "GO1.BAT") {
            leaveBehind();
            continue;
        }
        // Names the DOS layer keeps for itself (its temporaries and marks)
        // are never shown, but one made again in the copy would be taken
        // for the layer's own: a folder named like a mark hid a file of
        // the issue, or a whole folder of it.
        if (reservedName(name)) continue;
        std::string child = pc::dos::beneath::joinRel(rel, name);
        struct stat lst, st;
        if (fstatat(dir.get(), name.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0) {
            c.cannotRead(child, errno);
            leaveBehind();
            continue;
        }
        const bool link = S_ISLNK(lst.st_mode);
        Kind kind = Kind::Other;
        st = lst;
        if (link) kind = kindBeneath(c.srcRoot, child, &st);
        else if (S_ISREG(st.st_mode)) kind = Kind::File;
        else if (S_ISDIR(st.st_mode)) kind = Kind::Folder;
        if (kind == Kind::Folder && link) {
            Fd at(openBeneath(c.srcRoot, child, O_PATH | O_DIRECTORY));
            std::string target = at.ok() ? linkWithin(c.rootPath, at.get(), child) : "";
            if (!target.empty()) symlinkat(target.c_str(), dstDir, name.c_str());
        } else if (kind == Kind::Folder) {
            if (!c.seen.insert({st.st_dev, st.st_ino}).second) continue;
            Fd sub;
            if (::mkdirat(dstDir, name.c_str(), 0755) == 0)
                sub = Fd(::openat(dstDir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.ok() || !copyTree(c, child, sub.get())) {
                if (c.error.empty()) c.error = "cannot make the folder " + child + " of the working copy";
                ok = false;
                break;
            }
            ::fsync(sub.get());
        } else if (kind == Kind::File) {
            // O_NONBLOCK: should a FIFO take the file's place meanwhile, the
            // open does not hang and the check below passes it over.
            Fd src(openBeneath(c.srcRoot, child, O_RDONLY | O_NONBLOCK));
            if (!src.ok()) {
                c.cannotRead(child, errno);
                leaveBehind();
                continue;
            }
            if (fstat(src.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (!c.whole) continue;   // readable: the layer shows it
            fcntl(src.get(), F_SETFL, fcntl(src.get(), F_GETFL) & ~O_NONBLOCK);
            if (reuseEarlier(oldDir.get(), st, dstDir, name)) continue;
            if (!copyFileInto(src.get(), st, dstDir, name)) {
                c.error = "cannot copy " + child + " into the working copy: " + std::strerror(errno);
                ok = false;
                break;
            }
        }
    }
    closedir(d);
    return ok;
}

bool newer(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// What the reader's programs wrote in an earlier copy goes on into the new
// one: what the issue does not have (the write test), and what it has but
// is older than the reader's (a high-score file). issueDir is the same
// folder of the issue (-1 when it has none).
void carryOver(int oldDir, int newDir, int issueDir) {
    DIR* d = fdopendir(fcntl(oldDir, F_DUPFD_CLOEXEC, 0));
    if (!d) return;
    while (struct dirent* de = readdir(d)) {
        const char* n = de->d_name;
        if (!std::strcmp(n, ".") || !std::strcmp(n, "..") || pc::upperAscii(n) == "GO1.BAT") continue;
        if (reservedName(n)) continue;   // the layer's marks, temporaries: the DOS layer's own
        struct stat os, ns, is;
        if (fstatat(oldDir, n, &os, AT_SYMLINK_NOFOLLOW) != 0) continue;
        bool there = fstatat(newDir, n, &ns, AT_SYMLINK_NOFOLLOW) == 0;
        bool over = false;   // the reader's file takes the place of the issue's in a whole copy
        if (S_ISREG(os.st_mode) && fstatat(issueDir, n, &is, AT_SYMLINK_NOFOLLOW) == 0) {
            // A file of the issue a program wrote since (the game's top
            // ten) is the reader's, as on a disk that can be written; an
            // issue file changed after it (a new edition) comes fresh.
            // The reader's place has a rule of its own (keepReadersPlace).
            if (pc::upperAscii(n) == formats::STATUS_FILE || !newer(os.st_mtim, is.st_mtim)) continue;
            over = there && S_ISREG(ns.st_mode);
            if (there && !over) continue;
            there = false;
        }
        if (S_ISREG(os.st_mode) && !there) {
            // Over the issue's file only once it is whole, from a name of
            // its own (the DOS layer's, never shown): a failure leaves that.
            const char* into = over ? ".pellavon~carried" : n;
            if (over) ::unlinkat(newDir, into, 0);
            bool in = linkat(oldDir, n, newDir, into, 0) == 0;
            if (!in) {
                Fd src(::openat(oldDir, n, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
                in = src.ok() && copyFileInto(src.get(), os, newDir, into);
            }
            if (over && (!in || ::renameat(newDir, into, newDir, n) != 0)) ::unlinkat(newDir, into, 0);
        } else if (S_ISDIR(os.st_mode) && there && S_ISDIR(ns.st_mode)) {
            Fd o(::openat(oldDir, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            Fd w(::openat(newDir, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            Fd i(::openat(issueDir, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (o.ok() && w.ok()) carryOver(o.get(), w.get(), i.get());
        }
    }
    closedir(d);
}

const std::string STATUS_FIRST_LINE = formats::STATUS_HEADER;

// Whether a folder's STATUS.QRY starts as the shell wants it; status
// gets its host path.
bool statusValid(const std::string& disk, fs::path* status = nullptr) {
    Fd dir = openFolder(disk);
    if (!dir.ok()) return false;
    Named n = findNamed(dir.get(), "STATUS.QRY");
    if (status) *status = n.name.empty() ? fs::path() : fs::path(disk) / n.name;
    if (n.kind != Kind::File) return false;
    // Only as much as the line may hold is read: a first line of any
    // length costs no memory.
    Fd in(openBeneath(dir.get(), n.name, O_RDONLY | O_NONBLOCK));
    struct stat st;
    if (!in.ok() || fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    char head[64];
    ssize_t got = ::read(in.get(), head, sizeof head);
    std::string_view line(head, got > 0 ? size_t(got) : 0);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line == STATUS_FIRST_LINE;
}

// The shell ends at once, without a word, on a status file of another
// publisher; the launcher says why before it opens a screen.
bool statusLooksRight(const std::string& disk, std::string& error) {
    fs::path status;
    if (statusValid(disk, &status)) return true;
    error = status.string() + " is not a status file of this magazine: its first line must be \"" +
            STATUS_FIRST_LINE + "\"";
    return false;
}

// The reader's place: an earlier copy's STATUS.QRY, when it is valid,
// takes the place of the issue's in the new copy.
void keepReadersPlace(const std::string& oldDisk, int newDir) {
    fs::path old;
    if (!statusValid(oldDisk, &old)) return;
    Fd in(::open(old.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!in.ok() || fstat(in.get(), &st) != 0) return;
    DIR* d = fdopendir(fcntl(newDir, F_DUPFD_CLOEXEC, 0));
    if (!d) return;
    while (struct dirent* de = readdir(d))
        if (pc::upperAscii(de->d_name) == "STATUS.QRY") unlinkat(newDir, de->d_name, 0);
    closedir(d);
    copyFileInto(in.get(), st, newDir, old.filename().string());
}

}  // namespace

std::string userDataDir() { return pc::pellavonFolder(pc::UserFolder::Data); }

bool findDisks(const std::string& dir, IssuePlace& place, std::string& error) {
    place = IssuePlace();
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec).lexically_normal();
    if (p.has_filename() == false && p.has_parent_path()) p = p.parent_path();
    Fd root = openFolder(p.string());
    if (!root.ok()) {
        error = dir + " is not a folder";
        return false;
    }
    if (findNamed(root.get(), "STATUS.QRY").kind == Kind::File) {
        place.disks.push_back(p.string());
        return statusLooksRight(place.disks[0], error);
    }
    // A disk of a set is a folder of the issue: a link that leads out of
    // it (to a folder of the reader's, to /usr) is none, and the set ends
    // before it. The DOS layer is given the path, so it must be the folder
    // the confined walk found.
    for (int n = 1; n <= 26; ++n) {
        const std::string want = "DISK" + std::to_string(n);
        Named d = findNamed(root.get(), want);
        if (d.kind == Kind::None) break;
        const std::string path = (p / d.name).string();
        struct stat inside, there;
        bool same = kindBeneath(root.get(), d.name, &inside) == Kind::Folder && stat(path.c_str(), &there) == 0 &&
                    inside.st_dev == there.st_dev && inside.st_ino == there.st_ino;
        if (!same) {
            place.notes.push_back(path + " is no folder within " + p.string() + ": it is not a disk of this issue" +
                                  (n > 1 ? ", which has " + std::to_string(n - 1) + " disks" : ""));
            break;
        }
        place.disks.push_back(path);
    }
    if (place.disks.empty()) {
        error = dir + " holds no issue: neither a STATUS.QRY nor disk folders DISK1, DISK2, ...";
        for (const std::string& note : place.notes) error += "\n" + note;
        return false;
    }
    Fd first = openFolder(place.disks[0]);
    if (!first.ok() || findNamed(first.get(), "STATUS.QRY").kind != Kind::File) {
        error = place.disks[0] + " holds no STATUS.QRY: it is not the first disk of an issue";
        place.disks.clear();
        return false;
    }
    return statusLooksRight(place.disks[0], error);
}

std::string chooseMedia(const IssuePlace& place) {
    struct Kind { const char* name; uint64_t bytes; uint64_t cluster; };
    static const Kind FLOPPIES[] = {
        {"360k", 354ull * 1024, 1024}, {"720k", 713ull * 1024, 1024},
        {"1.2m", 2371ull * 512, 512},  {"1.44m", 2847ull * 512, 512},
    };
    const uint64_t ROOM = 8 * 1024;   // the status file, GO1.BAT, the write test
    for (const Kind& k : FLOPPIES) {
        if (place.disks.size() == 1 && std::string(k.name) != "1.44m") continue;
        bool fits = std::all_of(place.disks.begin(), place.disks.end(), [&](const std::string& d) {
            Fd root = openFolder(d);
            struct stat st;
            if (!root.ok() || fstat(root.get(), &st) != 0) return false;
            Seen seen{{st.st_dev, st.st_ino}};
            return diskBytes(root.get(), "", k.cluster, seen) + ROOM <= k.bytes;
        });
        if (fits) return k.name;
    }
    return "hd";
}

bool writable(const IssuePlace& place) {
    for (const std::string& d : place.disks) {
        Fd dir = openFolder(d);
        if (!dir.ok() || access(d.c_str(), W_OK | X_OK) != 0) return false;
        // The shell writes its status file and, to see whether it can, the
        // write test's file: either one that cannot be written (the shell's
        // DOS honours the read-only attribute, no owner write bit, even
        // where the host would let us write, as root) locks the reader
        // out, so the issue counts as not writable and gets a working copy.
        for (const char* name : {formats::STATUS_FILE, formats::WRITE_TEST_FILE}) {
            Named n = findNamed(dir.get(), name);
            if (n.kind == Kind::None) continue;
            struct stat st;
            if (n.kind != Kind::File || kindBeneath(dir.get(), n.name, &st) != Kind::File || !(st.st_mode & S_IWUSR))
                return false;
            Fd probe(openBeneath(dir.get(), n.name, O_WRONLY | O_NONBLOCK));
            if (!probe.ok()) return false;
        }
        // Each is written through a temporary of the DOS layer's own name
        // (".pellavon~NAME"), which takes the place of anything stale there
        // but a folder: one shipped in its way fails every write.
        for (const char* name : {formats::STATUS_FILE, "GO1.BAT", formats::WRITE_TEST_FILE}) {
            Named t = findNamed(dir.get(), pc::upperAscii(std::string(".pellavon~") + name));
            struct stat st;
            if (!t.name.empty() && fstatat(dir.get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
                return false;
        }
    }
    return true;
}

bool nameable(const IssuePlace& place) {
    for (const std::string& d : place.disks)
        if (d.find_first_of(";|,") != std::string::npos) return false;
    return true;
}

bool makeWorkingCopy(IssuePlace& place, const std::string& workRoot, std::string& error, CopyKind kind) {
    const bool layered = kind == CopyKind::Layered;
    if (place.disks.empty()) return false;
    // One working copy per original folder: its name and a hash of its path.
    fs::path first(place.disks[0]);
    fs::path issue = place.disks.size() == 1 ? first : first.parent_path();
    std::string name = issue.filename().string();
    for (char& c : name)
        if (c == ';' || c == '|' || c == ',') c = '_';
    char hash[17];
    snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(issue.string()));
    const std::string leaf = name + "-" + std::string(hash, 8);
    const fs::path root = fs::path(workRoot) / leaf;
    // Built beside its place and renamed into it: a copy cut short (a kill,
    // a full disk) is never the one the shell reads.
    const fs::path staging = fs::path(workRoot) / ("." + leaf + ".new");
    std::error_code ec;
    fs::create_directories(workRoot, ec);
    fs::remove_all(staging, ec);
    bool ok = ::mkdir(staging.c_str(), 0755) == 0;
    if (!ok) error = "cannot make " + staging.string() + ": " + std::strerror(errno);
    IssuePlace copy = place;
    copy.copiedFrom = issue.string();
    copy.disks.clear();
    if (layered) copy.lowers = place.disks;
    for (size_t i = 0; i < place.disks.size() && ok; ++i) {
        const std::string leafDisk = fs::path(place.disks[i]).filename().string();
        const fs::path to = place.disks.size() == 1 ? staging : staging / leafDisk;
        const fs::path old = place.disks.size() == 1 ? root : root / leafDisk;
        if (to != staging && ::mkdir(to.c_str(), 0755) != 0) ok = false;
        Fd src(::open(place.disks[i].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        Fd dst(::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!ok || !src.ok() || !dst.ok() || fstat(src.get(), &st) != 0) {
            if (error.empty()) error = "cannot copy " + place.disks[i] + " to " + to.string();
            ok = false;
            break;
        }
        Fd oldDir(::open(old.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        TreeCopy tree{src.get(), physicalPath(src.get()), Seen{{st.st_dev, st.st_ino}}, oldDir.get(), !layered, "", {}};
        ok = copyTree(tree, "", dst.get());
        if (!tree.error.empty()) error = tree.error;
        for (const std::string& u : tree.unread)
            copy.notes.push_back(place.disks[i] + ": " + u);
        if (ok && oldDir.ok()) {
            keepReadersPlace(old.string(), dst.get());
            carryOver(oldDir.get(), dst.get(), src.get());
        }
        if (ok) ::fsync(dst.get());
        copy.disks.push_back((place.disks.size() == 1 ? root : root / leafDisk).string());
    }
    if (ok) {
        // The new copy and the old change places in one step; the old one
        // then goes.
        if (fs::exists(root, ec)) {
            if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, root.c_str(), RENAME_EXCHANGE) != 0) {
                error = "cannot put the working copy in " + root.string() + ": " + std::strerror(errno);
                ok = false;
            }
        } else if (::rename(staging.c_str(), root.c_str()) != 0) {
            error = "cannot put the working copy in " + root.string() + ": " + std::strerror(errno);
            ok = false;
        }
        Fd work(::open(workRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (work.ok()) ::fsync(work.get());
    }
    fs::remove_all(staging, ec);
    // No room for a new copy (or some other failure making it): an earlier
    // copy is whole (it was put in place only once it was), and the reader
    // goes on there rather than not at all. Over the issue, an earlier whole
    // copy reads as it is (it holds every file), a layered one as the layer
    // it was.
    const fs::path earlierFirst = place.disks.size() == 1 ? root : root / fs::path(place.disks[0]).filename();
    if (!ok && (layered ? fs::is_directory(earlierFirst, ec) : statusValid(earlierFirst.string()))) {
        copy.disks.clear();
        for (const std::string& d : place.disks)
            copy.disks.push_back((place.disks.size() == 1 ? root : root / fs::path(d).filename()).string());
        if (std::all_of(copy.disks.begin(), copy.disks.end(), [](const std::string& d) { return fs::is_directory(d); })) {
            copy.notes.push_back(error + "; reading the earlier working copy in " + root.string() +
                                 ", without what changed on the issue since");
            error.clear();
            ok = true;
        }
    }
    if (!ok) return false;
    place = copy;
    return true;
}

std::string drivesSetting(const IssuePlace& place, const std::string& cDir) {
    std::string a;
    for (const std::string& d : place.disks) a += (a.empty() ? "" : "|") + d;
    std::string s = "A=" + a;
    if (!place.media.empty() && place.media != "hd") s += ",media=" + place.media;
    if (!place.lowers.empty()) {
        std::string l;
        for (const std::string& d : place.lowers) l += (l.empty() ? "" : "|") + d;
        s += ",lower=" + l;
    }
    return s + ";C=" + cDir;
}

}  // namespace launcher
