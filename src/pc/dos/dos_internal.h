// Internal state and helpers of the DOS services. Only src/pc/dos and its
// tests include this.
#pragma once
#include <cstdint>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "pc/dos/beneath.h"

namespace pc::dos::detail {

// Floppy presets: what DOS reports for those media.
struct MediaPreset {
    const char* name;
    uint32_t clusters;
    uint16_t bytesPerSector;
    uint16_t sectorsPerCluster;
};
const MediaPreset* findMedia(std::string_view name);   // nullptr for "hd" or unknown

struct Drive {
    bool mapped = false;
    std::vector<std::string> disks;     // host directories; the set of a drive
    // The layer under each disk ("" for none): a folder that is read where
    // the disk has no entry of its own and never written (overlay.cpp).
    std::vector<std::string> lowers;
    const MediaPreset* media = nullptr; // nullptr: the host file system's figures
    std::string label;                  // upper case, at most 11 bytes
    std::string cwd;                    // "" at the root, "QRX\\12" below it: read through driveCwd
    // The host's folder below the root the drive starts in, its DOS name
    // worked out at the first need: a program that never looks at paths
    // (a /? and out) reads no folders for it.
    std::string startBelow;
    bool cwdPending = false;
    // Clusters in use on a preset disk; recounted when usedValid is false.
    bool usedValid = false;
    uint64_t usedClusters = 0;
};

struct State {
    bool configured = false;
    Drive drives[26];
    uint8_t current = 2;
};

// A drive's current directory, its DOS name worked out if still pending.
const std::string& driveCwd(uint8_t drive);

// The configuration, read from the environment on first use.
State& state();
// Host directory of the disk in a drive ("" for an unmapped drive).
const std::string& driveRoot(uint8_t drive);
// Host directory of the layer under the disk in a drive ("" for none).
const std::string& lowerRoot(uint8_t drive);
// The layer under a disk folder ("" when it has none).
const std::string& lowerOf(const std::string& root);
int diskIn(uint8_t drive);
// A descriptor shared by whoever holds it (a resolved path and the walk
// that keeps its folders open).
struct HeldFd {
    struct Held {
        beneath::Fd fd;
        bool listed = false;   // a listing has read it: it is no longer at its start
    };
    std::shared_ptr<Held> held;
    HeldFd() = default;
    explicit HeldFd(int raw) : held(std::make_shared<Held>(Held{beneath::Fd(raw)})) {}
    int get() const { return held ? held->fd.get() : -1; }
    bool ok() const { return get() >= 0; }
};

// The root folder of the disk in a drive, opened for walking below it
// (not ok when the drive is unmapped or its folder is not there).
HeldFd openRoot(uint8_t drive);
// Host path of a place below a drive root: root + "/" + rel.
std::string hostJoin(const std::string& root, std::string_view rel);
// Forget every cached directory listing (the host tree changed under us).
void invalidateListings();
// Forget the cached listing of one host directory and the preset usage of
// the drive it belongs to.
void touched(const std::string& hostDir, uint8_t drive);

// --- Names ---
bool validNameChar(uint8_t c);
// A valid upper-case 8.3 name: 1-8 characters, optionally a dot and 1-3 more.
bool isValid83(std::string_view name);
// Host file name (UTF-8) to code page 437; false when some character had
// no code page 437 form (it is then "_").
bool hostToCp437(std::string_view host, std::string& out);
// The 8.3 form a DOS program's name component is looked up under: upper
// case, name cut to 8 and extension to 3 as DOS parses names.
std::string normalize83(std::string_view component);
// Eleven-byte blank-padded form (FCB) of a name or a pattern; '*' fills
// the rest of its part with '?'.
void toFcb(std::string_view name, char out[11]);
bool fcbMatch(const char pattern[11], const char name[11]);
bool hasWildcards(std::string_view s);
// DOS packed date and time from host seconds, and back (local time).
void packTime(int64_t seconds, uint16_t& date, uint16_t& time);
int64_t unpackTime(uint16_t date, uint16_t time);

// --- Directory listings ---
struct Entry {
    std::string host;      // host name
    char dos[13];          // DOS name, NUL-terminated
    uint8_t type;          // DT_* of readdir
    bool lower = false;    // found in the layer under the disk, not on it
};
struct Listing {
    Listing() = default;
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing() = default;
    int fd = -1;           // the directory, so entries are looked at without a path walk
    int rootFd = -1;       // the drive root, for links, which resolve only below it
    HeldFd dirHeld, rootHeld;   // what keeps fd and rootFd open
    std::string dir;       // host directory, no trailing slash (except "/")
    std::string root;      // host directory of the drive root it lies under
    std::string rel;       // dir relative to root ("" at the root)
    std::vector<Entry> entries;   // sorted by DOS name
    // The same folder in the layer under the disk, and that layer's root,
    // when the folder reads through to it (lowerFd -1 otherwise).
    int lowerFd = -1, lowerRootFd = -1;
    HeldFd lowerHeld, lowerRootHeld;
    std::string lowerRel;  // where the folder lies below the layer's root
    // Host identity when listed, so a changed directory is listed again.
    uint64_t dev = 0, ino = 0;
    int64_t mtimeNs = 0;
    int64_t listedNs = 0;  // host clock when read
    // Device and inode of the directories from the root down to this one,
    // for the link-loop test; filled on first need.
    mutable bool chainReady = false;
    mutable std::vector<std::pair<uint64_t, uint64_t>> chain;

