// The install and copy dialog in the shell's message boxes, and the entry
// point the main menu and the pager call.
#include <string>

#include "pc/pc.h"

#include "shell/issue/entry_table.h"
#include "shell/disk/disk_ops.h"
#include "shell/disk/install.h"
#include "shell/disk/status.h"
#include "shell/ui/box.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"

namespace qrx::disk {

namespace rd = qrx::ui;

namespace {

struct BoxInstallScreen : InstallScreen {
    bool withMouse = screen::mouseInUse();

    int statusLine() const { return withMouse ? 8 : 7; }

    bool mouse() override { return withMouse; }

    void openDialog(std::string_view title) override {
        pc::String255 first("\x12We're about to copy ");
        first.append(title);
        first.truncate(50);
        const std::string field(50, rd::screenOps->fieldBlank);
        rd::MessageLine lines[10];
        int n = 0;
        lines[n++] = first.view();
        lines[n++] = "\x12to another disk.";
        lines[n++] = " ";
        lines[n++] = "Enter the destination disk and path:";
        lines[n++] = field;
        for (int i = 0; i < (withMouse ? 5 : 3); ++i) lines[n++] = " ";
        rd::showMessage(rd::STANDARD_STYLE, lines, n, rd::ANSWER_NONE);
        rd::showScreen();
    }

    screen::KeyCode editDestination(pc::String255& path) override {
        return rd::lineEntry(rd::boxLeftMargin(), rd::boxLineRow(FIELD_LINE), rd::textAttrs.entryField,
                             path, rd::screenOps->boxTextWidth());
    }

    void clearLines(int from, int to) override {
        rd::clearBoxLines(from, to);
        rd::showScreen();
    }

    void writeCentred(int line, std::string_view text) override {
        rd::writeBoxLineCentred(line, text);
        rd::showScreen();
    }

    void showDestination(std::string_view path) override {
        rd::highlightBoxLines(FIELD_LINE, FIELD_LINE);
        rd::writeBoxText(rd::boxLeftMargin(), rd::boxLineRow(FIELD_LINE), path.substr(0, DIALOG_WIDTH));
        rd::showScreen();
    }

    screen::KeyCode message(Lines lines, std::string_view answers) override {
        const screen::KeyCode key = rd::showMessage(rd::STANDARD_STYLE, lines, answers);
        rd::showScreen();
        return key;
    }

    bool askCreate() override {
        if (withMouse) {
            rd::writeBoxLineCentred(7, "Do you wish to create it?");
            rd::drawBoxButtons(8, "\x11Yes", "\x11No");
        } else {
            rd::writeBoxLineCentred(7, "Do you wish to create it? (Y/N)");
        }
        rd::showScreen();
        const screen::KeyCode key = rd::waitAnswer(rd::ANSWER_YN);
        screen::clickModes.boxButtonCount = 0;
        return screen::keyChar(key) == 'Y';
    }

    bool askRestart(std::string_view destination) override {
        pc::String255 path("\x12");
        path.append(destination);
        const screen::KeyCode key = rd::showMessage(
            rd::COMPLETION_STYLE,
            {"\x12Installation Complete.", " ", "\x12Would you like to automatically restart QRX from",
             path.view(), "\x12"},
            rd::ANSWER_YN);
        rd::showScreen();
        return screen::keyChar(key) == 'Y';
    }

    void waitKey() override { screen::waitInput(); }

    void closeDialog() override {
        screen::clickModes.boxButtonCount = 0;
        rd::restoreUnder();
        rd::showScreen();
    }

    screen::KeyCode askForDisk(int diskNumber) override {
        const screen::KeyCode key = disk::askForDisk(diskNumber);
        rd::showScreen();
        return key;
    }

    int readStatusDisk() override { return disk::readStatusDisk(); }

    bool writeStatusForRestart() override {
        const int16_t saved = status.menuPos;
        status.menuPos = 1;
        const bool ok = writeStatus();
        status.menuPos = saved;
        return ok;
    }

    void copying(std::string_view name, uint32_t size, std::string_view destDir) override {
        pc::String255 text("Copying ");
        text.append(name);
        text.append(" ... ");
        text.append(screen::longToText(int32_t(size)).view());
        text.append(" bytes --> ");
        rd::clearBoxLines(statusLine(), statusLine() + 1);
        rd::writeBoxLineCentred(statusLine(), text.view());
        rd::writeBoxLineCentred(statusLine() + 1, destDir.substr(0, DIALOG_WIDTH));
        rd::showScreen();
        pc::pump();   // a copy never waits: let the front-end show the line
    }
};

}  // namespace

InstallResult installOrCopy(const char* title, const char* fileSpec, int entry) {
    InstallRequest req;
    req.title = title ? title : "";
    req.fileSpec = fileSpec ? fileSpec : "";
    req.issueNumber = status.issueNumber;
    req.issueName = status.issueName;
    req.highestDisk = issue::current.highestDisk;
    req.mediaClass = issue::current.mediaClass;
    req.issueDiskCount = issue::current.issueDiskCount;
    // The files lie on the disk of the article on the screen; in a drop
    // menu that is not the department head under the menu pointer.
    req.entryDisk = entry >= 0 && entry <= issue::ENTRY_MAX ? issue::current.entryTable[entry].diskNumber : 1;

    BoxInstallScreen ui;
    return runInstallOrCopy(req, ui);
}

}  // namespace qrx::disk
