// Which file goes on which disk, and writing the disks.
//
// Every disk carries the menu, the contents, its own status file and all
// the texts, because the shell reads articles from whatever disk is in the
// drive. A program goes on the disks of the entries that run or copy it;
// the quit program goes on every disk, since the reader may quit with any
// disk in; a program no entry names goes on disk 1.
#pragma once
#include <string>
#include <vector>

#include "issue_model.h"

namespace mkissue {

enum class Layout {
    OneDisk,      // everything on one disk (a 1.44 MB disk or a hard disk)
    Floppy360,    // one 360 KB disk for each disk number of the menu
};

struct Disk {
    int number = 1;
    std::vector<IssueFile> files;    // in the order they are written
};

// The status file of a disk: the issue's values, this disk's number, a
// fresh start (menu position 0, page 0).
std::string statusFile(const Manifest& m, int diskNumber);

// Lays the issue out; checks that each disk's files fit, leaving room for
// what the shell writes.
std::vector<Disk> planDisks(const Issue& issue, Layout layout, Diagnostics& diag);

// Writes the disks: for OneDisk outDir is the disk; for Floppy360 the
// disks are outDir/DISK1, outDir/DISK2, ... A disk folder that holds files
// is only reused when it holds a STATUS.QRY (an earlier build); its files
// are then replaced.
bool writeDisks(const std::vector<Disk>& disks, Layout layout, const std::string& outDir, Diagnostics& diag);

}  // namespace mkissue
