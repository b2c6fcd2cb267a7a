/*
 * Checks how a printer stream is laid out on sheets and what the PDF made from it contains. The
 * layout is tested directly through layOut, which gives sheets as lists of lines. The PDF tests
 * run the pellavon program with --print-pdf on a stream file in a temporary folder, then read the
 * result back with pdfinfo and pdftotext, so those tools must be installed.
 */
#include "pc/print_pdf.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "support/run.h"

using pc::pdf::Sheet;
using testsupport::runProgram;

namespace {

// Returns an empty string when the field is missing. Group 1 ties the name to the start of a line
// and the colon must follow it, so "Pages" cannot match "Page size"; the value is group 2.
std::string pdfInfo(const std::string& pdf, const char* field) {
    std::string out = runProgram("/usr/bin/pdfinfo", {pdf}, {}).out;
    // The match refers into out, which therefore has to be a named string that outlives it.
    std::smatch m;
    std::regex line(std::string("(^|\n)") + field + ":[ ]+([^\n]*)");
    return std::regex_search(out, m, line) ? m[2].str() : "";
}

// The lines pdftotext reads from one page, leading spaces and blank lines gone.
std::vector<std::string> pageText(const std::string& pdf, int page) {
    std::string p = std::to_string(page);
    std::istringstream in(runProgram("/usr/bin/pdftotext", {"-layout", "-f", p, "-l", p, pdf, "-"}, {}).out);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        // On a line of blanks the search returns npos, and erasing that many characters empties
        // the line, so it is dropped below. The form feed is skipped too, since pdftotext ends a
        // page with one.
        l.erase(0, l.find_first_not_of(" \f"));
        if (!l.empty()) lines.push_back(l);
    }
    return lines;
}

}  // namespace

