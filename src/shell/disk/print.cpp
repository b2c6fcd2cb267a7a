#include "shell/disk/print.h"

#include "pc/pc.h"
#include "shell/disk/disk_ops.h"
#include "shell/disk/status.h"
#include "shell/ui/box.h"
#include "shell/screen/input.h"

namespace qrx::disk {

namespace dos = pc::dos;
namespace rd = qrx::ui;

PrinterState printer;

void openPrinter() {
    printer = PrinterState{};
    dos::Handle h = -1;
    if (dos::open(PRINTER_DEVICE, dos::OPEN_WRITE, h) != 0) return;
    printer.handle = h;
    // Raw mode (bit 5): no byte of the page may be translated on its way,
    // a form feed or a code byte least of all. Only the low byte of the
    // word may be given back.
    if (dos::deviceInfo(h, printer.deviceWord) == 0) {
        printer.deviceWord = uint16_t((printer.deviceWord & 0xFF) | 0x20);
        dos::setDeviceInfo(h, printer.deviceWord);
    }
}

bool LptPort::write(std::string_view bytes) {
    if (printer.handle < 0) openPrinter();
    if (printer.handle < 0) return false;
    uint32_t written = 0;
    const uint16_t e = dos::write(printer.handle, bytes.data(), uint32_t(bytes.size()), written);
    return e == 0 && written == bytes.size();
}

uint16_t DosArticle::open() {
    close();
    file = dos::TextFile{};
    const uint16_t e = dos::textOpenRead(file, name.c_str());
    isOpen = e == 0;
    lost = false;
    linesRead = 0;
    return e;
}

bool DosArticle::atEnd() {
    // A lost file is not at its end: the next read says so and retries.
    if (!isOpen || lost) return false;
    const bool end = dos::textEof(file);
    if (file.error) {
        lost = true;
        return false;
    }
    return end;
}

uint16_t DosArticle::readLine(pc::String255& line) {
    line.clear();
    if (!isOpen || lost) {
        const uint32_t skip = linesRead;
        if (isOpen) dos::textClose(file);
        isOpen = false;
        file = dos::TextFile{};
        if (uint16_t e = dos::textOpenRead(file, name.c_str())) return e;
        isOpen = true;
        lost = false;
        for (uint32_t i = 0; i < skip; ++i) {
            dos::textReadLine(file, line);
            if (file.error) {
                lost = true;
                return file.error;
            }
        }
        linesRead = skip;
        line.clear();
    }
    dos::textReadLine(file, line);
    if (file.error) {
        lost = true;
        line.clear();
        return file.error;
    }
    ++linesRead;
    return 0;
}

void DosArticle::close() {
    if (isOpen) dos::textClose(file);
    isOpen = false;
}

namespace {

constexpr std::string_view ABORT_PROMPT = "Press ESC to abort";

// The shell's message boxes as the print job's status window.
struct BoxPrintScreen : PrintScreen {
    bool withMouse = screen::mouseInUse();
    int statusLine = 6;

    // A box on top of the status window; afterwards the window's buttons
    // answer clicks again.
    bool ask(std::initializer_list<std::string_view> lines) {
        const screen::KeyCode key = rd::showMessage(rd::STANDARD_STYLE, lines, rd::ANSWER_ANY_ESC);
        rd::restoreUnder();
        const rd::BoxRecord& window = rd::currentBox();
        screen::clickModes.boxButtonCount = window.buttonCount;
        for (int i = 1; i <= window.buttonCount && i < 3; ++i) screen::clickZones.boxButtons[i] = window.buttons[i];
        rd::showScreen();
        return key != screen::KEY_ESC;
    }

    bool confirmStart(std::string_view fileName) override {
        pc::String255 first("\x12We're about to print ");
        first.append(fileName);
        first.truncate(50);
        const std::string blanks(50, ' ');
        const screen::KeyCode key = rd::showMessage(
            rd::STANDARD_STYLE,
            {first.view(), "\x12Make sure the printer is ready!", " ", rd::PROMPT_CONTINUE_ABORT, blanks, " "},
            rd::ANSWER_ANY_ESC);
        if (key == screen::KEY_ESC) {
            screen::clickModes.boxButtonCount = 0;
            rd::restoreUnder();
            rd::showScreen();
            return false;
        }
        return true;
    }

    bool askSingleSheets() override {
        rd::clearBoxLines(4, 6);
        const screen::KeyCode key = rd::showMessage(
            rd::STANDARD_STYLE, {"\x12What type of printer do you have?", rd::PROMPT_SHEET_PAPER}, rd::ANSWER_SC);
        return screen::keyChar(key) == 'S';
    }

    void showAbortPrompt() override {
        if (withMouse) {
            rd::drawBoxButtons(4, ABORT_PROMPT, "");
            statusLine = 7;
        } else {
            rd::writeBoxLineCentred(4, ABORT_PROMPT);
            statusLine = 6;
        }
        rd::showScreen();
    }

    void pageStarted(int page) override {
        rd::clearBoxLines(statusLine, statusLine);
        pc::String255 text("Printing page ");
        text.append(screen::intToText(int16_t(page)).view());
        rd::writeBoxLineCentred(statusLine, text.view());
        rd::showScreen();
    }

    bool readyNextSheet() override {
        return ask({"\x12      Ready next sheet.          ", rd::PROMPT_CONTINUE_ABORT});
    }
    bool printerNotReady() override {
        return ask({"\x12Printer not ready!!", "\x12Get your printer ready and", rd::PROMPT_CONTINUE_ABORT});
    }
    bool diskNotReady() override {
        return ask({"\x12" "Disk Error!!", " ", "\x12The disk is not ready.", rd::PROMPT_CONTINUE_ABORT});
    }

    bool abortPressed() override {
        // The job never waits, so it lets the machine run here: ticks
        // sample the keyboard and the window is shown as it changes.
        pc::pump();
        const screen::KeyCode key = screen::pollInput();
        // A click on the window's one button arrives as its number.
        return key == screen::KEY_ESC || (withMouse && key == 1);
    }

    void finish(bool aborted) override {
        if (aborted) rd::clearBoxLines(statusLine, statusLine);
        screen::clickModes.boxButtonCount = 0;
        rd::restoreUnder();
        rd::showScreen();
    }
};

}  // namespace

void printArticle(const char* fileName) {
    BoxPrintScreen ui;
    DosArticle article(fileName ? fileName : "");
    LptPort port;
    printWith(article.name.view(), shortLabel().view(), ui, article, port);
    // The job ends with the handle: the host makes its printout of what
    // was sent (the stream itself is unchanged). The next job opens LPT1
    // again.
    if (printer.handle >= 0) {
        dos::close(printer.handle);
        printer.handle = -1;
    }
}

}  // namespace qrx::disk
