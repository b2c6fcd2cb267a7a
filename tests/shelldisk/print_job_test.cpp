#include "shell/disk/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qrx::disk::PrintEnd;

// An article as a list of lines; errors can be planted on open and on
// given reads (each planted error happens once).
struct FakeArticle : qrx::disk::ArticleSource {
    std::vector<std::string> lines;
    int openFailures = 0;
    std::vector<size_t> readErrorsAt;   // line indexes whose first read fails
    size_t next = 0;
    bool opened = false, closed = false;

    uint16_t open() override {
        if (openFailures > 0) { --openFailures; return 2; }
        opened = true;
        return 0;
    }
    bool atEnd() override { return next >= lines.size(); }
    uint16_t readLine(pc::String255& line) override {
        for (auto it = readErrorsAt.begin(); it != readErrorsAt.end(); ++it)
            if (*it == next) { readErrorsAt.erase(it); line.clear(); return 30; }
        line = next < lines.size() ? lines[next++] : std::string();
        return 0;
    }
    void close() override { closed = true; }
};

struct FakePrinter : qrx::disk::PrinterPort {
    std::string stream;
    std::vector<int> failWrites;   // 0-based write numbers that fail
    int writes = 0;
    bool write(std::string_view bytes) override {
        const int n = writes++;
        for (int f : failWrites) if (f == n) return false;
        stream.append(bytes);
        return true;
    }
};

// Records what the reader saw and answers as scripted.
struct FakeScreen : qrx::disk::PrintScreen {
    std::vector<std::string> seen;
    bool start = true, single = false, sheetAnswer = true, printerAnswer = true, diskAnswer = true;
    int abortAfterLines = -1;   // abortPressed turns true on this call (0-based)
    int polls = 0;

    void pageStarted(int page) override { seen.push_back("page " + std::to_string(page)); }
    bool readyNextSheet() override { seen.push_back("sheet"); return sheetAnswer; }
    bool printerNotReady() override { seen.push_back("printer"); return printerAnswer; }
    bool diskNotReady() override { seen.push_back("disk"); return diskAnswer; }
    bool abortPressed() override { return polls++ == abortAfterLines; }
    bool confirmStart(std::string_view) override { seen.push_back("confirm"); return start; }
    bool askSingleSheets() override { return single; }
    void showAbortPrompt() override {}
    void finish(bool aborted) override { seen.push_back(aborted ? "end aborted" : "end"); }
};

const std::string BLANK = std::string(11, ' ') + "\r\n";
const std::string FORM_FEED = std::string(11, ' ') + "\x0c\r\n";
// "MY ARTICLE - QRX 7 June 1994" is 28 characters: (65 - 28) div 2 = 18.
const std::string HEADER = std::string(28, ' ') + "MY ARTICLE - QRX 7 June 1994\r\n";
std::string pageLine(int n) {   // "-- Page 1 --" is 12 wide: indent 26
    return std::string(36, ' ') + "-- Page " + std::to_string(n) + " --\r\n";
}
std::string text(const std::string& s) { return std::string(11, ' ') + s + "\r\n"; }

std::vector<std::string> splitLines(const std::string& stream) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < stream.size()) {
        size_t end = stream.find("\r\n", at);
        if (end == std::string::npos) { out.push_back(stream.substr(at)); break; }
        out.push_back(stream.substr(at, end + 2 - at));
        at = end + 2;
    }
    return out;
}

// Pages as the printer would feed them: each ends after its form-feed line.
std::vector<std::vector<std::string>> splitPages(const std::string& stream) {
    std::vector<std::vector<std::string>> pages(1);
    for (auto& l : splitLines(stream)) {
        pages.back().push_back(l);
        if (l == FORM_FEED) pages.emplace_back();
    }
    if (pages.back().empty()) pages.pop_back();
    return pages;
}

struct PrintRun {
    FakeArticle article;
    FakePrinter printer;
    FakeScreen screen;
    PrintEnd print(std::vector<std::string> lines) {
        article.lines = std::move(lines);
        return qrx::disk::printWith("ART.TXT", "QRX 7 June 1994", screen, article, printer);
    }
};

