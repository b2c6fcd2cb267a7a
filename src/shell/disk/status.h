// STATUS.QRY: which issue and disk this is and where the reader was, the
// test that the disk can be written, and the prompt for another disk.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "formats/status_file.h"
#include "pc/dos.h"
#include "pc/pstring.h"
#include "shell/screen/helpers.h"

namespace qrx::disk {

using formats::STATUS_FILE;
using formats::STATUS_HEADER;
using formats::WRITE_TEST_FILE;

struct StatusValues {
    pc::PString<51> statusText;
    int16_t issueNumber = 0;
    pc::PString<51> issueName;
    int16_t thisDisk = 0;
    int16_t menuPos = 0;
    int16_t articlePage = 0;
    pc::PString<31> issueDate;
    // DOS error of the last status-file (or atomic replace) operation that
    // failed, 0 when the last one went through.
    uint16_t lastIoError = 0;
};
extern StatusValues status;
// Back to the start values.
void initStatus();

// Decimal integer of a status line. Text that is not a number (or does not
// fit 16 bits) reads as 0.
int16_t parseStatusNumber(std::string_view line);

// Creates the empty write-test file in the current directory; true when
// that went without an error.
bool testWritable();
// The "Disk Error!!" box, answered by any key.
void showDiskError();
// Repeats the "Disk Error!!" box until the write test passes.
void waitWritable();
// True when STATUS.QRY is here with the right first line; fills `status`.
bool readStatus();
// Disk number on line 5 of STATUS.QRY here; 0 for none or a foreign file;
// minus the DOS error when it is there but cannot be opened.
int readStatusDisk();
// Rewrites STATUS.QRY from `status`, only if one is already here. The new
// file is written beside it and renamed over it, so the old one stands
// until the new one is complete. True when written.
bool writeStatus();
// The prompt for 360 KB disk number n (mapped to the current media): 0 when
// the disk is already in; otherwise the key that ended the last prompt
// (ESC when the reader gave up).
screen::KeyCode askForDisk(int diskNumber);
// Which disk of the current media holds 360 KB disk n: the menu reader's
// diskOnMedia unless another mapping is set (tests).
using DiskMapper = int (*)(int diskNumber);
void setDiskMapper(DiskMapper mapper);

// "QRX <number> <date>" or "QRX <name>" (print header); "QRX Issue <number>"
// or "QRX <name>" (install).
pc::String255 shortLabel();
pc::String255 installLabel();

// Replaces name with lines (each ended by CR LF) through the DOS layer's
// whole-file replacement: a crash or a failure leaves the old file or the
// new one, and a read-only file is not written. Returns 0 or the DOS error.
// STATUS.QRY and GO1.BAT are both written as the shell hands over to a
// program, so neither waits for the disk: STATUS.QRY (only the reader's
// place) has its content flushed before its name, behind the shell's back
// in a chain (Flush::Behind), so a crash of the system leaves the old or
// the new, whole; GO1.BAT, read back at once and removed by the launcher
// (which also clears one left behind), is not flushed at all.
uint16_t replaceFileAtomically(const char* name, const std::string_view* lines, int count,
                               pc::dos::Flush flush = pc::dos::Flush::Whole);
uint16_t replaceFileAtomically(const char* name, std::initializer_list<std::string_view> lines,
                               pc::dos::Flush flush = pc::dos::Flush::Whole);

}  // namespace qrx::disk