    const Entry* find(std::string_view dosName) const;
};
// Gives the entries of one directory (host and type set) their DOS names
// and sorts them by DOS name. Exposed for tests.
void assignDosNames(std::vector<Entry>& entries);
// The listing of the directory rel below a drive root (cached); nullptr
// when it cannot be read or lies outside the root. A caller that holds the
// root and the directory open (O_RDONLY) passes them, saving a path walk.
std::shared_ptr<const Listing> listDir(const std::string& root, const std::string& rel,
                                       const HeldFd& rootFd = HeldFd(), const HeldFd& dirFd = HeldFd(),
                                       const struct stat* dirSt = nullptr);
// Whether a listing still stands for the folder st is the state of.
bool listingCurrent(const Listing& l, const struct stat& st);
// Whether listDir may answer from its cache (it still checks the folder).
bool listingCached(const std::string& root, const std::string& rel);
// Host names the DOS layer keeps for itself (a file being replaced):
// never listed.
constexpr char TEMP_PREFIX[] = ".pellavon~";
bool isTempName(std::string_view hostName);
// Both kinds, temporaries and the marks of overlay.cpp: never listed.
bool isHiddenName(std::string_view hostName);

struct EntryInfo {
    uint8_t attr = 0;
    uint64_t size = 0;
    uint16_t date = 0, time = 0;
    bool isDir = false;
    uint64_t dev = 0, ino = 0;   // host identity (of a link's target)
};
// What DOS shows of an entry; false when it is left out (not a file or a
// directory, a link that is dangling or leads out of the drive, or a link
// to a directory at or above itself).
// entrySt, when given, gets the entry as the directory holds it.
bool entryInfo(const Listing& l, const Entry& e, EntryInfo& info, struct stat* entrySt = nullptr);
// What DOS shows of rel below a drive root (links followed below it).
bool infoBeneath(int rootFd, const std::string& rel, EntryInfo& info, std::string_view name);
bool infoFromStat(const struct stat& st, EntryInfo& info, std::string_view name);

// --- Path resolution ---
// Every host call on what a DOS path names goes through root and parent
// (descriptors opened below the drive root), never through host paths, so
// nothing outside the drive is reached however links lie.
struct Resolved {
    uint8_t drive = 0;
    std::string full;          // the full DOS path
    std::string canon;         // the same with the DOS names as found
    std::string parentDir;     // host directory that holds the last component
    std::string host;          // host path of the last component (existing, or to create)
    std::string parentRel;     // parentDir relative to the drive root
    std::string rel;           // the last component relative to the drive root
    std::string hostName;      // host name of the last component (existing, or to create)
    HeldFd root;               // the drive root
    HeldFd parent;             // parentDir (O_RDONLY directory)
    struct stat parentSt {};   // parentDir as the walk found it
    struct stat upSt {};       // the folder above parentDir (when it is not the root)
    std::string lastDos;       // last component as DOS names it ("" for a root)
    bool exists = false;
    bool isRoot = false;
    EntryInfo info;            // when exists
    // The entry is in the layer under the disk only (overlay.cpp): read
    // there below lowerRoot, copied up before anything changes it.
    bool lower = false;
    HeldFd lowerRoot;          // that layer's root, when the drive has one
    std::string lowerRel;      // the entry below lowerRoot, when lower
};
// DOS path to host: 0, or ERR_PATH_NOT_FOUND when a directory on the way
// is missing, ERR_INVALID_DRIVE for an unmapped drive. A missing last
// component is not an error (exists is false).
uint16_t resolve(const char* path, Resolved& r);

// --- Writing new files (files.cpp) ---
// The name a file being written takes until it replaces its own.
std::string tempNameFor(const std::string& hostName);
// Removes the temporaries killed writers left in a folder (once a run).
void sweepStaleTemps(int dirFd, const std::string& hostDir);
// A new temporary under name in dirFd, locked against the sweep of any
// other process before anyone may take it for abandoned; -1 with errno.
int createTemp(int dirFd, const std::string& name);

// --- The layer under a disk (overlay.cpp, pc/dos/layers.h) ---
// Gives the disk its own copy of the file r names when only the layer
// under it holds it (nothing to do otherwise): written under a temporary
// name, flushed and linked into place (never over another's copy-up), so
// a kill leaves the layer's file showing or the whole copy, never a part.
// r then names the disk's file.
uint16_t copyUp(Resolved& r);
// Where the disk's folder dirFd lies below the disk's root rootFd as the
// host has it, whatever links a walk took to it: the same place in the
// layer under is that folder's layer. fallback when the host cannot say.
std::string placeBelow(int rootFd, int dirFd, const std::string& fallback);
// After a copy-up of the layer's file dev/ino on a drive: the handles
// that read it read on from the copy (files.cpp).
void movedUp(uint8_t drive, dev_t dev, ino_t ino);
// The same for every file below the folder r names, each of its folders
// then marked to read nothing more from the layer (before it moves).
uint16_t copyUpTree(const Resolved& r);
// Marks r's name gone on the disk when the layer under holds an entry of
// that name (before or after the disk's own goes).
uint16_t hideLower(const Resolved& r);
// Marks the folder r names (just made) to read nothing from the layer
// under, when the layer holds something of its name.
uint16_t hideLowerFolder(const Resolved& r);
// Before the folder r names is removed: ERR_ACCESS_DENIED when it holds
// anything DOS sees or anything but the layer's marks; else the marks go.
uint16_t clearLayerMarks(const Resolved& r);

// Tests: called at the named steps of file creation, writing and
// replacement; a non-zero result is taken as the errno of that step.
using FaultHook = int (*)(const char* step);
void setFaultHook(FaultHook hook);
int fault(const char* step);

// Forget the folders resolve keeps open from its last walk (the tree was
// changed through the layer).
void forgetWalks();

// A host errno as the DOS error closest to it.
uint16_t hostError(int e, uint16_t otherwise);

// --- Devices ---
enum class Device { None, Printer, Nul };
Device deviceName(std::string_view fullPath);

// --- Space on preset disks ---
uint32_t clusterBytes(const Drive& d);
uint64_t clustersFor(uint64_t bytes, uint32_t cluster);
// Clusters in use on the disk in a preset drive (counted on first need).
uint64_t usedClusters(uint8_t drive);
void addUsedClusters(uint8_t drive, int64_t delta);

// --- Handles ---
void closeDriveHandles(uint8_t drive);
void closeAllHandles();
void closeAllSearches();
// Ends the searches in a disk that leaves its drive.
void closeSearchesOn(const std::string& root);

}  // namespace pc::dos::detail
