// The graphics screens as the reader sees them: a box over the menu and
// the screen put back, the page indicator, a channel's frames at their
// steps on the article's title screen, and one key finishing them all.
#include <gtest/gtest.h>

#include "pager_env.h"

using namespace pagertest;

namespace {

Screen dump(const PixelIssue& issue, const std::string& name) { return readDump(issue.dumps / (name + ".png")); }

bool inside(const Box& b, int x1, int y1, int x2, int y2) {
    return !b.empty() && b.x1 >= x1 && b.y1 >= y1 && b.x2 <= x2 && b.y2 <= y2;
}

}  // namespace

TEST(PixelScreens, ABoxOverTheMenuIsCentredAndTheScreenComesBack) {
    struct Case {
        const char* label;
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {"keyboard", {}},
        {"mouse", {{"PELLAVON_MOUSE", "on"}}},
    };
    for (const Case& c : cases) {
        PixelIssue issue;
        auto r = issue.run("wait:2 dump:menu F1 wait:2 dump:box Esc wait:2 dump:after Esc wait:2 y", c.env);
        ASSERT_EQ(r.exitCode, 0) << c.label << r.err;
        Screen menu = dump(issue, "menu"), box = dump(issue, "box"), after = dump(issue, "after");
        ASSERT_EQ(menu.width, 640) << c.label;
        EXPECT_TRUE(after == menu) << c.label;
        Box b = difference(menu, box);
        ASSERT_FALSE(b.empty()) << c.label;
        // Left at (639 - width - 12) div 2, top at (349 - height) div 2.
        EXPECT_NEAR((b.x1 + b.x2) / 2.0, (639 - 12) / 2.0, 1.5) << c.label;
        EXPECT_NEAR((b.y1 + b.y2) / 2.0, 349 / 2.0, 1.5) << c.label;
    }
}

