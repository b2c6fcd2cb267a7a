// DOS services (INT 21h) over host directories: drives, the current drive
// and directory, 8.3 names with stable aliases for host names that are not
// valid upper-case 8.3 names, find first / find next, file handles, text
// files, directories, free space and the allocation unit, volume labels,
// and the printer device LPT1/PRN.
//
// Drives come from PELLAVON_DRIVES ("A=/dir1|/dir2,media=360k,label=X;C=/d"),
// the start directory from PELLAVON_CWD. Without PELLAVON_DRIVES drive C is
// the host root and the current directory the host's. "lower=/l1|/l2" puts
// a folder under each disk that is read where the disk has no entry of its
// own and never written: a change copies the file up onto the disk first
// (pc/dos/layers.h).
//
// A drive is its folder and nothing else: every call resolves its path
// below the drive's root, following links only while they stay inside, so
// a link that leads out (or dangles) is not there for DOS, is not listed,
// and is never written through.
//
// Paths and names are code page 437 bytes. DOS kept paths to 127 bytes;
// longer ones are accepted here, since host trees go deeper than DOS did.
// Functions return a DOS error code (0 = success) unless they say otherwise.
#pragma once
#include <cstdint>
#include <string>

#include "pc/pstring.h"

namespace pc::dos {

enum : uint16_t {
    ERR_NONE = 0,
    ERR_INVALID_FUNCTION = 1,
    ERR_FILE_NOT_FOUND = 2,
    ERR_PATH_NOT_FOUND = 3,
    ERR_TOO_MANY_OPEN_FILES = 4,
    ERR_ACCESS_DENIED = 5,
    ERR_INVALID_HANDLE = 6,
    ERR_INSUFFICIENT_MEMORY = 8,
    ERR_INVALID_ACCESS = 12,
    ERR_INVALID_DRIVE = 15,
    ERR_REMOVE_CURRENT_DIR = 16,
    ERR_NOT_SAME_DEVICE = 17,
    ERR_NO_MORE_FILES = 18,
    ERR_WRITE_PROTECT = 19,
    ERR_NOT_READY = 21,
    ERR_WRITE_FAULT = 29,
    ERR_READ_FAULT = 30,
    ERR_DISK_FULL = 39,          // a write that did not fit (count written < asked)
    ERR_FILE_EXISTS = 80,
};

enum : uint8_t {
    ATTR_READONLY = 0x01,
    ATTR_HIDDEN = 0x02,
    ATTR_SYSTEM = 0x04,
    ATTR_VOLUME = 0x08,
    ATTR_DIRECTORY = 0x10,
    ATTR_ARCHIVE = 0x20,
    ATTR_ALL = 0x3F,
};

// --- Drives and directories (drive numbers: 0 = A, 1 = B, ...) ---
uint8_t currentDrive();
uint16_t setCurrentDrive(uint8_t drive);   // ERR_INVALID_DRIVE for an unmapped drive
bool driveExists(uint8_t drive);
// Current directory of a drive without drive letter and leading backslash
// ("" at the root, "QRX\\12" below it), as function 47h gives it.
// drive: 0 = default, 1 = A, ...
uint16_t currentDir(uint8_t drive, std::string& dir);
uint16_t changeDir(const char* path);
uint16_t makeDir(const char* path);
uint16_t removeDir(const char* path);

// Full-path expansion (function 60h): drive letter, colon, backslash path,
// upper case, "." and ".." resolved, never above the drive's root, "/"
// taken as "\\". Wildcards are kept. Works for paths that do not exist.
uint16_t fullPath(const char* path, std::string& full);

// --- Find first / find next (functions 4Eh / 4Fh) ---
// The entries of one directory in a stable order: "." and ".." first (in
// subdirectories), then sorted by DOS name. Normal files (read-only and
// archive included) always match; hidden, system, directory and volume-label
// entries only when attrMask asks for them. Wildcards as DOS has them: ? and
// * in name and extension, "*.*" also matches names without a dot. At a
// drive's root the volume label comes first when attrMask has ATTR_VOLUME;
// ATTR_VOLUME alone finds only the label. A search holds memory for its one
// directory until findNext gives 18, findClose, or findFirst on the same
// FindData.
struct FindData {
    uint8_t attr = 0;
    uint16_t time = 0, date = 0;     // DOS packed, local time
    uint64_t size = 0;               // a directory's size is 0
    char name[13] = {};              // 8.3 name, NUL-terminated
    // Which host file or folder this is (device and inode; 0 for a volume
    // label): a walk tells a folder that two names (links) lead to.
    uint64_t hostDev = 0, hostIno = 0;
    int32_t search = -1;             // internal: the search this entry belongs to
};
// 0; 3 when the directory is missing; 18 when nothing matches a pattern
// with wildcards, 2 when nothing matches a plain name.
uint16_t findFirst(const char* pattern, uint8_t attrMask, FindData& f);
uint16_t findNext(FindData& f);                                            // 0 or 18
// Releases a search that is left before findNext returned 18 (DOS keeps
// nothing; the host does). Safe to call on a finished search.
void findClose(FindData& f);

// --- Folders held open (a tree walk) ---
// A walk down a tree opens each folder from the one above it by one step
// instead of walking its whole path again. A folder is what it was when
// opened: a name swapped for a link afterwards is not followed; links met
// in it are followed only while they stay in the drive, as everywhere.
// At most MAX_FOLDERS are open at once; past that, opening fails (4) and a
// walk goes on by paths.
struct Folder {
    int32_t id = -1;
};
constexpr int MAX_FOLDERS = 256;
// The folder a directory path names ("C:\\QRX\\", "C:", "" for the current
// one). 0; 3 when it is not a folder; 4 when too many are open.
uint16_t openFolder(const char* dirPath, Folder& dir);
// name (an 8.3 name the last search in parent found) opened from parent.
uint16_t openSubfolder(const Folder& parent, const char* name, Folder& dir);
// findFirst with pattern (a name or a wildcard pattern, no path) in dir.
uint16_t findFirstIn(const Folder& dir, const char* pattern, uint8_t attrMask, FindData& f);
void closeFolder(Folder& dir);   // safe on a folder never opened

// --- Files by handle ---
// Handles 0-4 are standard input, output (through the console), error,
// the auxiliary device (a null device here) and the printer; up to 20 user
// handles follow. "NUL" opens the null device.
using Handle = int16_t;
enum : uint8_t { OPEN_READ = 0, OPEN_WRITE = 1, OPEN_READ_WRITE = 2 };
enum : uint8_t { SEEK_FROM_START = 0, SEEK_FROM_CURRENT = 1, SEEK_FROM_END = 2 };
// Truncates an existing file, but only once it is open and known to be a
// file DOS may write (not read-only): a create that fails leaves it whole.
uint16_t create(const char* path, uint8_t attr, Handle& h);
uint16_t open(const char* path, uint8_t mode, Handle& h);     // "LPT1" and "PRN" open the printer
// Reads up to n bytes; got = 0 at the end of the file.
uint16_t read(Handle h, void* buf, uint32_t n, uint32_t& got);
// Writes n bytes; written < n with ERR_DISK_FULL when the disk is full,
// ERR_NOT_READY when the printer cannot take them (also from close, for a
// print command that failed).
// n = 0 sets the end of the file at the current position (function 40h).
uint16_t write(Handle h, const void* buf, uint32_t n, uint32_t& written);
uint16_t seek(Handle h, int64_t offset, uint8_t whence, uint64_t& position);
uint16_t close(Handle h);
// Function 57h: date and time of last change, DOS packed local time.
uint16_t fileTime(Handle h, uint16_t& date, uint16_t& time);
uint16_t setFileTime(Handle h, uint16_t date, uint16_t time);
// Function 44h AL=00h: device information; bit 7 set for a device, and for
// the printer bit 6 clear while it is not ready to take output.
uint16_t deviceInfo(Handle h, uint16_t& info);
// Function 44h AL=01h: for a device, bit 5 sets raw mode (the stream is
// never translated here, so it is only kept); ERR_INVALID_FUNCTION for a file.
uint16_t setDeviceInfo(Handle h, uint16_t info);

// --- Whole-file replacement ---
// A new file that takes path's place only when committed: it is written
// under a name of its own beside path, and commitReplacing renames it over
// path (flushing the file before, and the folder after when durable), so
// path holds the old content or the new, never a part. close() before the
// commit drops the new file. A read-only path is refused (ERR_ACCESS_DENIED)
// as DOS refuses to write it. New files a killed writer left behind in the
// folder are removed by the next write there.
uint16_t createReplacing(const char* path, Handle& h);
uint16_t commitReplacing(Handle h, bool durable);   // closes h whatever the result
// Flushes the folders of the commits that were not durable (the files of a
// copy or an install, flushed one by one, then their folders once at the end).
uint16_t flushWrites();
// What a replace waits for the disk to hold before it returns.
enum class Flush : uint8_t {
    Durable,  // the new content and its name: the new file is there after a crash
    Whole,    // the content before the name: after a crash the old file or the
              // new, whole (the change of name may be lost: one flush, not two)
    None,     // nothing: for a file read back at once and worth nothing after
              // a crash (the rename still keeps it whole while the system runs)
    Behind,   // as Whole, but after the call returns: a short-lived process
              // flushes the new file and then renames it, so the caller does
              // not wait for the disk. Meanwhile open() here, in any process,
              // reads the new file; the host name still shows the old one
              // (settleReplacing(path) waits for the new). Committed at once,
              // as Whole, unless setWritesBehind(true) was called, or where
              // no such process can be started.
};
// Whether Flush::Behind may leave its commit to a process of its own: set
// for a program a host runs, whose chain reads through this layer and
// settles when it ends. A program on its own commits at once: whoever runs
// it next may read the host file as soon as it has ended.
void setWritesBehind(bool allowed);
// The whole of a small file (a state file) replaced that way, durably
// unless asked otherwise. A replace of a path waits for one still being
// committed behind (Flush::Behind) first, so the newer content wins.
uint16_t replaceFile(const char* path, const void* data, uint32_t size, Flush flush = Flush::Durable);
// Returns once no replacement of path is still being written or committed
// behind its writer (by this process or another): the host file then holds
// the newest content. At once when none is.
void settleReplacing(const char* path);
// The same for every file of the host folder hostDir: for a host that
// ends, after programs that may have left commits behind there.
void settleFolder(const std::string& hostDir);

// Whether two paths name one host file or folder (device and inode),
// whatever drives, links or names lead there; false when either is missing.
bool sameEntry(const char* a, const char* b);

uint16_t removeFile(const char* path);
// Also replaces an existing `to` (host rename) unless it is read-only.
uint16_t renameFile(const char* from, const char* to);
uint16_t fileAttributes(const char* path, uint8_t& attr);

// --- Drive figures ---
struct DriveInfo {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
    uint16_t bytesPerSector = 512;
    uint16_t sectorsPerCluster = 0;
    uint32_t totalClusters = 0;
    uint32_t freeClusters = 0;
};
// Functions 36h and 1Ch: drive 0 = default, 1 = A, ... From the host file
// system, or from the drive's media preset (360k, 720k, 1.2m, 1.44m), whose
// free space is the preset size less the cluster-rounded sizes of what the
// disk holds. ERR_INVALID_DRIVE for an unmapped drive, ERR_NOT_READY when
// its host directory is not there (no disk in the drive).
uint16_t driveInfo(uint8_t drive, DriveInfo& info);
// The volume label of a drive (0 = A, 1 = B, ...) from the configuration
// ("" when none).
std::string volumeLabel(uint8_t drive);

// --- Disk sets ---
// Puts the next disk of a drive's set in (wrapping to the first); false
// when the drive holds a single disk. Open files and searches of that drive
// end, and its current directory goes back to the root.
bool swapDisk(uint8_t drive);
// Number of disks in a drive's set and which one is in (0-based).
int diskCount(uint8_t drive);
int diskIndex(uint8_t drive);

// --- Host side, for the launcher and tests only ---
// (Re)loads the configuration from these strings instead of PELLAVON_DRIVES,
// PELLAVON_CWD and PELLAVON_PRINTER (nullptr or "" as if the variable were
// unset). Closes every open file and search. False when the drive list
// holds an item it cannot read (the readable items still apply).
bool configure(const char* drives, const char* cwd, const char* printer = nullptr);
// Whether every item of a drive list (PELLAVON_DRIVES syntax) can be read;
// nothing is applied. nullptr or "" is the default list.
bool drivesReadable(const char* drives);
// The host path a DOS path names (for an existing entry or one to create);
// empty when it lies on no mapped drive. An entry the disk reads from the
// layer under it is named there; layerRoot, when given, gets the root of
// the layer the path lies in (the disk's folder, or the layer's).
std::string hostPath(const char* dosPath, std::string* layerRoot = nullptr);
// The other way: the full DOS path ("C:\\SRC\\LONGNA~1.TXT", the names find
// shows) of an existing host file or folder, wherever links lead to it;
// empty when it is gone, lies on no mapped drive (the innermost drive that
// holds it wins) or is not shown to DOS there.
std::string dosPathOfHost(const char* hostPath);

// --- Text files (DOS text: CR LF, a bare LF too; Ctrl-Z ends the text) ---
struct TextFile {
    Handle handle = -1;
    uint16_t error = 0;      // DOS error of the last operation (kept for the caller)
    bool eof = false;
    uint32_t pos = 0, fill = 0;
    uint8_t buf[4096] = {};
};
uint16_t textOpenRead(TextFile& t, const char* path);
uint16_t textCreate(TextFile& t, const char* path);
// Reads the next line into line, without its line end; a line longer than
// 255 bytes is cut and the rest of it skipped. False at the end of the file
// (line is then empty).
bool textReadLine(TextFile& t, String255& line);
// Writes text followed by CR LF; false on a write error (t.error set).
bool textWriteLine(TextFile& t, std::string_view text);
bool textEof(TextFile& t);
uint16_t textClose(TextFile& t);

}  // namespace pc::dos