TEST(PrintLayout, SheetsAndLinesAsAPrinterLaysTheStreamOut) {
    const std::string eighty(80, 'w');
    std::string sixtySix;
    for (int i = 0; i < 66; ++i) sixtySix += "\r\n";
    struct {
        const char* what;
        std::string stream;
        const pc::pdf::Paper& paper;
        std::vector<Sheet> sheets;
    } cases[] = {
        {"CR LF", "AB\r\nCD\r\n", pc::pdf::A4, {{"AB", "CD"}}},
        {"LF alone returns too", "AB\nCD", pc::pdf::A4, {{"AB", "CD"}}},
        {"CR prints over", "AB\rX", pc::pdf::A4, {{"XB"}}},
        {"tab and backspace", "A\tB\bC", pc::pdf::A4, {{"A       C"}}},
        {"a form feed ends a sheet", "a\r\n\fb", pc::pdf::A4, {{"a"}, {"b"}}},
        {"a line feed after the last form feed starts no sheet", "a\r\n\f\r\n", pc::pdf::A4, {{"a"}}},
        {"two form feeds eject a blank sheet", "a\f\fb", pc::pdf::A4, {{"a"}, {}, {"b"}}},
        {"one at the very end", "a\f", pc::pdf::A4, {{"a"}}},
        {"nothing printed is one blank sheet", "", pc::pdf::A4, {{}}},
        {"column 81 wraps", eighty + "xy", pc::pdf::A4, {{eighty, "xy"}}},
        {"printer commands print nothing", "\x1b" "Eb\x01o\x7fld\x1b", pc::pdf::A4, {{"bold"}}},
        {"Letter holds 66 lines", "x" + sixtySix + "y", pc::pdf::LETTER, {{"x"}, {"y"}}},
        {"A4 holds 70", "x" + sixtySix + "y", pc::pdf::A4,
         {{"x", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
           "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
           "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "y"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sheet> sheets = pc::pdf::layOut(c.stream, c.paper);
        EXPECT_EQ(sheets, c.sheets);
    }
}

// A stream as the shell sends it: blank lines, the centred header, a box
// of line drawing, accented letters, a form feed after each page.
TEST(PrintPdf, PdftotextReadsThePrintedLinesOnAPagePerFormFeed) {
    testsupport::TempDir tmp;
    // The bytes are in code page 437, where C9h is a box corner and 82h is é; the text read back
    // is UTF-8. Parentheses and the backslash are included because they are special inside PDF
    // strings.
    const std::string stream =
        "           \r\n           \r\n                            MY ARTICLE - QRX 7 June 1994\r\n\r\n"
        "           \xC9\xCD\xCD\xCB\xCD\xBB \r\n           \xBA 1\xBA\xB0\xBA caf\x82 (\\)\r\n"
        "           \xC8\xCD\xCD\xCA\xCD\xBC\r\n                                    -- Page 1 --\r\n           \x0c\r\n"
        "           \r\n           \r\n                            MY ARTICLE - QRX 7 June 1994\r\n"
        "           page two\r\n           \x0c\r\n";
    testsupport::writeFile(tmp / "lpt1.prn", stream);
    testsupport::RunResult r = runProgram("pellavon", {"--print-pdf", tmp / "lpt1.prn", tmp / "out.pdf"},
                                          {{"LC_ALL", "C"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const std::string pdf = tmp / "out.pdf";
    // The line end after the last form feed must not start a third page.
    EXPECT_EQ(pdfInfo(pdf, "Pages"), "2");
    // The expected title is the first line with any text, without the spaces that centre it.
    EXPECT_EQ(pdfInfo(pdf, "Title"), "MY ARTICLE - QRX 7 June 1994");
    EXPECT_EQ(pageText(pdf, 1), (std::vector<std::string>{"MY ARTICLE - QRX 7 June 1994", "╔══╦═╗",
                                                           "║ 1║░║ café (\\)", "╚══╩═╝", "-- Page 1 --"}));
    EXPECT_EQ(pageText(pdf, 2), (std::vector<std::string>{"MY ARTICLE - QRX 7 June 1994", "page two"}));
    // The font carries only the glyphs printed: a page of text stays small.
    EXPECT_LT(testsupport::readFile(pdf).size(), 12000u);
}

TEST(PrintPdf, TheSheetIsTheLocalesPaper) {
    testsupport::TempDir locales;
    // Builds the locale in a temporary folder and finds it through LOCPATH, so the test does not
    // depend on en_US being installed.
    testsupport::RunResult def =
        runProgram("/usr/bin/localedef", {"-i", "en_US", "-f", "UTF-8", locales / "en_US.UTF-8"}, {});
    ASSERT_EQ(def.exitCode, 0) << def.err;
    testsupport::TempDir tmp;
    testsupport::writeFile(tmp / "s.prn", "text\r\n");
    // glibc keeps the search list of a LOCPATH locale to the end.
    const std::string lsan = testsupport::leakSuppressions(tmp, "leak:__argz_add_sep\n");
    struct { const char* paperLocale; const char* size; } cases[] = {
        {"en_US.UTF-8", "612 x 792 pts (letter)"}, {"C", "595.28 x 841.89 pts (A4)"},
    };
    for (const auto& c : cases) {
        // LC_ALL is emptied because a value there would override LC_PAPER. With LANG at C, the
        // paper is the only category that differs between the two runs.
        testsupport::RunResult r =
            runProgram("pellavon", {"--print-pdf", tmp / "s.prn", tmp / "s.pdf"},
                       {{"LOCPATH", locales.path}, {"LC_ALL", ""}, {"LANG", "C"}, {"LC_PAPER", c.paperLocale},
                        {"LSAN_OPTIONS", lsan}});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Sizes are in points, 72 to the inch: Letter is 8.5 x 72 = 612 wide, A4 is 210 / 25.4 x
        // 72 = 595.28.
        EXPECT_EQ(pdfInfo(tmp / "s.pdf", "Page size"), c.size) << c.paperLocale;
    }
}
