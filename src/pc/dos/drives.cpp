// Drives: the configuration (PELLAVON_DRIVES, PELLAVON_CWD), the current
// drive, volume labels and disk sets.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
#include "pc/pc.h"
#include "pc/printer.h"
#include "pc/settings.h"

namespace pc::dos {
using namespace detail;

namespace detail {

namespace {

// The columns are name, clusters, bytes per sector and sectors per cluster, so 360k holds 354 *
// 512 * 2 = 362496 bytes. Names are lower case because findMedia compares exactly and parseDrives
// lowers the option first.
const MediaPreset PRESETS[] = {
    {"360k", 354, 512, 2},
    {"720k", 713, 512, 2},
    {"1.2m", 2371, 512, 1},
    {"1.44m", 2847, 512, 1},
};

// The one State behind everything here, handed out without configuring it. Code that runs while
// the configuration is being built uses this; the public calls go through state().
State& rawState() {
    static State s;
    return s;
}

// Empty pieces are kept, so callers skip them themselves: "a;;b" gives "a", "" and "b". Empty
// input gives one empty piece, which is why parseDrives can read parts[0] unchecked.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        out.emplace_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    return out;
}

// A host directory as the drive keeps it: absolute (a relative one is
// taken from where we started), without a final slash.
std::string hostDir(std::string d) {
    // If getcwd fails, a relative path stays relative.
    if (!d.empty() && d[0] != '/') {
        char buf[PATH_MAX];
        if (getcwd(buf, sizeof buf)) d = std::string(buf) + "/" + d;
    }
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    if (!realpath(p.c_str(), buf)) return {};
    return buf;
}

// The entry of a host name in a listing. The listings last asked are kept
// indexed by host name: a shell's `vexum *` asks for every name of one
// folder (and each folder above it) in turn, which a scan each would make
// quadratic.
const Entry* entryByHost(const std::shared_ptr<const Listing>& l, const std::string& host) {
    struct Indexed {
        std::weak_ptr<const Listing> listing;
        std::unordered_map<std::string_view, const Entry*> byHost;
    };
    static std::vector<Indexed> kept;
    auto it = std::find_if(kept.begin(), kept.end(), [&](const Indexed& k) { return k.listing.lock() == l; });
    if (it == kept.end()) {
        if (kept.size() >= 16) kept.erase(kept.begin());
        Indexed k{l, {}};
        for (const Entry& e : l->entries) k.byHost.emplace(e.host, &e);
        kept.push_back(std::move(k));
        it = kept.end() - 1;
    }
    auto hit = it->byHost.find(host);
    return hit == it->byHost.end() ? nullptr : hit->second;
}

// The DOS path of a host directory below a drive root, one component at a
// time through the same names find shows; false when some component is
// not shown to DOS.
bool dosPathOf(const std::string& root, const std::string& below, std::string& dosPath) {
    dosPath.clear();
    std::string rel;
    for (const std::string& comp : split(below, '/')) {
        if (comp.empty()) continue;
        auto l = listDir(root, rel);
        if (!l) return false;
        const Entry* hit = entryByHost(l, comp);
        if (!hit) return false;
        if (!dosPath.empty()) dosPath += '\\';
        dosPath += hit->dos;
        rel = beneath::joinRel(rel, comp);
    }
    return true;
}

// The drive whose disk holds a real (link-free, absolute) host path, the
// innermost when drives nest, and the path below its root; -1 for none.
int driveHolding(const State& s, const std::string& real, std::string& below) {
    int best = -1;
    size_t bestLen = 0;
    for (int d = 0; d < 26 && !real.empty(); ++d) {
        if (!s.drives[d].mapped) continue;
        std::string root = realPath(driveRoot(uint8_t(d)));
        if (root.empty()) continue;
        bool inside = root == "/" || real == root || real.compare(0, root.size() + 1, root + "/") == 0;
        if (inside && (best < 0 || root.size() > bestLen)) {
            best = d;
            bestLen = root.size();
            below = root == "/" ? real : real.substr(root.size());
        }
    }
    return best;
}

// Without PELLAVON_CWD: the host's current directory when it lies on a
// drive, else the root of C (or of the first drive there is).
void startWhereTheHostIs(State& s) {
    char buf[PATH_MAX];
    std::string cwd = getcwd(buf, sizeof buf) ? buf : "";
    std::string bestBelow;
    int best = driveHolding(s, cwd, bestBelow);
    if (best >= 0) {
        s.current = uint8_t(best);
        s.drives[best].startBelow = bestBelow;
        s.drives[best].cwdPending = true;
        return;
    }
    if (s.drives[2].mapped) {
        s.current = 2;
        return;
    }
    for (int d = 0; d < 26; ++d)
        if (s.drives[d].mapped) {
            s.current = uint8_t(d);
            return;
        }
}

bool parseDrives(State& s, std::string_view spec) {
    bool ok = true;
    for (const std::string& rawItem : split(spec, ';')) {
        std::string item = trimmed(rawItem);
        if (item.empty()) continue;
        size_t eq = item.find('=');
        char letter = eq == 1 ? char(std::toupper(uint8_t(item[0]))) : 0;
        if (letter < 'A' || letter > 'Z') {
            ok = false;
            continue;
        }
        std::vector<std::string> parts = split(std::string_view(item).substr(2), ',');
        Drive d;
        for (const std::string& dir : split(parts[0], '|'))
            if (!dir.empty()) d.disks.push_back(hostDir(dir));
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& opt = parts[i];
            if (opt.rfind("media=", 0) == 0) {
                std::string m = opt.substr(6);
                for (char& c : m) c = char(std::tolower(uint8_t(c)));
                d.media = findMedia(m);
                if (!d.media && m != "hd" && m != "none") ok = false;
            } else if (opt.rfind("lower=", 0) == 0) {
                // One layer per disk, in the order of the disks ("" for a
                // disk of its own alone).
                for (const std::string& dir : split(std::string_view(opt).substr(6), '|'))
                    d.lowers.push_back(dir.empty() ? dir : hostDir(dir));
            } else if (opt.rfind("label=", 0) == 0) {
                d.label = upperAscii(opt.substr(6));
                if (d.label.size() > 11) d.label.resize(11);
            } else {
                ok = false;
            }
        }
        if (d.disks.empty() || d.lowers.size() > d.disks.size()) {
            ok = false;
            continue;
        }
        d.lowers.resize(d.disks.size());
        d.mapped = true;
        s.drives[letter - 'A'] = std::move(d);
    }
    return ok;
}

void applyCwd(State& s, std::string_view cwd) {
    // current starts at 2 (C); if C is not mapped, a path without a letter needs some mapped drive
    // to start from.
    if (!s.drives[s.current].mapped)
        for (uint8_t d = 0; d < 26; ++d)
            if (s.drives[d].mapped) {
                s.current = d;
                break;
            }
    if (cwd.size() >= 2 && cwd[1] == ':') {
        // Characters below 'A' wrap round: '1' gives 49 - 65 = -16, stored as 240, and fails the d
        // < 26 test.
        uint8_t d = uint8_t(std::toupper(uint8_t(cwd[0])) - 'A');
        if (d < 26 && s.drives[d].mapped) s.current = d;
        else return;   // a drive that is not there: stay where we are
    }
    std::string path(cwd);
    changeDir(path.c_str());
}

bool configureState(const char* drives, const char* cwd, const char* printerSpec) {
    // Handles, searches and listings belong to the old drives, so they go before the state is
    // replaced.
    closeAllHandles();
    closeAllSearches();
    invalidateListings();
    State& s = rawState();
    s = State();
    // Set before the work below, so a state() call made during it gets this State instead of
    // configuring again.
    s.configured = true;
    bool ok = true;
    if (drives && *drives) {
        ok = parseDrives(s, drives);
    } else {
        s.drives[2].mapped = true;
        s.drives[2].disks.push_back("/");
    }
    if (cwd && *cwd) applyCwd(s, cwd);
    else startWhereTheHostIs(s);
    printer::configure(printerSpec ? printerSpec : "");
    return ok;
}

}  // namespace

