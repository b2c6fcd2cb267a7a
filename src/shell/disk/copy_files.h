// The file work of install and copy: copying the files a list of masks
// matches into a directory, and creating a directory with the levels it
// is missing. Everything goes through the virtual PC's DOS.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"

namespace qrx::disk {

// The largest copy buffer: 63 KB, so a transfer fits one DOS read.
inline constexpr uint32_t COPY_BUFFER_MAX = 0xFC00;

struct CopyBuffer {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    // The largest free block up to COPY_BUFFER_MAX, in whole kilobytes;
    // size stays 0 when not even one kilobyte can be had.
    CopyBuffer();
    ~CopyBuffer();
    CopyBuffer(const CopyBuffer&) = delete;
    CopyBuffer& operator=(const CopyBuffer&) = delete;
};

// Bytes asked of each read: the whole buffer for a file larger than it,
// otherwise the file's size rounded up to whole kilobytes (at least 1).
uint32_t transferUnit(uint64_t fileSize, uint32_t bufferSize);

enum class CopyFailure : uint8_t {
    None,
    NoMemory,      // no copy buffer
    SameFile,      // source and destination are one file
    OpenSource,
    ReadSource,
    CreateDest,
    WriteDest,
    DiskFull,
    CloseDest,
};

struct CopyOutcome {
    CopyFailure failure = CopyFailure::None;
    uint16_t dosError = 0;
    pc::PString<12> file;     // the file that failed
    int filesCopied = 0;
};

// Told about each file before it is copied (the dialog's status lines).
struct CopyProgress {
    virtual ~CopyProgress() = default;
    virtual void copying(std::string_view name, uint32_t size, std::string_view destDir) = 0;
};

// Copies one file of the current directory into destDir (a full path that
// ends in a backslash), with its size, date and time; progress (may be
// null) hears of it once the source is open. The copy takes the
// destination's name only when it is whole: on a failure an older file of
// that name is as it was. A destination that is the source itself (the
// same host file by any drive, link or name) is refused before anything
// is opened.
CopyOutcome copyFile(std::string_view name, std::string_view destDir, CopyBuffer& buffer,
                     CopyProgress* progress);

// Copies every ordinary file of the current directory that matches one of
// the comma-separated masks of spec, in directory order per mask. With
// skipStatus, STATUS.QRY is left out (only disk 1's is wanted). Stops at
// the first failure; what was copied before it stays.
CopyOutcome copyMatching(std::string_view spec, std::string_view destDir, bool skipStatus,
                         CopyBuffer& buffer, CopyProgress& progress);

// Creates dir (a full path, a final backslash allowed). When that fails,
// the missing levels are created one by one from the deepest that can be.
// True when the directory stands at the end.
bool makeDirLevels(std::string_view dir);

}  // namespace qrx::disk
