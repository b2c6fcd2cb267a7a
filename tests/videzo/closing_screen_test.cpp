// VIDEZO run headless on a folder with a status file: what the closing
// screen says about the issue, and that it stays inside its frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

using testsupport::dosLines;
using testsupport::readFile;
using testsupport::runProgram;
using testsupport::TempDir;

namespace {

// The rows of the final text screen, code page 437 shown as UTF-8.
std::vector<std::string> closingScreen(const std::string& publisher, const std::string& name, const std::string& date) {
    TempDir disk, dumps;
    testsupport::writeFile(disk / "STATUS.QRY", dosLines({"Status file for ZENTROVA PUBLISHING", publisher, "12", name,
                                                          "1", "0", "0", "0", date}));
    auto r = runProgram("videzo", {},
                        {{"PELLAVON_DRIVES", "C=" + disk.path},
                         {"PELLAVON_CWD", "C:\\"},
                         {"PELLAVON_DUMP", dumps.path},
                         {"PELLAVON_KEYS", "dump:shown Space"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> rows;
    std::string text = readFile(dumps / "shown.txt");
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) rows.push_back(text.substr(at, nl - at));
    return rows;
}

const std::string SIDE = "\u2551";   // the frame's double vertical line

}  // namespace

TEST(ClosingScreen, NamesTheIssueInsideItsFrame) {
    struct Case {
        const char *what, *publisher, *name, *date;
        const char *issueLine, *publisherLine;   // as they stand between the frame's sides
    } cases[] = {
        {"the sample's", "Zentrova Publishing", "The Craft Issue", "Autumn 1993",
         "                 Issue 12  \u00b7  The Craft Issue  \u00b7  Autumn 1993                 ",
         "                             Zentrova Publishing                              "},
        // Too long for the screen: cut at the end, a blank left inside each side.
        {"long ones", "Zentrova Publishing and Sons of the Far North Magazine Distribution Company Ltd",
         "The Craft Issue With A Very Long Name That Goes On And On", "Autumn and Winter of 1993",
         " Issue 12  \u00b7  The Craft Issue With A Very Long Name That Goes On And On  \u00b7  A ",
         " Zentrova Publishing and Sons of the Far North Magazine Distribution Company  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = closingScreen(c.publisher, c.name, c.date);
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[13], SIDE + c.issueLine + SIDE);
        EXPECT_EQ(rows[20], SIDE + c.publisherLine + SIDE);
    }
}
