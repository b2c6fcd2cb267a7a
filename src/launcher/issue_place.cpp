#include "launcher/issue_place.h"

#include <dirent.h>
#include <fcntl.h>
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

#include "pc/cp437.h"
#include "pc/dos/beneath.h"
#include "pc/user_folders.h"

namespace fs = std::filesystem;

namespace launcher {

namespace {

// A name in a folder whatever its case; empty when there is none.
fs::path findNamed(const fs::path& dir, const std::string& upperName, bool wantDir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (pc::upperAscii(e.path().filename().string()) != upperName) continue;
        if (wantDir ? e.is_directory(ec) : e.is_regular_file(ec)) return e.path();
    }
    return {};
}

uint64_t diskBytes(const std::string& dir, uint64_t cluster) {
    uint64_t total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec)) total += (it->file_size(ec) + cluster - 1) / cluster * cluster;
        else if (it->is_directory(ec)) total += cluster;
    }
    return total;
}

using pc::dos::beneath::Fd;
using pc::dos::beneath::openBeneath;

// A folder is entered once, however many links lead to it.
using Seen = std::set<std::pair<dev_t, ino_t>>;

bool copyBytes(int in, int out) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

// Copies one file (opened below the issue folder) into dstDir under name,
// with its time; the copy can be written whatever the original was, and
// is on the disk before the copy is taken into use.
bool copyFileInto(int src, const struct stat& st, int dstDir, const std::string& name) {
    Fd out(::openat(dstDir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.ok() || !copyBytes(src, out.get())) return false;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out.get(), times);
    return ::fsync(out.get()) == 0;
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

// Copies the folder rel below the issue folder srcRoot into dstDir, each
// folder once. A link is what it leads to while that lies in the issue
// folder, and nothing when it does not (as drive A shows it): a file is
// copied, a folder becomes a link to its copy. GO1.BAT is left behind.
bool copyTree(int srcRoot, const std::string& rootPath, const std::string& rel, int dstDir, Seen& seen,
              std::string& error) {
    Fd dir(openBeneath(srcRoot, rel, O_RDONLY | O_DIRECTORY));
    DIR* d = dir.ok() ? fdopendir(fcntl(dir.get(), F_DUPFD_CLOEXEC, 0)) : nullptr;
    if (!d) return true;   // an unreadable folder is not part of the copy
    bool ok = true;
    while (struct dirent* de = readdir(d)) {
        std::string name = de->d_name;
        if (name == "." || name == ".." || pc::upperAscii(name) == "GO1.BAT") continue;
        std::string child = pc::dos::beneath::joinRel(rel, name);
        struct stat lst, st;
        if (fstatat(dir.get(), name.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0) continue;
        Fd src(openBeneath(srcRoot, child, O_RDONLY | O_NONBLOCK));
        if (!src.ok() || fstat(src.get(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode) && S_ISLNK(lst.st_mode)) {
            std::string target = linkWithin(rootPath, src.get(), child);
            if (!target.empty()) symlinkat(target.c_str(), dstDir, name.c_str());
        } else if (S_ISDIR(st.st_mode)) {
            if (!seen.insert({st.st_dev, st.st_ino}).second) continue;
            Fd sub;
            if (::mkdirat(dstDir, name.c_str(), 0755) == 0)
                sub = Fd(::openat(dstDir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!sub.ok() || !copyTree(srcRoot, rootPath, child, sub.get(), seen, error)) {
                if (error.empty()) error = "cannot make the folder " + child + " of the working copy";
                ok = false;
                break;
            }
        } else if (S_ISREG(st.st_mode)) {
            fcntl(src.get(), F_SETFL, fcntl(src.get(), F_GETFL) & ~O_NONBLOCK);
            if (!copyFileInto(src.get(), st, dstDir, name)) {
                error = "cannot copy " + child + " into the working copy: " + std::strerror(errno);
                ok = false;
                break;
            }
        }
    }
    closedir(d);
    return ok;
}

// What the reader's programs wrote in an earlier copy and the issue does
// not have (a high-score file, the write test) goes on into the new one.
void carryOver(int oldDir, int newDir) {
    DIR* d = fdopendir(fcntl(oldDir, F_DUPFD_CLOEXEC, 0));
    if (!d) return;
    while (struct dirent* de = readdir(d)) {
        const char* n = de->d_name;
        if (!std::strcmp(n, ".") || !std::strcmp(n, "..") || pc::upperAscii(n) == "GO1.BAT") continue;
        struct stat os, ns;
        if (fstatat(oldDir, n, &os, AT_SYMLINK_NOFOLLOW) != 0) continue;
        bool there = fstatat(newDir, n, &ns, AT_SYMLINK_NOFOLLOW) == 0;
        if (S_ISREG(os.st_mode) && !there) {
            if (linkat(oldDir, n, newDir, n, 0) != 0) {
                Fd in(::openat(oldDir, n, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
                if (in.ok()) copyFileInto(in.get(), os, newDir, n);
            }
        } else if (S_ISDIR(os.st_mode) && there && S_ISDIR(ns.st_mode)) {
            Fd o(::openat(oldDir, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            Fd w(::openat(newDir, n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (o.ok() && w.ok()) carryOver(o.get(), w.get());
        }
    }
    closedir(d);
}

const std::string STATUS_FIRST_LINE = "Status file for ZENTROVA PUBLISHING";

// Whether a folder's STATUS.QRY starts as the shell wants it.
bool statusValid(const std::string& disk, fs::path* status = nullptr) {
    fs::path p = findNamed(disk, "STATUS.QRY", false);
    if (status) *status = p;
    if (p.empty()) return false;
    // Only as much as the line may hold is read: a first line of any
    // length costs no memory.
    std::ifstream in(p, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    std::string_view line(head, size_t(in.gcount()));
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
    Fd in(::open(old.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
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
    if (!fs::is_directory(p, ec)) {
        error = dir + " is not a folder";
        return false;
    }
    if (!findNamed(p, "STATUS.QRY", false).empty()) {
        place.disks.push_back(p.string());
        return statusLooksRight(place.disks[0], error);
    }
    for (int n = 1; n <= 26; ++n) {
        fs::path d = findNamed(p, "DISK" + std::to_string(n), true);
        if (d.empty()) break;
        place.disks.push_back(d.string());
    }
    if (place.disks.empty()) {
        error = dir + " holds no issue: neither a STATUS.QRY nor disk folders DISK1, DISK2, ...";
        return false;
    }
    if (findNamed(place.disks[0], "STATUS.QRY", false).empty()) {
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
        bool fits = std::all_of(place.disks.begin(), place.disks.end(),
                                [&](const std::string& d) { return diskBytes(d, k.cluster) + ROOM <= k.bytes; });
        if (fits) return k.name;
    }
    return "hd";
}

bool writable(const IssuePlace& place) {
    for (const std::string& d : place.disks) {
        if (access(d.c_str(), W_OK | X_OK) != 0) return false;
        fs::path status = findNamed(d, "STATUS.QRY", false);
        // The shell's DOS honours the read-only attribute (no owner write
        // bit) even where the host would let us write, as root.
        struct stat st;
        if (!status.empty() && (access(status.c_str(), W_OK) != 0 || stat(status.c_str(), &st) != 0 ||
                                !(st.st_mode & S_IWUSR)))
            return false;
    }
    return true;
}

bool nameable(const IssuePlace& place) {
    for (const std::string& d : place.disks)
        if (d.find_first_of(";|,") != std::string::npos) return false;
    return true;
}

bool makeWorkingCopy(IssuePlace& place, const std::string& workRoot, std::string& error) {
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
    if (::mkdir(staging.c_str(), 0755) != 0) {
        error = "cannot make " + staging.string() + ": " + std::strerror(errno);
        return false;
    }
    IssuePlace copy = place;
    copy.copiedFrom = issue.string();
    copy.disks.clear();
    bool ok = true;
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
        Seen seen{{st.st_dev, st.st_ino}};
        ok = copyTree(src.get(), physicalPath(src.get()), "", dst.get(), seen, error);
        Fd oldDir(::open(old.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (ok && oldDir.ok()) {
            keepReadersPlace(old.string(), dst.get());
            carryOver(oldDir.get(), dst.get());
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
    if (!ok) return false;
    place = copy;
    return true;
}

std::string drivesSetting(const IssuePlace& place, const std::string& cDir) {
    std::string a;
    for (const std::string& d : place.disks) a += (a.empty() ? "" : "|") + d;
    std::string s = "A=" + a;
    if (!place.media.empty() && place.media != "hd") s += ",media=" + place.media;
    return s + ";C=" + cDir;
}

}  // namespace launcher