const MediaPreset* findMedia(std::string_view name) {
    for (const MediaPreset& m : PRESETS)
        if (name == m.name) return &m;
    return nullptr;
}

State& state() {
    State& s = rawState();
    if (!s.configured)
        configureState(settings::drives(), settings::startDirectory(), settings::printer());
    return s;
}

int diskIn(uint8_t drive) {
    const Drive& d = rawState().drives[drive];
    int n = int(d.disks.size());
    if (n <= 1) return 0;
    // The index lives in the machine and is not reset by configureState, so it may exceed a new,
    // smaller set: index 4 with 3 disks gives 1.
    return machine().diskIndex[drive] % n;
}

// Returns a reference into the disk list, so it must not be kept across a reconfiguration.
const std::string& driveRoot(uint8_t drive) {
    static const std::string none;
    if (drive >= 26) return none;
    const Drive& d = rawState().drives[drive];
    if (!d.mapped || d.disks.empty()) return none;
    return d.disks[size_t(diskIn(drive))];
}

const std::string& lowerRoot(uint8_t drive) {
    static const std::string none;
    if (drive >= 26) return none;
    const Drive& d = rawState().drives[drive];
    if (!d.mapped || d.lowers.empty()) return none;
    return d.lowers[size_t(diskIn(drive))];
}

