// The print job: an article file read again line by line and laid out in
// pages for the printer. The job itself knows nothing of the screen or of
// DOS; printArticle (print.cpp) hands it the article file, the printer
// port and the status window, and tests hand it fakes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/pstring.h"

namespace qrx::disk {

// Lines on a page before the footer is due (the count must go above it).
inline constexpr uint16_t PAGE_LINES = 55;

// Where the article's lines come from. A line read at the end of the file
// is empty; readLine returns a DOS error code (0 when the line is good).
struct ArticleSource {
    virtual ~ArticleSource() = default;
    virtual uint16_t open() = 0;
    virtual bool atEnd() = 0;
    virtual uint16_t readLine(pc::String255& line) = 0;
    virtual void close() = 0;
};

// Where printed lines go: false when the printer did not take the bytes.
struct PrinterPort {
    virtual ~PrinterPort() = default;
    virtual bool write(std::string_view bytes) = 0;
};

// What the job asks of the reader while it runs. The boxes return false
// when the reader pressed ESC (abort), true to go on.
struct PrintHooks {
    virtual ~PrintHooks() = default;
    virtual void pageStarted(int page) = 0;   // "Printing page N" on the status line
    virtual bool readyNextSheet() = 0;        // single sheets, between pages
    virtual bool printerNotReady() = 0;       // the failed line is not sent again
    virtual bool diskNotReady() = 0;          // going on retries the file
    virtual bool abortPressed() = 0;          // ESC or the abort button since the last line
};

// The label at the end of the header: "QRX 12 May 1993", or "QRX " and the
// issue name for an issue without a number.
pc::String255 printIssueLabel(int16_t issueNumber, std::string_view issueName,
                              std::string_view issueDate);

// One printed line: ten margin spaces, the indent its first byte asks for
// (centre 14, right 15, middle 16; that byte is not printed), the text and
// CR LF. An indent below one space is one space.
std::string printedLine(std::string_view text);

enum class PrintEnd { Finished, Aborted };

struct PrintJob {
    // What the job was set up with.
    pc::String255 issueLabel;
    bool singleSheets = false;
    // What it has reached.
    pc::String255 header;
    int page = 1;
    uint16_t pageLines = 0;
    bool lastPage = false;
    bool aborted = false;

    // Opens the article (the disk box on failure until the reader gives
    // up), prints it page by page and closes it.
    PrintEnd run(ArticleSource& source, PrinterPort& port, PrintHooks& hooks);

private:
    ArticleSource* source_ = nullptr;
    PrinterPort* port_ = nullptr;
    PrintHooks* hooks_ = nullptr;

    bool readNext(pc::String255& line);
    void printLine(std::string_view text);
    void startPage();
    void footer();
};

// The screen around a job: the status window the reader confirms (false:
// ESC, and the window is gone), the paper question, the abort prompt, and
// taking the window down at the end.
struct PrintScreen : PrintHooks {
    virtual bool confirmStart(std::string_view fileName) = 0;
    virtual bool askSingleSheets() = 0;
    virtual void showAbortPrompt() = 0;
    virtual void finish(bool aborted) = 0;
};

// The whole print command: nothing reaches the printer unless the reader
// confirmed the status window.
PrintEnd printWith(std::string_view fileName, std::string_view issueLabel, PrintScreen& screen,
                   ArticleSource& source, PrinterPort& port);

}  // namespace qrx::disk
