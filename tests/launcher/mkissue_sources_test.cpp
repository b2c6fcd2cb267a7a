// Broken issue sources as a maker writes them, through the builder as it
// runs: each case changes one file of a small clean issue and expects the
// message at its file and line.
#include <filesystem>

#include <gtest/gtest.h>

#include "qrxpic/library.h"
#include "support/run.h"

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::writeFile;

namespace {

// A 44 x 40 menu picture in one colour, its colours 0-7 as given and 8-15
// the fixed ones every group shows.
void writeMenuPicture(const std::string& path, const uint32_t own[8]) {
    std::vector<uint8_t> rgb;
    for (int c = 0; c < 16; ++c) {
        uint8_t fixed[3];
        if (c >= 8) qrxpic::codeToRgb(qrxpic::FIXED_COLOURS[c - 8], fixed);
        for (int k = 0; k < 3; ++k) rgb.push_back(c < 8 ? uint8_t(own[c] >> (16 - 8 * k)) : fixed[k]);
    }
    std::string error;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(qrxpic::writeIndexedPng(path, 44, 40, std::vector<uint8_t>(44 * 40, 1), rgb, {}, error)) << error;
}

const uint32_t DARK[8] = {0x000000, 0x0000AA, 0x00AA00, 0x000055, 0xAA0000, 0x00AAAA, 0x555555, 0x0000AA};
const uint32_t PALE[8] = {0x000000, 0x0000AA, 0x00AA00, 0xAAAAAA, 0xAA0000, 0x00AAAA, 0x555555, 0xFFFFFF};

// Two top-level entries, a department and a plain one, each with a picture.
void writeCleanIssue(const std::string& dir) {
    writeFile(dir + "/issue.txt", "number: 1\nname: Tiny\npublisher: Us\ndate: Spring\n");
    writeFile(dir + "/menu.qry", "Tiny\nnotes\n1S:DEPARTMENTS\n1R:Letters,LETTERS.TXT\n1Z:Close\n1R:Reviews,REVIEWS.TXT\n");
    writeFile(dir + "/contents.qry", "c\nLETTERS\nYours.\n\nREVIEWS\nOurs.\n");
    writeFile(dir + "/text/letters.txt", "Letters\nDear editor.\n");
    writeFile(dir + "/text/reviews.txt", "Reviews\nGood.\n");
    writeFile(dir + "/pictures/groups.txt", "MENU @menu.txt\n");
    writeFile(dir + "/pictures/menu.txt", "DEPARTMENTS = d.png\nReviews = r.png\n");
    writeMenuPicture(dir + "/pictures/d.png", DARK);
    writeMenuPicture(dir + "/pictures/r.png", DARK);
}

struct SourceCase {
    const char* file;       // the file the case writes ("" for none)
    const char* text;       // its text
    const char* expected;   // the message, after the source folder's path; "" for a clean check
    const char* absent = nullptr;
};

const SourceCase CASES[] = {
    {"", "", ""},
    {"menu.qry", "1S:DEPARTMENTS\n1R:Letters,LETTERS.TXT\n1Z:Close\n1R:Reviews,REVIEWS.TXT\n",
     "/menu.qry:1: error: the first two lines of menu.qry are its header", "Z item outside"},
    {"pictures/groups.txt", "# the menu\nMENU @menu.txt\nLOGOS logo.png\n", "/pictures/groups.txt:3: error: cannot open"},
    {"pictures/groups.txt", "MENU d.png\n",
     "/pictures/groups.txt: warning: group 1 (MENU) holds 1 picture(s) for the 2 top-level entries"},
    {"pictures/menu.txt", "DEPARTMENTS = d.png\n",
     "/menu.qry:6: error: the top-level entry \"Reviews\" has no picture in pictures/menu.txt: add a line "
     "\"Reviews = FILE.png\""},
    {"pictures/menu.txt", "DEPARTMENTS = d.png\nReviews = r.png\nOld = r.png\n",
     "/pictures/menu.txt:3: warning: no top-level entry of menu.qry is called \"Old\""},
    {"pictures/menu.txt", "DEPARTMENTS d.png\nReviews = r.png\n",
     "/pictures/menu.txt:1: error: expected \"TITLE = FILE\""},
    {"pictures/groups.txt", "", "/pictures/groups.txt: error: names no picture group"},
    {"files/issueimg.qrx", "x", "/files/issueimg.qrx: error: ISSUEIMG.QRX comes twice"},
    {"text/reviews.txt", "Reviews\nAG\nNOSUCH\nT#1 1\n\nGood.\n",
     "/text/reviews.txt:2: warning: picture group \"NOSUCH\" is not in ISSUEIMG.QRX"},
};

TEST(MkissueSources, BrokenSourcesGetTheirFileLineAndCause) {
    for (const SourceCase& c : CASES) {
        testsupport::TempDir tmp;
        const std::string src = tmp / "src";
        writeCleanIssue(src);
        if (*c.file) writeFile(src + "/" + c.file, c.text);
        testsupport::RunResult r = runProgram("mkissue", {"--check", "--link", "VIDEZO.EXE=videzo", src}, {});
        if (*c.expected == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.exitCode, 0);
            continue;
        }
        EXPECT_NE(r.err.find(src + c.expected), std::string::npos) << c.file << "\n" << r.err;
        if (c.absent) { EXPECT_EQ(r.err.find(c.absent), std::string::npos) << c.file << "\n" << r.err; }
        bool error = std::string(c.expected).find(": error: ") != std::string::npos;
        EXPECT_EQ(r.exitCode, error ? 1 : 0) << c.file << "\n" << r.err;
    }
    // The menu group's colours 7 and 3 make the contents banner under grey letters.
    testsupport::TempDir tmp;
    writeCleanIssue(tmp / "src");
    writeMenuPicture(tmp / "src/pictures/d.png", PALE);
    testsupport::RunResult r = runProgram("mkissue", {"--check", "--link", "VIDEZO.EXE=videzo", tmp / "src"}, {});
    EXPECT_NE(r.err.find(tmp / "src/pictures/groups.txt: warning: the contents banner, a dither of the menu group's "
                               "colours 7 and 3"),
              std::string::npos)
        << r.err;
}

}  // namespace
