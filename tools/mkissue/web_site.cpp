/*
 * Turns a built issue into a folder that a static web server can hand out, and finds the engine
 * files this needs. The issue's disks and the engine's files are checked before anything is
 * written. Then each disk is copied while its file names, times and a running hash are collected,
 * and these go into the engine's page as one object. The page is therefore written after the
 * disks, and the module's two files come last. A failure returns false with a reason and leaves
 * what was already written in place.
 */
#include "web_site.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace mkissue {

namespace {

// JavaScript reads this as a comment and a null. writeWebSite replaces the whole text, null
// included, so it must match the engine's index.html byte for byte.
constexpr const char* ISSUE_MARK = "/*ISSUE*/null";

// An empty file counts as read: inserting nothing sets the fail bit of s, while the result asks
// only in.
bool readAll(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return bool(in) || in.eof();
}

bool writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the test lets a failed flush, as on a full disk, show in the result.
    out.close();
    return bool(out);
}

// Names go into a JavaScript string: the 8.3 names of a disk need no
// escaping beyond these.
std::string quoted(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') q += '\\';
        // Control characters are dropped, not escaped. Without the cast, bytes from 0x80 up would
        // be negative where char is signed and would be dropped too.
        if (static_cast<unsigned char>(c) < 0x20) continue;
        q += c;
    }
    return q + "\"";
}

// The name matches in any case. A folder that cannot be opened gives an empty loop and so false.
bool hasStatus(const fs::path& dir) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        std::transform(n.begin(), n.end(), n.begin(), ::toupper);
        if (n == "STATUS.QRY" && e.is_regular_file()) return true;
    }
    return false;
}

// Entry k of files and of times belongs to the same file, so both must grow together.
struct SiteDisk {
    std::string dir;                 // under issue/: "disk" for a one-disk issue
    std::vector<std::string> files;  // plain files only: a disk of the magazine has no folders
    std::vector<long long> times;    // their modification times, ms since 1970 (the page gives them back)
};

}  // namespace

// A DISK1 folder is enough here; writeWebSite also wants STATUS.QRY in it, so it can still refuse
// a folder that passes.
bool isBuiltIssue(const std::string& dir) {
    std::error_code ec;
    return hasStatus(dir) || fs::is_directory(fs::path(dir) / "DISK1", ec);
}

std::vector<std::string> webEnginePlaces(const std::string& binDir) {
    // The programs are in lib/pellavon of an installed tree, in bin of a
    // plain prefix, and in build/PRESET/bin of a build tree.
    return {binDir + "/../../share/pellavon/web", binDir + "/../share/pellavon/web", binDir + "/../../web/engine"};
}

std::string defaultWebEngine(const std::string& binDir) {
    // An empty variable counts as unset. A set one is returned unchecked, and a wrong folder is
    // reported by writeWebSite.
    if (const char* e = std::getenv("PELLAVON_WEB_ENGINE"); e && *e) return e;
    std::error_code ec;
    // Normalising shortens the path by its text: /usr/lib/pellavon/../../share/pellavon/web
    // becomes /usr/share/pellavon/web.
    for (const std::string& place : webEnginePlaces(binDir))
        if (fs::is_regular_file(fs::path(place) / "index.html", ec)) return fs::path(place).lexically_normal().string();
    return "";
}

std::string noWebEngineHelp(const std::string& binDir) {
    std::string places;
    for (const std::string& place : webEnginePlaces(binDir))
        places += "\n  " + fs::path(place).lexically_normal().string();
    return "the web edition's engine (index.html, pellavon.js, pellavon.wasm) is in none of its places:" + places +
           "\nIt is built apart from the programs, with Debian's emscripten: in Pellavon's sources run\n"
           "  scripts/web.sh --build-only\n"
           "(it writes build/web/engine), then install again (cmake --install) to put it into\n"
           "share/pellavon/web, or give its folder with --web-engine DIR or PELLAVON_WEB_ENGINE.";
}

