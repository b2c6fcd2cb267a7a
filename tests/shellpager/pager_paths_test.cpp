// What the article screen's commands leave on the disks when they run
// through the graphics screens: GO1.BAT and STATUS.QRY for a run (with
// the disk prompt of a program on the other floppy), the printer stream,
// the copied files.
#include <gtest/gtest.h>

#include <functional>

#include "pager_env.h"

using namespace pagertest;
using testsupport::fileExists;
using testsupport::readFile;

namespace {

const std::string GO = "go %1 %2 %3";
const std::string CLEAR_FIELD = "Backspace Backspace Backspace Backspace Backspace Backspace Backspace Backspace "
                                "Backspace Backspace Backspace Backspace ";

}  // namespace

TEST(PagerPaths, CommandsThroughTheGraphicsScreens) {
    struct Case {
        const char* label;
        int menuPos;
        std::string keys;
        bool floppies;
        std::function<void(const PixelIssue&)> check;
    };
    const Case cases[] = {
        {"run from page 2", ANIMATED, "wait:2 Enter wait:150 Space wait:2 Right wait:2 R", false,
         [](const PixelIssue& issue) {
             EXPECT_EQ(issue.file("GO1.BAT"), dosLines({"echo    Running Animated", "ANIM /X", GO}));
             auto st = issue.statusLines(issue.dir.path);
             ASSERT_GE(st.size(), 7u);
             EXPECT_EQ(st[5], "1");   // the menu position
             EXPECT_EQ(st[6], "1");   // the article page
         }},
        {"print, continuous paper", ANIMATED, "wait:2 Enter wait:150 Space wait:2 P wait:2 Space wait:2 C wait:50 "
                                              "Esc wait:2 Esc wait:2 y",
         false,
         [](const PixelIssue& issue) {
             std::string out = readFile(issue.printer);
             EXPECT_NE(out.find("ANIMATED - QRX 5 May 1993\r\n"), std::string::npos);
             EXPECT_NE(out.find("Line 20 of the text.\r\n"), std::string::npos);
             EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
         }},
        {"copy to drive B", ANIMATED, "wait:2 Enter wait:150 Space wait:2 C wait:2 " + CLEAR_FIELD +
                                          "\"B:\" wait:2 Enter wait:20 Esc wait:2 Esc wait:2 y",
         false,
         [](const PixelIssue& issue) {
             EXPECT_EQ(readFile(issue.driveB / "ANIM.EXE"), "program");
         }},
        {"the disk prompt", FAR, "wait:2 Enter wait:2 R wait:2 swap Space", true,
         [](const PixelIssue& issue) {
             const std::string batch = dosLines({"echo    Running Far", "FAR", GO});
             EXPECT_EQ(issue.file("GO1.BAT"), batch);
             EXPECT_EQ(readFile(issue.disk2 / "GO1.BAT"), batch);
             EXPECT_EQ(issue.statusLines(issue.dir.path)[5], "3");   // saved on disk 1 only
             EXPECT_EQ(issue.statusLines(issue.disk2.path)[5], "1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PixelIssue issue;
        issue.writeStatus(issue.dir.path, 1, c.menuPos, 0);
        auto r = issue.run(c.keys, {}, c.floppies);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        c.check(issue);
    }
}

TEST(PagerPaths, TheEntryFieldTakesSixtyFourCharactersAndNoMorePixelsThanItHas) {
    // Seventy keys into the empty destination field of the copy dialog:
    // narrow letters stop at 64 characters, wide ones where the field ends.
    // Each refusal is one error beep of two tones.
    struct Case {
        const char* letter;
        bool narrow;   // 64 of them fit in the field's pixels
    };
    for (const Case c : {Case{"I", true}, Case{"W", false}}) {
        SCOPED_TRACE(c.letter);
        PixelIssue issue;
        std::string seventy;
        for (int i = 0; i < 70; ++i) seventy += std::string(c.letter) + " ";
        auto r = issue.run("wait:2 Enter wait:150 Space wait:2 C wait:2 " + seventy +
                           "wait:2 Esc wait:5 Esc wait:3 Esc wait:3 y");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string log = readFile(issue.dumps / "speaker.log");
        int tones = 0;
        for (size_t at = log.find("800 170"); at != std::string::npos; at = log.find("800 170", at + 1)) ++tones;
        if (c.narrow) EXPECT_EQ(tones, 2 * (70 - 64));
        else EXPECT_GT(tones, 2 * (70 - 64));
    }
}
