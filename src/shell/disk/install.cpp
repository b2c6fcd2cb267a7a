#include "shell/disk/install.h"

#include <string>

#include "pc/dos.h"
#include "shell/disk/clean_path.h"

namespace qrx::disk {

namespace dos = pc::dos;
using screen::KeyCode;

namespace {

// Paths compared as directories: "A:\ISSUE" and "A:\ISSUE\" are one place.
std::string asDirectory(std::string p) {
    if (p.empty() || p.back() != '\\') p += '\\';
    return p;
}

std::string currentDirectory() {
    std::string dir;
    dos::currentDir(0, dir);
    std::string full(1, char('A' + dos::currentDrive()));
    full += ":\\";
    full += dir;
    return asDirectory(full);
}

// Changes drive and directory together, the way the shell means "go there".
uint16_t goTo(const std::string& dir) {
    if (dir.size() < 2 || dir[1] != ':') return dos::ERR_PATH_NOT_FOUND;
    const uint8_t drive = uint8_t((dir[0] & ~0x20) - 'A');
    if (uint16_t e = dos::setCurrentDrive(drive)) return e;
    std::string path = dir;
    if (path.size() > 3 && path.back() == '\\') path.pop_back();
    return dos::changeDir(path.c_str());
}

std::string_view withoutFinalBackslash(std::string_view p) {
    if (p.size() > 3 && p.back() == '\\') p.remove_suffix(1);
    return p;
}

const char* failureText(CopyFailure f) {
    switch (f) {
        case CopyFailure::NoMemory: return "There is not enough memory to copy.";
        case CopyFailure::SameFile: return "A file cannot be copied onto itself.";
        case CopyFailure::OpenSource:
        case CopyFailure::ReadSource: return "The file could not be read.";
        case CopyFailure::CreateDest: return "The destination file could not be made.";
        case CopyFailure::DiskFull: return "The destination disk is full.";
        case CopyFailure::WriteDest:
        case CopyFailure::CloseDest: return "The destination file could not be written.";
        case CopyFailure::None: break;
    }
    return "";
}

struct Dialog {
    const InstallRequest& req;
    InstallScreen& ui;
    bool install = false;
    std::string spec;
    int lastLine() const { return ui.mouse() ? 10 : 8; }
    int statusLine() const { return ui.mouse() ? 8 : 7; }

    // Says in the message rows what went wrong and waits for the reader to
    // have read it; the caller then takes the dialog down.
    void report(std::string_view first, std::string_view second) {
        ui.clearLines(FIRST_MESSAGE_LINE, lastLine());
        ui.writeCentred(FIRST_MESSAGE_LINE, first);
        ui.writeCentred(FIRST_MESSAGE_LINE + 1, second);
        ui.writeCentred(FIRST_MESSAGE_LINE + 2, "Press any key.");
        ui.waitKey();
    }

    bool copyFailed(const CopyOutcome& out) {
        if (out.failure == CopyFailure::None) return false;
        std::string first = "Copying stopped at ";
        first += out.file.view();
        report(first, failureText(out.failure));
        return true;
    }