TEST(PixelScreens, ThePageIndicatorSitsBetweenTheArrows) {
    PixelIssue issue;
    issue.writeStatus(issue.dir.path, 1, PLAIN, 0);
    auto r = issue.run("wait:2 Enter wait:2 dump:p1 Right wait:2 dump:p2 End wait:2 dump:p3 Right wait:2 "
                       "Esc wait:2 Esc wait:2 y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Screen p1 = dump(issue, "p1"), p2 = dump(issue, "p2"), p3 = dump(issue, "p3");
    ASSERT_EQ(p1.width, 640);
    // From one page to the next only the text area and the indicator change.
    EXPECT_TRUE(inside(difference(p1, p2), 35, 62, 415, 326));
    Box indicator = difference(p2, p3);
    for (const Screen* s : {&p1, &p2, &p3}) {
        // The indicator's box runs from the Back picture's right edge to 248
        // in the page colour; its text is centred there.
        const uint32_t face = s->at(248, 309);
        int left = 248;
        while (left > 165 && s->at(left - 1, 309) == face) --left;
        int ink1 = 999, ink2 = -1;
        for (int y = 311; y < 311 + 12; ++y)
            for (int x = left; x <= 248; ++x)
                if (s->at(x, y) != face) {
                    ink1 = std::min(ink1, x);
                    ink2 = std::max(ink2, x);
                }
        ASSERT_LT(ink1, ink2);
        EXPECT_NEAR((ink1 + ink2) / 2.0, (left + 248) / 2.0, 2.0);
    }
    EXPECT_TRUE(inside(indicator, 35, 62, 415, 326));
    EXPECT_FALSE(inside(indicator, 35, 62, 415, 300));   // the indicator row changed too
    // The last page does not turn further: the low beep.
    EXPECT_NE(testsupport::readFile(issue.dumps / "speaker.log").find("200 170"), std::string::npos);
}

TEST(PixelScreens, TheTitleScreenPlaysTheChannelFrameByFrame) {
    // One sprite of two frames, six ticks a step, at (280, 169): dumps six
    // ticks apart see the frames take turns, and nothing else move.
    PixelIssue issue;
    auto r = issue.run("wait:2 Enter wait:4 dump:s1 wait:6 dump:s2 wait:6 dump:s3 wait:6 dump:s4 wait:120 "
                       "dump:end Space wait:2 Esc wait:2 Esc wait:2 y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Screen s1 = dump(issue, "s1"), s2 = dump(issue, "s2"), s3 = dump(issue, "s3"), s4 = dump(issue, "s4");
    ASSERT_EQ(s1.width, 640);
    EXPECT_TRUE(inside(difference(s1, s2), 280, 169, 280 + 63, 169 + 63));
    EXPECT_TRUE(s1 == s3);
    EXPECT_TRUE(s2 == s4);
    // The prompt blinks once the channels are done: only its row changes.
    Screen end = dump(issue, "end");
    EXPECT_TRUE(inside(difference(s1, end), 35, 169, 415, 316 + 12));
}

// A still picture at (10, 20) starts in the left margin, outside the
// window: it is drawn there whole, as its sprites would be, and back in
// the menu (or the drop menu) nothing of it is left.
TEST(PixelScreens, AStillPictureOutsideTheWindowIsDrawnWholeAndLeavesNoTrace) {
    struct Case { const char* where; int menuPos; const char* toMenu; };
    const Case cases[] = {
        {"from the main menu", ANIMATED, ""},
        {"from the drop menu", FEATURES, "Enter wait:2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        PixelIssue margin, inside;
        for (PixelIssue* issue : {&margin, &inside}) {
            issue->writeStatus(issue->dir.path, 1, c.menuPos, 0);
            testsupport::writeFile(issue->dir / "ANIM.TXT",
                                   dosLines({"Animated", "SG", "VEXUM", issue == &margin ? "10 20" : "32 61", "",
                                             "Line 1 of the text."}));
        }
        const std::string keys =
            std::string("wait:2 ") + c.toMenu + "dump:menu Enter wait:4 dump:title Esc wait:2 dump:back";
        auto a = margin.run(keys + " Esc wait:2 Esc wait:2 y");
        auto b = inside.run(keys + " Esc wait:2 Esc wait:2 y");
        ASSERT_EQ(a.exitCode, 0) << a.err;
        ASSERT_EQ(b.exitCode, 0) << b.err;
        Screen title = dump(margin, "title"), plain = dump(inside, "title");
        ASSERT_EQ(title.width, 640);
        ASSERT_EQ(plain.width, 640);
        // Columns 10-15 lie left of the window's frame at 16.
        Box d = difference(title, plain);
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(d.x1, 10);
        EXPECT_EQ(d.y1, 20);
        int shown = 0;
        for (int y = 20; y < 50; ++y)
            for (int x = 10; x < 16; ++x) shown += title.at(x, y) != plain.at(x, y);
        EXPECT_GT(shown, 0);
        EXPECT_TRUE(dump(margin, "back") == dump(margin, "menu"));
    }
}

TEST(PixelScreens, AKeyInTheFirstStepFinishesEveryChannelAtOnce) {
    // Both channels would take a hundred ticks; twenty ticks after the key
    // the page is up, the one a reader gets who waited for the end.
    PixelIssue early, late;
    auto a = early.run("wait:2 Enter Space wait:20 dump:page Esc wait:2 Esc wait:2 y");
    auto b = late.run("wait:2 Enter wait:150 Space wait:2 dump:page Esc wait:2 Esc wait:2 y");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    Screen cut = dump(early, "page"), waited = dump(late, "page");
    ASSERT_EQ(cut.width, 640);
    EXPECT_TRUE(cut == waited);
}

TEST(PixelScreens, BackFromADropMenuArticleTheMenuHasItsColours) {
    // The article's title pictures set their palette; the menu puts its own
    // back whichever way the reader comes home.
    PixelIssue issue;
    issue.writeStatus(issue.dir.path, 1, FEATURES, 0);
    auto r = issue.run("wait:2 dump:before Enter wait:2 Enter wait:150 Space wait:2 Esc wait:2 Esc wait:2 "
                       "dump:after Esc wait:2 y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Screen before = dump(issue, "before"), after = dump(issue, "after");
    ASSERT_EQ(before.width, 640);
    EXPECT_TRUE(before == after);
}

TEST(PixelScreens, AClickOnABoxButtonAnswersIt) {
    // The quit box as drawn tells where its Yes button is; a click there
    // (pixel coordinates in the graphics shell) answers Y.
    PixelIssue ask;
    auto r = ask.run("wait:2 dump:before Esc wait:10 dump:ask n wait:2 Esc wait:2 y", {{"PELLAVON_MOUSE", "on"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Screen before = dump(ask, "before"), box = dump(ask, "ask");
    Box b = difference(before, box);
    ASSERT_FALSE(b.empty());
    const int row = b.y1 + 27;   // through the buttons, a line under the text
    const uint32_t face = box.at(b.x1 + 4, row);
    int x = b.x1 + 4;
    while (x < b.x2 && box.at(x, row) == face) ++x;
    ASSERT_LT(x, (b.x1 + b.x2) / 2) << "the Yes button is left of the centre";

    PixelIssue issue;
    r = issue.run("wait:2 Esc wait:10 click:" + std::to_string(x + 12) + "," + std::to_string(row) + " wait:5",
                  {{"PELLAVON_MOUSE", "on"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
}

namespace {

// The runs of rows inside a box that hold anything but its face colour:
// each text line and each row of buttons is one, unless they touch.
std::vector<std::pair<int, int>> inkRuns(const Screen& s, const Box& b) {
    const uint32_t face = s.at(b.x1 + 4, b.y1 + 4);
    std::vector<std::pair<int, int>> runs;
    for (int y = b.y1 + 3; y <= b.y2 - 3; ++y) {
        bool ink = false;
        for (int x = b.x1 + 3; x <= b.x2 - 3 && !ink; ++x) ink = s.at(x, y) != face;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == y - 1) runs.back().second = y;
        else runs.push_back({y, y});
    }
    return runs;
}

}  // namespace

TEST(PixelScreens, BoxButtonsStandClearOfTheLineAbove) {
    // The quit box (Yes/No) and the paper question (Single-sheet/Continuous)
    // put their buttons right under a line of text.
    PixelIssue issue;
    auto r = issue.run("wait:2 dump:menu Esc wait:10 dump:quit n wait:2 Down Enter wait:10 Esc wait:2 Enter wait:10 "
                       "dump:page P wait:5 dump:status Space wait:5 dump:paper C wait:20 Esc wait:2 Esc wait:2 y",
                       {{"PELLAVON_MOUSE", "on"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct Case { const char* under; const char* box; };
    for (const Case& c : {Case{"menu", "quit"}, Case{"status", "paper"}}) {
        Screen under = dump(issue, c.under), box = dump(issue, c.box);
        Box b = difference(under, box);
        ASSERT_FALSE(b.empty()) << c.box;
        auto runs = inkRuns(box, b);
        // The question, then the buttons, with face colour between them.
        ASSERT_EQ(runs.size(), 2u) << c.box;
        EXPECT_GE(runs[0].second - runs[0].first + 1, 9) << c.box << ": the text line is whole";
        EXPECT_GE(runs[1].second - runs[1].first + 1, 20) << c.box << ": the buttons are two lines tall";
    }
    EXPECT_FALSE(issue.file("GO1.BAT").empty());
}