bool writeWebSite(const std::string& issueDir, const std::string& engineDir, const std::string& siteDir,
                  std::string& error) {
    std::error_code ec;
    fs::path issue(issueDir), engine(engineDir), site(siteDir);
    std::vector<std::pair<fs::path, SiteDisk>> disks;
    if (hasStatus(issue)) {
        disks.push_back({issue, {"disk", {}, {}}});
    } else {
        // Counting stops at the first gap: with DISK1, DISK2 and DISK4, only the first two are
        // taken.
        for (int n = 1; n <= 26; ++n) {
            fs::path d = issue / ("DISK" + std::to_string(n));
            if (!fs::is_directory(d, ec)) break;
            disks.push_back({d, {"DISK" + std::to_string(n), {}, {}}});
        }
    }
    // Only the first disk has to hold STATUS.QRY. The empty test must come first, as it guards
    // disks[0].
    if (disks.empty() || !hasStatus(disks[0].first)) {
        error = issueDir + " holds no built issue: neither a STATUS.QRY nor disk folders DISK1, DISK2, ...";
        return false;
    }
    std::string page, js;
    if (!readAll(engine / "index.html", page) || page.find(ISSUE_MARK) == std::string::npos) {
        error = "no page of the web edition in " + engineDir + " (index.html)";
        return false;
    }
    for (const char* f : {"pellavon.js", "pellavon.wasm"}) {
        if (!fs::is_regular_file(engine / f, ec)) {
            error = std::string("no ") + f + " in " + engineDir;
            return false;
        }
    }
    // The error code is not tested here; a folder that could not be made shows up as a failed
    // write below.
    fs::create_directories(site / "issue", ec);
    // The stamp tells the page a new issue from the one whose files it
    // kept: a hash of every name and byte.
    uint64_t stamp = 1469598103934665603ull;
    auto mix = [&](const std::string& s) {
        for (unsigned char c : s) stamp = (stamp ^ c) * 1099511628211ull;
        // The closing 0xFF parts one string from the next, so "AB" then "C" is mixed differently
        // from "A" then "BC". The multiplication wraps at 64 bits.
        stamp = (stamp ^ 0xFF) * 1099511628211ull;
    };
    for (auto& [from, disk] : disks) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(from, ec))
            if (e.is_regular_file()) files.push_back(e.path());
        // Directory order is unspecified; sorting keeps the list and the stamp the same for the
        // same files.
        std::sort(files.begin(), files.end());
        fs::path to = site / "issue" / disk.dir;
        fs::create_directories(to, ec);
        for (const fs::path& f : files) {
            std::string bytes;
            if (!readAll(f, bytes) || !writeAll(to / f.filename(), bytes)) {
                error = "cannot copy " + f.string() + " into " + to.string();
                return false;
            }
            disk.files.push_back(f.filename().string());
            struct stat st;
            // The time is the source file's, as the copy's would be the time of this run: 12 s and
            // 345678901 ns give 12345. The times stay out of the stamp.
            disk.times.push_back(::stat(f.c_str(), &st) == 0 ? (long long)st.st_mtim.tv_sec * 1000 + st.st_mtim.tv_nsec / 1000000
                                                             : 0);
            mix(disk.dir);
            mix(disk.files.back());
            mix(bytes);
        }
    }
    std::ostringstream list;
    char hex[17];
    // Sixteen digits and the ending zero fill hex exactly. The stamp travels as a string because a
    // JavaScript number cannot hold every 64-bit value.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(stamp));
    list << "{\"base\": \"issue/\", \"stamp\": \"" << hex << "\", \"media\": "
         << (disks.size() > 1 ? "\"360k\"" : "\"\"") << ", \"disks\": [";
    for (size_t i = 0; i < disks.size(); ++i) {
        const SiteDisk& d = disks[i].second;
        list << (i ? ", " : "") << "{\"dir\": " << quoted(d.dir) << ", \"files\": [";
        for (size_t k = 0; k < d.files.size(); ++k) list << (k ? ", " : "") << quoted(d.files[k]);
        list << "], \"times\": [";
        for (size_t k = 0; k < d.times.size(); ++k) list << (k ? ", " : "") << d.times[k];
        list << "]}";
    }
    list << "]}";
    // The mark is surely found: the page was checked for it above and has not changed since.
    page.replace(page.find(ISSUE_MARK), std::string(ISSUE_MARK).size(), list.str());
    if (!writeAll(site / "index.html", page)) {
        error = "cannot write " + (site / "index.html").string();
        return false;
    }
    for (const char* f : {"pellavon.js", "pellavon.wasm"}) {
        // Without overwrite_existing, a second run into the same site folder would fail here.
        fs::copy_file(engine / f, site / f, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot copy " + (engine / f).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace mkissue
