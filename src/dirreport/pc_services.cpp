#include "dirreport/pc_services.h"

#include <string>

#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/speaker.h"

namespace dirreport {

namespace {

// The screen's size as the BIOS data area gives it (segment 40h).
constexpr uint16_t BDA_COLUMNS = 0x4A;
constexpr uint16_t BDA_ROWS_MINUS_1 = 0x84;

void (*writeFailed)() = nullptr;

bool consoleWrite(void*, std::string_view bytes) {
    if (pc::console::write(bytes)) return true;
    if (writeFailed) writeFailed();
    return false;
}

void placeCursor(void*, uint8_t row, uint8_t col) {
    pc::bios::setCursorPos(pc::bios::activePage(), row, col);
}

uint16_t waitKey(void*) { return pc::bios::keyRead(); }

bool fullPath(void*, const char* path, std::string& full) {
    return pc::dos::fullPath(path, full) == pc::dos::ERR_NONE;
}

bool isDirectory(void*, const char* path) {
    uint8_t attr = 0;
    return pc::dos::fileAttributes(path, attr) == pc::dos::ERR_NONE && (attr & pc::dos::ATTR_DIRECTORY);
}

uint16_t findFirst(void*, const char* pattern, uint8_t attr, pc::dos::FindData& f) {
    return pc::dos::findFirst(pattern, attr, f);
}
uint16_t findNext(void*, pc::dos::FindData& f) { return pc::dos::findNext(f); }
void findClose(void*, pc::dos::FindData& f) { pc::dos::findClose(f); }
bool openFolder(void*, const char* dirPath, pc::dos::Folder& dir) {
    return pc::dos::openFolder(dirPath, dir) == pc::dos::ERR_NONE;
}
bool openSubfolder(void*, const pc::dos::Folder& parent, const char* name, pc::dos::Folder& dir) {
    return pc::dos::openSubfolder(parent, name, dir) == pc::dos::ERR_NONE;
}
uint16_t findFirstIn(void*, const pc::dos::Folder& dir, const char* pattern, uint8_t attr, pc::dos::FindData& f) {
    return pc::dos::findFirstIn(dir, pattern, attr, f);
}
void closeFolder(void*, pc::dos::Folder& dir) { pc::dos::closeFolder(dir); }

void speakerOff(void*) { pc::speaker::noSound(); }

void warn(void*, std::string_view line) { pcWarn(line); }

bool clusterSizeOf(void*, uint8_t drive, uint32_t& bytes) {
    pc::dos::DriveInfo info;
    if (pc::dos::driveInfo(drive, info) != pc::dos::ERR_NONE) return false;
    bytes = uint32_t(info.bytesPerSector) * info.sectorsPerCluster;
    return true;
}

bool driveFiguresOf(void*, uint8_t drive, DriveFigures& figures) {
    pc::dos::DriveInfo info;
    if (pc::dos::driveInfo(drive, info) != pc::dos::ERR_NONE) return false;
    figures.size = info.totalBytes;
    figures.free = info.freeBytes;
    return true;
}

}  // namespace

void pcWarn(std::string_view line) {
    std::string text(line);
    text += "\n";
    uint32_t written = 0;
    pc::dos::write(2, text.data(), uint32_t(text.size()), written);
}

Services pcServices(void (*onWriteFailure)()) {
    writeFailed = onWriteFailure;
    Services s;
    s.output.write = consoleWrite;
    s.output.placeCursor = placeCursor;
    s.output.waitKey = waitKey;
    s.paths.fullPath = fullPath;
    s.paths.isDirectory = isDirectory;
    s.dirs.findFirst = findFirst;
    s.dirs.findNext = findNext;
    s.dirs.findClose = findClose;
    s.dirs.openFolder = openFolder;
    s.dirs.openSubfolder = openSubfolder;
    s.dirs.findFirstIn = findFirstIn;
    s.dirs.closeFolder = closeFolder;
    s.speakerOff = speakerOff;
    s.warn = warn;
    s.columnsByte = pc::bios::bdaByte(BDA_COLUMNS);
    s.rowsMinusOneByte = pc::bios::bdaByte(BDA_ROWS_MINUS_1);
    s.clusterSizeOf = clusterSizeOf;
    s.driveFiguresOf = driveFiguresOf;
    return s;
}

}  // namespace dirreport
