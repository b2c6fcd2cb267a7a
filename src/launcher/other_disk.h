// A GO1.BAT program on another disk of drive A's set. The shell asks for a
// disk swap only on 360 KB drives; on a set of larger disks (720 KB, say)
// a program that lies on disk 2 would get "Bad command or file name" from
// disk 1. The launcher looks for it on the other disks, puts the one that
// holds it in (with the notice Ctrl+F4 shows), runs it there and puts the
// first disk back before the shell starts again (docs/quirks.md).
#pragma once
#include <string>
#include <vector>

#include "launcher/batch.h"

namespace launcher {

// Drive A's disk set, as the hotkey swaps it.
struct DiskSet {
    virtual ~DiskSet() = default;
    virtual int count() = 0;     // disks in the set
    virtual int inDrive() = 0;   // 0-based
    // Puts the next disk in (wrapping), with the drive back at its root.
    virtual void next() = 0;
    // Tells the person which disk is in now.
    virtual void tell() = 0;
};

// The virtual PC's drive A.
DiskSet& pcDriveA();

// The host the batch interpreter sees: the chain's own, but a program
// file that is not on the disk in drive A is looked for on the other
// disks of the set, and the first that holds it stays in.
class OtherDiskLookup : public BatchHost {
public:
    OtherDiskLookup(BatchHost& host, DiskSet* disks) : host_(host), disks_(disks) {}

    // Puts back the disk that was in before a lookup swapped (with its
    // current directory); nothing when none did.
    void putBack();

    bool fileExists(const std::string& dosPath) override;

    void write(std::string_view text) override { host_.write(text); }
    uint16_t waitKey() override { return host_.waitKey(); }
    void clearScreen() override { host_.clearScreen(); }
    char currentDrive() override { return host_.currentDrive(); }
    bool setDrive(char letter) override { return host_.setDrive(letter); }
    std::string currentDirectory(char letter) override { return host_.currentDirectory(letter); }
    bool changeDirectory(const std::string& path) override { return host_.changeDirectory(path); }
    std::string fullPath(const std::string& path) override { return host_.fullPath(path); }
    bool readAt(const std::string& dosPath, uint64_t offset, char* buf, uint32_t n, uint32_t& got) override {
        return host_.readAt(dosPath, offset, buf, n, got);
    }
    RunResult run(const std::string& dosPath, const std::vector<std::string>& args) override {
        return host_.run(dosPath, args);
    }
    bool quitRequested() override { return host_.quitRequested(); }
    bool lastRunTookInput() override { return host_.lastRunTookInput(); }

private:
    // The next disk in, the drive's directory kept where that disk has it.
    void nextDisk(const std::string& dir);

    BatchHost& host_;
    DiskSet* disks_;
    int firstDisk_ = -1;        // the disk that was in before the first swap; -1: none
    std::string firstDir_;      // drive A's directory then
};

}  // namespace launcher