TEST(PrintStream, TitleOnlyIsOnePageWithPageLineOn57) {
    PrintRun r;
    EXPECT_EQ(r.print({"My article"}), PrintEnd::Finished);
    std::string expected = BLANK + BLANK + HEADER + BLANK;
    for (int line = 5; line <= 56; ++line) expected += BLANK;
    expected += pageLine(1) + FORM_FEED;
    EXPECT_EQ(r.printer.stream, expected);
    EXPECT_TRUE(r.article.closed);
    EXPECT_EQ(r.screen.seen, (std::vector<std::string>{"confirm", "page 1", "end"}));
}

TEST(PrintStream, FiftyTwoLinesPutThePageLineOn58AndGoOnToAPageOfTwo) {
    PrintRun r;
    std::vector<std::string> lines{"My article"};
    for (int i = 1; i <= 52; ++i) lines.push_back("line " + std::to_string(i));
    r.print(lines);
    auto pages = splitPages(r.printer.stream);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 59u);
    EXPECT_EQ(pages[0][4], text("line 1"));
    EXPECT_EQ(pages[0][55], text("line 52"));
    EXPECT_EQ(pages[0][56], BLANK);
    EXPECT_EQ(pages[0][57], pageLine(1));
    // The file ended right at the page break: page 2 is a header and a footer.
    ASSERT_EQ(pages[1].size(), 58u);
    EXPECT_EQ(pages[1][2], HEADER);
    EXPECT_EQ(pages[1][56], pageLine(2));
}

TEST(PrintStream, DotPaEndsThePageWithItsPageLineOn57) {
    PrintRun r;
    r.print({"My article", "one", ".pa anything", "two"});
    auto pages = splitPages(r.printer.stream);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 58u);
    EXPECT_EQ(pages[0][4], text("one"));
    EXPECT_EQ(pages[0][56], pageLine(1));
    EXPECT_EQ(pages[1][2], HEADER);
    EXPECT_EQ(pages[1][4], text("two"));
    EXPECT_EQ(pages[1][56], pageLine(2));
}

TEST(PrintStream, KeywordLinesAreDroppedAndCodesStripped) {
    PrintRun r;
    r.print({"My article", "a", "^P the rest of a page-break line is lost", "b",
             "Banner Colors 4 5", "^Bbold^B and ^Uunder^U", "SG", "script line", "", "^Cmid"});
    auto lines = splitLines(r.printer.stream);
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[4], text("a"));
    EXPECT_EQ(lines[5], text("b"));   // ^P starts no printed page
    EXPECT_EQ(lines[6], text("bold and under"));
    EXPECT_EQ(lines[7], BLANK);       // the script's closing empty line
    EXPECT_EQ(lines[8], std::string(41, ' ') + "mid\r\n");
    EXPECT_EQ(splitPages(r.printer.stream).size(), 1u);
}

// Each keyword test drops at most one line per pass: the line it puts in
// place is seen only by the tests after it.
TEST(PrintStream, AKeywordLineRightAfterTheSameKeywordIsPrinted) {
    PrintRun r;
    r.print({"My article", "Banner Colors 1 2", "banner colors 3 4", "^P", "^P again", "x"});
    auto lines = splitLines(r.printer.stream);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[4], text("banner colors 3 4"));
    EXPECT_EQ(lines[5], text("^P again"));
    EXPECT_EQ(lines[6], text("x"));
}

TEST(PrintStream, IndentOfAlignedLines) {
    struct Case { std::string in; size_t spaces; };
    const std::string w65(65, 'x'), w66(66, 'x');
    for (const Case& c : std::vector<Case>{
             {"plain", 11},
             {"\x0e" "abcd", 10 + 30},          // centred: (65 - 4) div 2
             {"\x0e" "abcde", 10 + 30},
             {"\x0f" "abcde", 10 + 60},         // right: 65 - 5
             {"\x10" "abc", 10 + 32},           // middle
             {"\x0e" + w65, 11},                 // 65 or more: one space
             {"\x0e" + w66, 11},
             {"\x0f" + w66, 11},
             {"", 11}}) {
        const std::string out = qrx::disk::printedLine(c.in);
        const std::string body = c.in.empty() || uint8_t(c.in[0]) > 16 ? c.in : c.in.substr(1);
        EXPECT_EQ(out, std::string(c.spaces, ' ') + body + "\r\n") << c.in;
    }
}

