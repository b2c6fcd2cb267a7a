#include "shell/disk/print_job.h"

#include "shell/issue/article_format.h"
#include "shell/screen/helpers.h"

namespace qrx::disk {

namespace {

constexpr int MARGIN = 10;
constexpr int PAPER_WIDTH = 65;   // columns after the margin

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

pc::String255 printIssueLabel(int16_t issueNumber, std::string_view issueName,
                              std::string_view issueDate) {
    pc::String255 label("QRX ");
    if (issueNumber != 0) {
        label.append(screen::intToText(issueNumber).view());
        label.append(' ');
        label.append(issueDate);
    } else {
        label.append(issueName);
    }
    return label;
}

std::string printedLine(std::string_view text) {
    int indent = 0;
    if (!text.empty()) {
        const uint8_t first = uint8_t(text.front());
        const int rest = int(text.size()) - 1;
        switch (first) {
            case issue::CODE_CENTRE: indent = (PAPER_WIDTH - rest) / 2; break;
            case issue::CODE_RIGHT: indent = PAPER_WIDTH - rest; break;
            case issue::CODE_MIDDLE: indent = 32; break;
            default: break;
        }
        if (first >= issue::CODE_CENTRE && first <= issue::CODE_MIDDLE) text.remove_prefix(1);
    }
    if (indent < 1) indent = 1;
    std::string out(size_t(MARGIN + indent), ' ');
    out.append(text);
    out.append("\r\n");
    return out;
}

bool PrintJob::readNext(pc::String255& line) {
    for (;;) {
        if (source_->readLine(line) == 0) return true;
        if (!hooks_->diskNotReady()) {
            aborted = true;
            return false;
        }
    }
}

void PrintJob::printLine(std::string_view text) {
    if (aborted) return;
    const bool sent = port_->write(printedLine(text));
    ++pageLines;
    if (!sent && !hooks_->printerNotReady()) aborted = true;
}

void PrintJob::startPage() {
    pageLines = 0;
    hooks_->pageStarted(page);
    printLine("");
    printLine("");
    printLine(header.view());
    printLine("");
}

void PrintJob::footer() {
    printLine("");
    // An abort stops the count, so the filler must stop with it.
    while (pageLines <= PAGE_LINES && !aborted) printLine("");
    pc::String255 pageLine("\x0e-- Page ");
    pageLine.append(screen::intToText(int16_t(page)).view());
    pageLine.append(" --");
    printLine(pageLine.view());
    printLine("\x0c");
    ++page;
    if (singleSheets && !lastPage && !aborted && !hooks_->readyNextSheet()) aborted = true;
}

PrintEnd PrintJob::run(ArticleSource& source, PrinterPort& port, PrintHooks& hooks) {
    source_ = &source;
    port_ = &port;
    hooks_ = &hooks;
    page = 1;
    pageLines = 0;
    lastPage = false;
    aborted = false;

    while (source.open() != 0) {
        if (!hooks.diskNotReady()) {
            aborted = true;
            return PrintEnd::Aborted;
        }
    }

    auto stop = [&] {
        source.close();
        return aborted ? PrintEnd::Aborted : PrintEnd::Finished;
    };

    pc::String255 line;
    if (!readNext(line)) return stop();
    header = "\x0e";
    header.append(screen::upperCopy(line.view()).view());
    header.append(" - ");
    header.append(issueLabel.view());
    startPage();
    if (aborted) return stop();

    for (;;) {
        if (source.atEnd()) {
            lastPage = true;
            footer();
            return stop();
        }
        if (!readNext(line)) return stop();
        pc::String255 upper = screen::upperCopy(line.view());
        // One pass of the keyword tests, each once and in this order: a
        // test that drops a line puts the next one in its place, and only
        // the tests after it see that line. A page break follows each drop.
        auto nextLine = [&] {
            if (!readNext(line)) return false;
            upper = screen::upperCopy(line.view());
            return true;
        };
        // Kept quirk (docs/quirks.md): the line after a break is not tested
        // again, so a second ".PA" is printed as text.
        auto pageBreak = [&] {
            if (!startsWith(upper.view(), ".PA")) return true;
            footer();
            if (aborted) return false;
            startPage();
            return nextLine();
        };
        if (!pageBreak()) return stop();
        if (upper.view().find("BANNER COLORS") != std::string_view::npos) {
            if (!nextLine() || !pageBreak()) return stop();
        }
        if (startsWith(upper.view(), "^P")) {
            if (!nextLine() || !pageBreak()) return stop();
        }
        if (upper == "SG" || upper == "AG") {
            // A graphics script means nothing on paper: up to its closing
            // empty line, which is printed.
            do {
                if (!readNext(line)) return stop();
            } while (!line.empty());
        }
        printLine(issue::stripCodesForPrint(line.view()).view());
        // Kept quirk (docs/quirks.md): the page ends as the count passes the
        // limit, before the file is known to end: 52 text lines print an
        // empty second page.
        if (pageLines > PAGE_LINES) {
            footer();
            if (aborted) return stop();
            startPage();
        }
        if (aborted || hooks.abortPressed()) {
            aborted = true;
            return stop();
        }
    }
}

PrintEnd printWith(std::string_view fileName, std::string_view issueLabel, PrintScreen& screen,
                   ArticleSource& source, PrinterPort& port) {
    if (!screen.confirmStart(fileName)) return PrintEnd::Aborted;
    PrintJob job;
    job.issueLabel = issueLabel;
    job.singleSheets = screen.askSingleSheets();
    screen.showAbortPrompt();
    const PrintEnd end = job.run(source, port, screen);
    screen.finish(end == PrintEnd::Aborted);
    return end;
}

}  // namespace qrx::disk
