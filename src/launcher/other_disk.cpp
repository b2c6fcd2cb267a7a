/*
 * Finds a program that lies on another disk of the issue by turning through the disks in drive A
 * until one has it. A successful search leaves that disk in and remembers where the first one
 * began, so that putBack can return there; a failed one goes the whole way round.
 */
#include "launcher/other_disk.h"

#include "pc/dos.h"
#include "pc/front/notice.h"
#include "pc/pc.h"

namespace launcher {

namespace {

struct PcDriveA : DiskSet {
    int count() override { return pc::dos::diskCount(0); }
    int inDrive() override { return pc::dos::diskIndex(0); }
    void next() override { pc::dos::swapDisk(0); }
    void tell() override { pc::notice::diskInDriveA(pc::machine()); }
};

// Extensions match in upper case only. A backslash after the last dot means the dot belongs to a
// folder, as in A:\X.EXE\README.
bool isProgramFile(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('\\', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    return ext == "COM" || ext == "EXE" || ext == "BAT";
}

}  // namespace

DiskSet& pcDriveA() {
    static PcDriveA drive;
    return drive;
}

void OtherDiskLookup::nextDisk(const std::string& dir) {
    disks_->next();
    // A swap puts the drive at its root; the same directory on the disk
    // now in, when it has one.
    if (host_.currentDirectory('A') != dir) host_.changeDirectory(dir);
}

bool OtherDiskLookup::fileExists(const std::string& dosPath) {
    if (host_.fileExists(dosPath)) return true;
    if (!disks_ || disks_->count() <= 1 || dosPath.rfind("A:\\", 0) != 0 || !isProgramFile(dosPath)) return false;
    std::string dir = host_.currentDirectory('A');
    int start = disks_->inDrive();
    // With three disks, starting at 1, this tries 2 and 0.
    for (int tried = 1; tried < disks_->count(); ++tried) {
        nextDisk(dir);
        if (host_.fileExists(dosPath)) {
            // A later find before putBack keeps the first starting point.
            if (firstDisk_ < 0) {
                firstDisk_ = start;
                firstDir_ = dir;
            }
            disks_->tell();
            return true;
        }
    }
    nextDisk(dir);   // round to the disk it started from
    return false;
}

void OtherDiskLookup::putBack() {
    if (firstDisk_ < 0 || !disks_) return;
    // The count bounds the turning if the disk never comes up.
    for (int n = 0; n < disks_->count() && disks_->inDrive() != firstDisk_; ++n) nextDisk(firstDir_);
    firstDisk_ = -1;
    disks_->tell();
}

}  // namespace launcher