TEST(PrintStream, IssueLabelWithAndWithoutNumber) {
    EXPECT_EQ(qrx::disk::printIssueLabel(7, "Spring", "June 1994"), "QRX 7 June 1994");
    EXPECT_EQ(qrx::disk::printIssueLabel(0, "Spring", "June 1994"), "QRX Spring");
}

TEST(PrintSheets, ReadyNextSheetAfterEveryPageButTheLast) {
    PrintRun r;
    r.screen.single = true;
    r.print({"My article", "1", ".PA", "2", ".PA", "3"});
    EXPECT_EQ(r.screen.seen, (std::vector<std::string>{"confirm", "page 1", "sheet", "page 2",
                                                       "sheet", "page 3", "end"}));
    EXPECT_EQ(splitPages(r.printer.stream).size(), 3u);

    PrintRun continuous;
    continuous.print({"My article", "1", ".PA", "2"});
    EXPECT_EQ(continuous.screen.seen,
              (std::vector<std::string>{"confirm", "page 1", "page 2", "end"}));
}

TEST(PrintAbort, EscAtTheStatusWindowPrintsNothing) {
    PrintRun r;
    r.screen.start = false;
    EXPECT_EQ(r.print({"My article", "text"}), PrintEnd::Aborted);
    EXPECT_TRUE(r.printer.stream.empty());
    EXPECT_FALSE(r.article.opened);
}

TEST(PrintAbort, EscDuringTheJobStopsWithoutFooter) {
    PrintRun r;
    r.screen.abortAfterLines = 2;   // seen after the third text line
    EXPECT_EQ(r.print({"My article", "a", "b", "c", "d"}), PrintEnd::Aborted);
    EXPECT_EQ(r.printer.stream, BLANK + BLANK + HEADER + BLANK + text("a") + text("b") + text("c"));
    EXPECT_TRUE(r.article.closed);
    EXPECT_EQ(r.screen.seen.back(), "end aborted");
}

TEST(PrintAbort, EscAtTheNextSheetBoxStopsAfterThatPage) {
    PrintRun r;
    r.screen.single = true;
    r.screen.sheetAnswer = false;
    EXPECT_EQ(r.print({"My article", "1", ".PA", "2"}), PrintEnd::Aborted);
    auto pages = splitPages(r.printer.stream);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].back(), FORM_FEED);
}

TEST(PrintErrors, PrinterNotReadyGoesOnWithTheNextLineOrAborts) {
    PrintRun r;
    r.printer.failWrites = {4};   // "a", the first text line
    EXPECT_EQ(r.print({"My article", "a", "b"}), PrintEnd::Finished);
    auto lines = splitLines(r.printer.stream);
    EXPECT_EQ(lines[4], text("b"));   // "a" is not sent again
    // The failed line still counts: the page line stays on printed line 57.
    ASSERT_EQ(lines.size(), 57u);
    EXPECT_EQ(lines[55], pageLine(1));

    PrintRun esc;
    esc.printer.failWrites = {4};
    esc.screen.printerAnswer = false;
    EXPECT_EQ(esc.print({"My article", "a", "b"}), PrintEnd::Aborted);
    EXPECT_EQ(esc.printer.stream, BLANK + BLANK + HEADER + BLANK);
}

TEST(PrintErrors, DiskErrorRetriesOrAborts) {
    PrintRun r;
    r.article.openFailures = 2;
    r.article.readErrorsAt = {2};
    EXPECT_EQ(r.print({"My article", "a", "b"}), PrintEnd::Finished);
    EXPECT_EQ(std::count(r.screen.seen.begin(), r.screen.seen.end(), "disk"), 3);
    auto lines = splitLines(r.printer.stream);
    EXPECT_EQ(lines[4], text("a"));
    EXPECT_EQ(lines[5], text("b"));

    PrintRun esc;
    esc.article.readErrorsAt = {2};   // the article vanishes after its first text line
    esc.screen.diskAnswer = false;
    EXPECT_EQ(esc.print({"My article", "a", "b"}), PrintEnd::Aborted);
    EXPECT_EQ(esc.printer.stream, BLANK + BLANK + HEADER + BLANK + text("a"));
    EXPECT_TRUE(esc.article.closed);

    PrintRun never;
    never.article.openFailures = 1;
    never.screen.diskAnswer = false;
    EXPECT_EQ(never.print({"My article"}), PrintEnd::Aborted);
    EXPECT_TRUE(never.printer.stream.empty());
}

}  // namespace
