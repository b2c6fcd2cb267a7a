// Install and copy: one dialog that asks for a destination, checks it and
// copies either every disk of the issue (install) or an entry's program
// files (copy). The dialog's logic is written once against InstallScreen;
// install_screen.cpp fills it with the shell's message boxes, tests with
// a script.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "pc/pstring.h"
#include "shell/disk/copy_files.h"
#include "shell/screen/helpers.h"

namespace qrx::disk {

// The leading "0:" of the file masks asks for an install.
inline constexpr std::string_view INSTALL_SPEC = "0:*.*";
// KB the destination must have free.
inline constexpr uint32_t COPY_SPACE_KB = 180;
inline constexpr uint32_t INSTALL_SPACE_KB_PER_DISK = 354;
// Dialog lines (1-based, as the box counts them).
inline constexpr int FIELD_LINE = 5;
inline constexpr int FIRST_MESSAGE_LINE = 6;
inline constexpr int DIALOG_WIDTH = 50;

using Lines = std::initializer_list<std::string_view>;

// What the dialog asks of the screen and of the status file.
struct InstallScreen : CopyProgress {
    virtual bool mouse() = 0;
    // The dialog box with the title in its first line; it stays up.
    virtual void openDialog(std::string_view title) = 0;
    // Edits path in the field of line 5; Enter or ESC.
    virtual screen::KeyCode editDestination(pc::String255& path) = 0;
    virtual void clearLines(int from, int to) = 0;
    virtual void writeCentred(int line, std::string_view text) = 0;
    // The field of line 5 filled in the field colour, path written in it.
    virtual void showDestination(std::string_view path) = 0;
    // A message box in the standard style; the key that ended it.
    virtual screen::KeyCode message(Lines lines, std::string_view answers) = 0;
    // "Do you wish to create it?" on the dialog's lines 7 and 8: Y or N.
    virtual bool askCreate() = 0;
    // The completion box; true for Y (restart from the installed copy).
    virtual bool askRestart(std::string_view destination) = 0;
    virtual void waitKey() = 0;
    virtual void closeDialog() = 0;
    // Disks and the status file.
    virtual screen::KeyCode askForDisk(int diskNumber) = 0;
    virtual int readStatusDisk() = 0;
    // STATUS.QRY of the current directory rewritten with menu position 1.
    virtual bool writeStatusForRestart() = 0;
};

struct InstallRequest {
    pc::String255 title;
    pc::String255 fileSpec;       // INSTALL_SPEC, or an entry's fileList
    int16_t issueNumber = 0;
    pc::PString<51> issueName;
    int16_t highestDisk = 1;
    int16_t mediaClass = 0;
    int16_t issueDiskCount = 1;
    int16_t entryDisk = 1;        // copy: the 360 KB disk that holds the entry
};

struct InstallResult {
    bool restart = false;
    pc::PString<65> installPath;  // drive first, as C:\QRX\12
};

// The field's starting text: C:\QRX\<number>, C:\QRX\<name> for an issue
// without a number, empty for a copy.
pc::String255 defaultDestination(bool install, int16_t issueNumber, std::string_view issueName);

// The dialog from its first line to its removal. The shell goes on after
// it whatever happened; a copy that failed says so before the box goes.
InstallResult runInstallOrCopy(const InstallRequest& request, InstallScreen& ui);

}  // namespace qrx::disk