    // Returns the destination (full, final backslash) or "" when the
    // reader left the dialog.
    std::string askDestination() {
        pc::String255 dest = defaultDestination(install, req.issueNumber, req.issueName.view());
        const uint32_t neededKb =
            install ? uint32_t(req.highestDisk) * INSTALL_SPACE_KB_PER_DISK : COPY_SPACE_KB;
        for (;;) {
            const KeyCode key = ui.editDestination(dest);
            ui.clearLines(FIRST_MESSAGE_LINE, FIRST_MESSAGE_LINE + 2);
            if (key == screen::KEY_ESC) return {};

            if (cleanPath(dest)) {
                ui.writeCentred(7, "There are bad characters in your path name");
                ui.writeCentred(8, "They have been removed.  Please re-enter.");
                continue;
            }
            std::string full;
            const uint16_t expandError = dos::fullPath(dest.c_str(), full);
            full = asDirectory(full);
            // Compared as directories: the same place with or without its
            // final backslash must be refused, or the copy would empty
            // every file it is about to read.
            if (!expandError && full == currentDirectory()) {
                ui.message({"\x12You must enter a directory", "\x12other than the current one!", "\x12"},
                           "\x7f");
                continue;
            }
            dos::DriveInfo info;
            const uint8_t drive = uint8_t((full[0] & ~0x20) - 'A' + 1);
            if (expandError || full.size() < 3 || full[1] != ':' || dos::driveInfo(drive, info)) {
                const KeyCode k = ui.message({"\x12" "Disk Error!!", " ", "\x12There is no disk in the drive or",
                                              "\x12it is write-protected.", "\x12Please correct and", "\x12"},
                                             "\x7f");
                if (k == screen::KEY_ESC) return {};
                continue;
            }
            if (info.freeBytes / 1024 < neededKb) {
                ui.message({"\x12There is not enough destination disk space",
                            "\x12to complete this operation.", "\x12"},
                           "\x7f");
                continue;
            }
            ui.showDestination(full);
            dest = full;
            if (install && full[0] == char('A' + dos::currentDrive())) {
                ui.writeCentred(7, "You cannot install to the same drive");
                ui.writeCentred(8, "Please re-enter.");
                continue;
            }
            // The folder the files come from, reached by another drive, a
            // link or another name: every file would be copied onto itself.
            if (dos::sameEntry(full.c_str(), currentDirectory().c_str())) {
                ui.writeCentred(7, "You cannot copy a directory onto itself");
                ui.writeCentred(8, "Please re-enter.");
                continue;
            }
            dos::FindData f;
            const uint16_t found = dos::findFirst((full + "*.*").c_str(), 0, f);
            dos::findClose(f);
            if (found == dos::ERR_PATH_NOT_FOUND) {
                ui.writeCentred(6, "Destination does not exist.");
                const bool yes = ui.askCreate();
                ui.clearLines(FIRST_MESSAGE_LINE, lastLine());
                if (!yes || !makeDirLevels(full)) continue;
            }
            return full;
        }
    }

    // The restart asked for after an install: the installed STATUS.QRY
    // gets menu position 1, then the shell goes back where it was.
    void offerRestart(const std::string& dest, const std::string& home, InstallResult& result) {
        const std::string_view shown = withoutFinalBackslash(dest);
        if (!ui.askRestart(shown)) return;
        if (goTo(dest)) {
            goTo(home);
            report("Cannot change to the directory", shown.substr(0, DIALOG_WIDTH));
            return;
        }
        ui.writeStatusForRestart();
        if (goTo(home)) {
            report("Cannot change back to the directory", std::string_view(home).substr(0, DIALOG_WIDTH));
        }
        result.restart = true;
        result.installPath = dest;
    }

    void copyDisks(const std::string& dest, const std::string& home, InstallResult& result) {
        CopyBuffer buffer;
        for (int disk = 1;; ) {
            // The disk of the entry whose files are copied, a drop item's
            // own rather than its head's (docs/quirks.md).
            if (!install && req.entryDisk != 1 && ui.askForDisk(req.entryDisk) == screen::KEY_ESC) return;
            ui.clearLines(statusLine(), statusLine() + 1);
            if (copyFailed(copyMatching(spec, dest, disk > 1, buffer, ui))) return;

            if (!install || disk >= req.issueDiskCount) {
                if (req.issueDiskCount > 1) {
                    // The shell runs from disk 1: it must be back before the dialog ends.
                    while (ui.readStatusDisk() != 1) ui.askForDisk(1);
                }
                if (install) offerRestart(dest, home, result);
                return;
            }
            spec = "*.*";
            const KeyCode key = ui.askForDisk(disk * req.mediaClass + 1);
            ++disk;
            if (key == screen::KEY_ESC) return;
        }
    }
};

}  // namespace

pc::String255 defaultDestination(bool install, int16_t issueNumber, std::string_view issueName) {
    if (!install) return {};
    pc::String255 dest("C:\\QRX\\");
    if (issueNumber != 0) {
        dest.append(screen::intToText(issueNumber).view());
        return dest;
    }
    pc::String255 name = screen::upperCopy(issueName);
    cleanPath(name);
    dest.append(name.view().substr(0, 8));
    return dest;
}

InstallResult runInstallOrCopy(const InstallRequest& request, InstallScreen& ui) {
    InstallResult result;
    Dialog d{request, ui, false, {}};
    std::string_view spec = request.fileSpec.view();
    d.install = spec.substr(0, 2) == "0:";
    if (d.install) spec.remove_prefix(2);
    d.spec = std::string(spec);

    const std::string home = currentDirectory();
    ui.openDialog(request.title.view());
    const std::string dest = d.askDestination();
    if (!dest.empty()) d.copyDisks(dest, home, result);
    ui.closeDialog();
    return result;
}

}  // namespace qrx::disk
