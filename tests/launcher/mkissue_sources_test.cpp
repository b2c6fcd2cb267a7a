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

struct SourceFile {
    std::string path, text;
};
struct SourceCase {
    std::vector<SourceFile> files;   // what the case writes over the clean issue
    const char* expected;            // the message, after the source folder's path; "" for a clean check
    const char* absent = nullptr;
};

// A menu of 6 top-level entries, with its contents and pictures.
const std::string SIX_ENTRIES = "Tiny\nnotes\n1S:DEPARTMENTS\n1R:Letters,LETTERS.TXT\n1Z:Close\n"
                                "1R:Reviews,REVIEWS.TXT\n1R:Two,REVIEWS.TXT\n1R:Three,REVIEWS.TXT\n"
                                "1R:Four,REVIEWS.TXT\n1R:Five,REVIEWS.TXT\n";
const std::string SIX_ITEMS = "c\nLETTERS\nYours.\n\nREVIEWS\nOurs.\n\nTWO\n2.\n\nTHREE\n3.\n\nFOUR\n4.\n\nFIVE\n5.\n";
const std::string SIX_PICTURES =
    "DEPARTMENTS = d.png\nReviews = r.png\nTwo = r.png\nThree = r.png\nFour = r.png\nFive = r.png\n";

const std::vector<SourceCase> CASES = {
    {{}, ""},
    {{{"menu.qry", "1S:DEPARTMENTS\n1R:Letters,LETTERS.TXT\n1Z:Close\n1R:Reviews,REVIEWS.TXT\n"}},
     "/menu.qry:1: error: the first two lines of menu.qry are its header", "Z item outside"},
    {{{"pictures/groups.txt", "# the menu\nMENU @menu.txt\nLOGOS logo.png\n"}}, "/pictures/groups.txt:3: error: cannot open"},
    {{{"pictures/groups.txt", "MENU d.png\n"}},
     "/pictures/groups.txt: warning: group 1 (MENU) holds 1 picture(s) for the 2 top-level entries"},
    {{{"pictures/menu.txt", "DEPARTMENTS = d.png\n"}},
     "/menu.qry:6: error: the top-level entry \"Reviews\" has no picture in pictures/menu.txt: add a line "
     "\"Reviews = FILE.png\""},
    {{{"pictures/menu.txt", "DEPARTMENTS = d.png\nReviews = r.png\nOld = r.png\n"}},
     "/pictures/menu.txt:3: warning: no top-level entry of menu.qry is called \"Old\""},
    {{{"pictures/menu.txt", "DEPARTMENTS d.png\nReviews = r.png\n"}},
     "/pictures/menu.txt:1: error: expected \"TITLE = FILE\""},
    {{{"pictures/groups.txt", ""}}, "/pictures/groups.txt: error: names no picture group"},
    {{{"files/issueimg.qrx", "x"}}, "/files/issueimg.qrx: error: ISSUEIMG.QRX comes twice"},
    {{{"text/reviews.txt", "Reviews\nAG\nNOSUCH\nT#1 1\n\nGood.\n"}},
     "/text/reviews.txt:2: warning: picture group \"NOSUCH\" is not in ISSUEIMG.QRX"},
    // The page banner's title: the last column its letters light may be
    // the banner's own (x 415), though it is 303 pixels wide, but not one
    // further; wider, it starts under the logo too, and wider still its
    // end is cut.
    {{{"text/reviews.txt", "The Year in Pictures\nGood.\n"}}, ""},
    {{{"text/reviews.txt", "Ten Years of Letters\nGood.\n"}},
     "/text/reviews.txt:1: warning: the title is 305 pixels wide on the page banner: it runs 1 pixel past its "
     "end; shorten it\n    Ten Years of Letters\n"},
    {{{"text/reviews.txt", "Reviews of the Whole Season I\nGood.\n"}},
     "/text/reviews.txt:1: warning: the title is 317 pixels wide on the page banner: it runs 6 pixels past its "
     "end; shorten it\n    Reviews of the Whole Season I\n"},
    {{{"text/reviews.txt", "Reviews of the Whole Seasons I\nGood.\n"}},
     "/text/reviews.txt:1: warning: the title is 329 pixels wide on the page banner: it runs 12 pixels past its "
     "end and starts under the logo; shorten it\n    Reviews of the Whole Seasons I\n"},
    {{{"text/reviews.txt", "Reviews of the Whole Season So Far\nGood.\n"}},
     "/text/reviews.txt:1: warning: the title is 378 pixels wide on the page banner: it runs 37 pixels past its "
     "end, starts under the logo and its end is cut off; shorten it\n    Reviews of the Whole Season So Far\n"},
    // The picture column holds 6 entries with 40-pixel pictures, not 7.
    {{{"menu.qry", SIX_ENTRIES}, {"contents.qry", SIX_ITEMS}, {"pictures/menu.txt", SIX_PICTURES}}, ""},
    {{{"menu.qry", SIX_ENTRIES + "1R:Six,REVIEWS.TXT\n"},
      {"contents.qry", SIX_ITEMS + "\nSIX\n6.\n"},
      {"pictures/menu.txt", SIX_PICTURES + "Six = r.png\n"}},
     "/menu.qry:11: warning: the graphics menu's column has room for 6 top-level entries with the menu group's "
     "pictures; from this one on (7 in all) pictures and title bars run into each other: put entries into a "
     "department\n    1R:Six,REVIEWS.TXT\n"},
};

TEST(MkissueSources, BrokenSourcesGetTheirFileLineAndCause) {
    for (const SourceCase& c : CASES) {
        testsupport::TempDir tmp;
        const std::string src = tmp / "src";
        writeCleanIssue(src);
        std::string label;
        for (const SourceFile& f : c.files) {
            writeFile(src + "/" + f.path, f.text);
            label += f.path + " ";
        }
        testsupport::RunResult r = runProgram("mkissue", {"--check", "--link", "VIDEZO.EXE=videzo", src}, {});
        if (*c.expected == 0) {
            EXPECT_EQ(r.err, "") << label;
            EXPECT_EQ(r.exitCode, 0) << label;
            continue;
        }
        EXPECT_NE(r.err.find(src + c.expected), std::string::npos) << label << "\n" << r.err;
        if (c.absent) { EXPECT_EQ(r.err.find(c.absent), std::string::npos) << label << "\n" << r.err; }
        bool error = std::string(c.expected).find(": error: ") != std::string::npos;
        EXPECT_EQ(r.exitCode, error ? 1 : 0) << label << "\n" << r.err;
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
