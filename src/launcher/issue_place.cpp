#include "launcher/issue_place.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace launcher {

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// A name in a folder whatever its case; empty when there is none.
fs::path findNamed(const fs::path& dir, const std::string& upperName, bool wantDir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (upper(e.path().filename().string()) != upperName) continue;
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

bool copyTree(const fs::path& from, const fs::path& to, bool keepStatus, std::string& error) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (const auto& e : fs::directory_iterator(from, ec)) {
        fs::path target = to / e.path().filename();
        std::string name = upper(e.path().filename().string());
        if (e.is_directory(ec)) {
            if (!copyTree(e.path(), target, keepStatus, error)) return false;
            continue;
        }
        if (!e.is_regular_file(ec)) continue;
        if (name == "GO1.BAT") continue;
        if (keepStatus && name == "STATUS.QRY" && fs::exists(target, ec)) continue;
        // Unchanged files are left as they are, so a second start is quick.
        std::error_code e1, e2;
        if (fs::exists(target, e1) && fs::file_size(target, e1) == e.file_size(e2) &&
            fs::last_write_time(target, e1) == e.last_write_time(e2))
            continue;
        fs::remove(target, ec);
        if (!fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing, ec)) {
            error = "cannot copy " + e.path().string() + " to " + target.string() + ": " + ec.message();
            return false;
        }
        fs::last_write_time(target, e.last_write_time(e2), ec);
        // The copy must be writable whatever the original was.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::permissions(to, fs::perms::owner_all, fs::perm_options::add, ec);
    return true;
}

// The shell ends at once, without a word, on a status file of another
// publisher; the launcher says why before it opens a screen.
bool statusLooksRight(const std::string& disk, std::string& error) {
    static const std::string FIRST = "Status file for ZENTROVA PUBLISHING";
    fs::path status = findNamed(disk, "STATUS.QRY", false);
    std::ifstream in(status, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == FIRST) return true;
    error = status.string() + " is not a status file of this magazine: its first line must be \"" + FIRST + "\"";
    return false;
}

}  // namespace

std::string userDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/pellavon";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/pellavon";
    return "";
}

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
        if (!status.empty() && access(status.c_str(), W_OK) != 0) return false;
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
    fs::path root = fs::path(workRoot) / (name + "-" + std::string(hash, 8));
    IssuePlace copy = place;
    copy.copiedFrom = issue.string();
    copy.disks.clear();
    for (size_t i = 0; i < place.disks.size(); ++i) {
        fs::path to = place.disks.size() == 1 ? root : root / fs::path(place.disks[i]).filename();
        if (!copyTree(place.disks[i], to, true, error)) return false;
        copy.disks.push_back(to.string());
    }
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
