// Where the issue lies on the host and how it becomes drive A: one disk
// folder or a set of disk folders, the kind of disk they stand for, and a
// per-user working copy for an issue that cannot be written (the shell
// writes its status file and GO1.BAT on the issue disk).
#pragma once
#include <string>
#include <vector>

namespace launcher {

struct IssuePlace {
    std::vector<std::string> disks;   // host folders, disk 1 first
    std::string media;                // "360k" ... "1.44m", or "hd" for no floppy preset
    std::string copiedFrom;           // set when disks are a working copy of this folder
    // The layer under each disk of a layered working copy (its disk of the
    // issue, read where the copy has nothing of its own), or empty.
    std::vector<std::string> lowers;
    // What the reader is told on standard error: a disk folder that is
    // none of the issue's, what a working copy could not read.
    std::vector<std::string> notes;
};

// The per-user data folder: $XDG_DATA_HOME/pellavon, else ~/.local/share/pellavon.
std::string userDataDir();

// Finds the disks of an issue folder: a folder holding STATUS.QRY is one
// disk, a folder of DISK1, DISK2, ... folders is a set. False with a
// message when it is neither.
bool findDisks(const std::string& dir, IssuePlace& place, std::string& error);

// The smallest floppy that holds the largest disk, with room for what the
// shell writes: 1.44m or hd for a single disk (its entries may name
// several 360 KB disks), 360k and up for a set.
std::string chooseMedia(const IssuePlace& place);

// True when the shell can write on every disk (folder, STATUS.QRY and the
// write test's file).
bool writable(const IssuePlace& place);
// True when the folders can be named in PELLAVON_DRIVES (no ; | , in them).
bool nameable(const IssuePlace& place);

// Copies the disks into workRoot/<name>, keeping the status files of an
// earlier copy so the reader comes back to the same place, and what the
// programs wrote there that the issue does not have; the copy's disks
// replace place.disks. A layered copy holds only the folders at first and
// reads the issue's files through (place.lowers, pc/dos/layers.h) until a
// program changes one; a whole copy copies every file (for an issue whose
// folder cannot be named in PELLAVON_DRIVES). False with a message on failure.
enum class CopyKind { Layered, Whole };
bool makeWorkingCopy(IssuePlace& place, const std::string& workRoot, std::string& error,
                     CopyKind kind = CopyKind::Layered);

// PELLAVON_DRIVES for drive A on the issue and drive C on cDir.
std::string drivesSetting(const IssuePlace& place, const std::string& cDir);

}  // namespace launcher