const std::string& lowerOf(const std::string& root) {
    static const std::string none;
    for (const Drive& d : state().drives)
        for (size_t i = 0; i < d.disks.size() && i < d.lowers.size(); ++i)
            if (d.disks[i] == root) return d.lowers[i];
    return none;
}

}  // namespace detail

bool configure(const char* drives, const char* cwd, const char* printerSpec) {
    return configureState(drives, cwd, printerSpec);
}

// Parses into a scratch State, leaving the live drives alone. Only the syntax is judged, not
// whether the folders exist.
bool drivesReadable(const char* drives) {
    if (!drives || !*drives) return true;
    State scratch;
    return parseDrives(scratch, drives);
}

namespace {

// The DOS path of the host entry real (absolute, its folders free of
// links) names; "" when DOS does not find that very entry there.
std::string dosPathOfReal(const std::string& real) {
    std::string below, names;
    const int drive = driveHolding(state(), real, below);
    if (drive < 0 || !dosPathOf(driveRoot(uint8_t(drive)), below, names)) return {};
    std::string dos = std::string(1, char('A' + drive)) + ":\\" + names;
    // The names lead there only if DOS, which follows links while they
    // stay on the drive, finds that very entry under them.
    Resolved r;
    struct stat st;
    if (resolve(dos.c_str(), r) || !r.exists || ::stat(real.c_str(), &st) != 0 || r.info.dev != uint64_t(st.st_dev) ||
        r.info.ino != uint64_t(st.st_ino))
        return {};
    return dos;
}

}  // namespace

std::string dosPathOfHost(const char* hostPath) {
    // A link named last is the entry DOS lists under its own name (a link
    // to a file counts as a file of its own): `vexum a.txt in.txt` with
    // in.txt -> a.txt is two files, not a.txt twice. Only its folders are
    // resolved; what it leads to counts when the link is not on a drive.
    const std::string p = hostPath;
    const size_t slash = p.find_last_of('/');
    const std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
    if (!base.empty() && base != "." && base != "..") {
        std::string dir = realPath(slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash));
        struct stat st;
        if (!dir.empty()) {
            const std::string own = dir == "/" ? "/" + base : dir + "/" + base;
            if (::lstat(own.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
                if (std::string dos = dosPathOfReal(own); !dos.empty()) return dos;
            }
        }
    }
    return dosPathOfReal(realPath(p));
}

uint8_t currentDrive() { return state().current; }

bool driveExists(uint8_t drive) { return drive < 26 && state().drives[drive].mapped; }

uint16_t setCurrentDrive(uint8_t drive) {
    if (!driveExists(drive)) return ERR_INVALID_DRIVE;
    state().current = drive;
    return ERR_NONE;
}

const std::string& detail::driveCwd(uint8_t drive) {
    Drive& d = state().drives[drive];
    if (d.cwdPending) {
        d.cwdPending = false;
        std::string dosPath;
        // Walk from the configured root, which may itself be a link.
        if (dosPathOf(driveRoot(drive), d.startBelow, dosPath)) d.cwd = dosPath;
        d.startBelow.clear();
    }
    return d.cwd;
}

uint16_t currentDir(uint8_t drive, std::string& dir) {
    State& s = state();
    uint8_t d = drive == 0 ? s.current : uint8_t(drive - 1);
    if (!driveExists(d)) return ERR_INVALID_DRIVE;
    dir = driveCwd(d);
    return ERR_NONE;
}

std::string volumeLabel(uint8_t drive) {
    return driveExists(drive) ? state().drives[drive].label : std::string();
}

int diskCount(uint8_t drive) {
    return driveExists(drive) ? int(state().drives[drive].disks.size()) : 0;
}

int diskIndex(uint8_t drive) { return driveExists(drive) ? diskIn(drive) : 0; }

bool swapDisk(uint8_t drive) {
    if (diskCount(drive) <= 1) return false;
    closeDriveHandles(drive);
    closeSearchesOn(driveRoot(drive));
    Drive& d = state().drives[drive];
    machine().diskIndex[drive] = uint8_t((diskIn(drive) + 1) % int(d.disks.size()));
    d.cwd.clear();
    d.cwdPending = false;
    d.usedValid = false;
    return true;
}

}  // namespace pc::dos
