// qrx run headless on a small issue: what it leaves in GO1.BAT and
// STATUS.QRY, and what the reader sees on the way.
#include <gtest/gtest.h>

#include <cstdio>

#include "scenario.h"

namespace {

const std::string GO = "go %1 %2 %3";

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

TEST(ShellRun, QuitWritesTheQuitEntryAndForgetsThePosition) {
    IssueDisk issue;
    // N in the quit box changes nothing; Y ends the shell.
    auto r = issue.run("wait:1 dump:before Esc wait:1 dump:ask n wait:1 dump:after Q y");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(issue.shows("ask", "Quit!  Are you sure?"));
    EXPECT_EQ(issue.screen("after"), issue.screen("before"));
    EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
    EXPECT_EQ(issue.statusLines(issue.dir.path)[5], "0");
}

TEST(ShellRun, InstallOnlyFromTheFirstEntry) {
    IssueDisk issue;
    auto r = issue.run("wait:1 dump:first Down I wait:1 dump:second Home I wait:1 dump:install Esc wait:1 dump:after Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(issue.shows("first", "INSTALL"));
    EXPECT_TRUE(issue.shows("second", "COPY"));
    EXPECT_FALSE(issue.shows("second", "We're about to copy"));
    EXPECT_TRUE(issue.shows("install", "We're about to copy QRX Issue 5"));
    EXPECT_EQ(issue.screen("after"), issue.screen("first"));
    EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
}

TEST(ShellRun, RunningAnEntryWritesItsBatch) {
    struct Case { const char* name; const char* keys; std::vector<std::string> batch; const char* menuPos; };
    const Case cases[] = {
        {"from its article, with an empty command", "wait:1 Enter wait:1 R",
         {"echo    Running Welcome", "", GO}, "1"},
        {"typed in a drop menu, with pause", "wait:1 Down Enter wait:1 R",
         {"echo    Running Glyfall", "GLYFALL", "pause", GO}, "2"},
        {"from an article opened in a drop menu", "wait:1 Down Enter wait:1 Enter wait:1 r",
         {"echo    Running Glyfall", "GLYFALL", "pause", GO}, "2"},
        {"R on the main menu itself does nothing", "wait:1 R wait:1 Esc y", {"VIDEZO"}, "0"},
        {"R on the drop menu's closing item only closes it", "wait:1 Down Enter End R wait:1 Esc y", {"VIDEZO"}, "0"},
    };
    for (const Case& c : cases) {
        IssueDisk issue;
        auto r = issue.run(c.keys);
        EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
        EXPECT_EQ(issue.file("GO1.BAT"), dosLines(c.batch)) << c.name;
        EXPECT_EQ(issue.statusLines(issue.dir.path)[5], c.menuPos) << c.name;
    }
}

TEST(ShellRun, UnclosedDepartmentGetsAnEmptyClosingRow) {
    IssueDisk issue;
    testsupport::writeFile(issue.dir / "MENU.QRY", dosLines({
        "MENU.QRY", "title line", "1E:Welcome,WELCOME.TXT,", "1S:Games", "1EP:Glyfall,GLYFALL.TXT,GLYFALL",
        "1:Painter,PAINTER.TXT",
    }));
    testsupport::writeFile(issue.dir / "PAINTER.TXT", dosLines({"Painter", "Paint by numbers."}));
    auto r = issue.run("wait:1 Down Enter wait:1 dump:drop End dump:end Up Enter wait:1 dump:article "
                       "Esc wait:1 Esc wait:1 Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(issue.row("drop", 10), "Glyfall"));
    EXPECT_TRUE(contains(issue.row("drop", 11), "Painter"));
    // The row after the last item closes the menu; it has no title.
    EXPECT_EQ(issue.attr("drop", 12, 62), 0x70);
    EXPECT_EQ(issue.column("end", 12, "\u25ba"), 61);
    EXPECT_TRUE(trimmed(issue.row("end", 12)).ends_with("\u25ba"));
    EXPECT_EQ(issue.attr("end", 12, 61), 0x7E);
    // The last real item opens its article.
    EXPECT_TRUE(issue.shows("article", "PAINTER"));
    EXPECT_TRUE(issue.shows("article", "Paint by numbers."));
}

TEST(ShellRun, PagesLeaveNothingOfTheOneBefore) {
    IssueDisk issue;
    // Tabs count for nothing in the measure but take a cell each on the
    // screen: this line reaches the window's right edge.
    std::vector<std::string> lines = {"Tabs", "\t\t\t\t\t" + std::string(49, 'x')};
    for (int i = 2; i <= 20; ++i) lines.push_back("Line " + std::to_string(i));
    testsupport::writeFile(issue.dir / "WELCOME.TXT", dosLines(lines));
    auto r = issue.run("wait:1 Enter wait:1 dump:first PgDn dump:second PgUp dump:again Esc wait:1 Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(issue.column("first", 5, "xxx"), 9);
    for (int column : {52, 53, 54}) {
        EXPECT_EQ(issue.attr("second", 5, column), 0x70) << column;
        EXPECT_EQ(trimmed(issue.row("second", 5)).find('x'), std::string::npos);
    }
    EXPECT_EQ(issue.screen("again"), issue.screen("first"));
}

TEST(ShellRun, PageIndicatorPastNinetyNinePagesLeavesTheLabels) {
    IssueDisk issue;
    std::vector<std::string> lines = {"Long"};
    for (int i = 1; i <= 1700; ++i) lines.push_back("x");   // 107 pages of 16 lines
    testsupport::writeFile(issue.dir / "WELCOME.TXT", dosLines(lines));
    auto r = issue.run("wait:1 Enter wait:1 dump:first End dump:last PgUp dump:before Esc wait:1 Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* dump : {"first", "last", "before"}) {
        EXPECT_EQ(issue.column(dump, 22, "\u2190" "Back"), 18) << dump;
        EXPECT_EQ(issue.column(dump, 22, "Forward\u2192"), 30) << dump;
    }
    EXPECT_TRUE(contains(issue.row("first", 22), " 1/107 "));
    EXPECT_TRUE(contains(issue.row("last", 22), "Back107/107Forward"));
    EXPECT_TRUE(contains(issue.row("before", 22), "Back106/107Forward"));
}

// A drop menu too tall for the rows under its head is drawn higher, so
// that its last row is the screen's; one that fits opens under its head
// (above).
TEST(ShellRun, ATallDropMenuEndsOnTheLastRow) {
    IssueDisk issue;
    std::vector<std::string> menu = {"MENU.QRY", "title line"};
    for (int i = 1; i <= 8; ++i) menu.push_back("1:Entry " + std::to_string(i) + ",E.TXT");
    menu.push_back("1S:Twelve");
    for (int i = 1; i <= 11; ++i) menu.push_back("1:Item " + std::to_string(i) + ",E.TXT");
    menu.push_back("1Z:Back");
    testsupport::writeFile(issue.dir / "MENU.QRY", dosLines(menu));
    auto r = issue.run("wait:1 End Enter wait:1 dump:drop Up dump:last Down dump:first Esc wait:1 dump:closed Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Head on row 23: the twelve rows are 14-25 instead of 24-35.
    for (int i = 1; i <= 11; ++i) EXPECT_TRUE(contains(issue.row("drop", 13 + i), "Item " + std::to_string(i))) << i;
    EXPECT_TRUE(contains(issue.row("drop", 25), "Back"));
    EXPECT_EQ(issue.attr("drop", 14, 62), 0x7E);
    // Up from the first lands on the closing row, on the screen.
    EXPECT_EQ(issue.attr("last", 25, 62), 0x7E);
    EXPECT_EQ(issue.attr("first", 14, 62), 0x7E);
    // Closed, the column and its entries come back.
    EXPECT_FALSE(issue.shows("closed", "Item 1"));
    EXPECT_TRUE(contains(issue.row("closed", 17), "Entry 6"));
}

TEST(ShellRun, DropMenuOpensUnderItsHead) {
    IssueDisk issue;
    auto r = issue.run("wait:1 Down Enter wait:1 dump:drop Up dump:wrapped Down dump:round Up Enter wait:1 "
                       "dump:closed Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The pointer starts on the first item; Up wraps to the closing item,
    // Down past it back to the first; Enter on the closing item closes the
    // menu without opening anything.
    EXPECT_TRUE(contains(issue.row("drop", 10), "Glyfall"));
    EXPECT_TRUE(contains(issue.row("drop", 11), "Painter"));
    EXPECT_TRUE(contains(issue.row("drop", 12), "Back to menu"));
    EXPECT_EQ(issue.attr("drop", 10, 62), 0x7E);
    EXPECT_EQ(issue.attr("drop", 11, 62), 0x70);
    EXPECT_EQ(issue.attr("wrapped", 12, 62), 0x7E);
    EXPECT_EQ(issue.attr("round", 10, 62), 0x7E);
    EXPECT_EQ(issue.attr("round", 12, 62), 0x70);
    EXPECT_FALSE(issue.shows("closed", "Glyfall"));
    EXPECT_EQ(issue.attr("closed", 9, 60), 0x6F);
}

// A department head's triangle stands at column 76, on its title's 17th
// character: a longer title is cut to 16 so that nothing of it shows past
// the triangle, whether the pointer is on it or not.
TEST(ShellRun, ALongDepartmentTitleEndsAtItsTriangle) {
    struct Case { const char* title; const char* shown; } cases[] = {
        {"Games And Puzzle", "Games And Puzzle\u25BC   \u2588"},
        {"Games Puzzles And More Fun", "Games Puzzles An\u25BC   \u2588"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        IssueDisk issue;
        std::string menu = issue.file("MENU.QRY");
        menu.replace(menu.find("Games"), 5, c.title);
        testsupport::writeFile(issue.dir / "MENU.QRY", menu);
        auto r = issue.run("wait:1 dump:off Down wait:1 dump:on Esc y");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(issue.column("off", 9, c.shown), 60) << issue.row("off", 9);
        EXPECT_EQ(issue.column("on", 9, c.shown), 60) << issue.row("on", 9);
        EXPECT_EQ(issue.attr("on", 9, 75), 0x6F);
    }
}

TEST(ShellRun, ProgramOnAnotherFloppyAsksForItsDisk) {
    IssueDisk issue;
    // Vexum lies on disk 2 of a 360 KB set: GO1.BAT goes on both disks.
    auto r = issue.run("wait:1 End Enter wait:1 R wait:1 dump:prompt swap Space", {}, true);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(issue.shows("prompt", "Insert disk number 2"));
    const std::string batch = dosLines({"echo    Running Vexum", "VEXUM /S", GO});
    EXPECT_EQ(issue.file("GO1.BAT"), batch);
    EXPECT_EQ(testsupport::readFile(issue.disk2 / "GO1.BAT"), batch);
    EXPECT_EQ(issue.statusLines(issue.dir.path)[5], "6");   // saved on disk 1 only
    EXPECT_EQ(issue.statusLines(issue.disk2.path)[5], "1");
}

TEST(ShellRun, EscAtTheDiskPromptGoesBackToTheMenu) {
    IssueDisk issue;
    auto r = issue.run("wait:1 End Enter wait:1 R wait:1 Esc wait:1 dump:menu Esc y", {}, true);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(issue.row("menu", 3), "ISSUE 5"));
    EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");   // the next choice replaced it
    EXPECT_FALSE(testsupport::fileExists(issue.disk2 / "GO1.BAT"));
}

TEST(ShellRun, NoSwapOffTheFloppies) {
    IssueDisk issue;
    auto r = issue.run("wait:1 End Enter wait:1 R");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(issue.file("GO1.BAT"), dosLines({"echo    Running Vexum", "VEXUM /S", GO}));
}

TEST(ShellRun, ComesBackWithTheSavedPositionAndPage) {
    IssueDisk issue;
    issue.writeStatus(issue.dir.path, 1, 6, 2);
    auto r = issue.run("wait:1 dump:back Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // No title screen: the pointer stands on Vexum, its contents level with it.
    EXPECT_EQ(issue.attr("back", 11, 60), 0x6F);
    EXPECT_EQ(issue.attr("back", 5, 60), 0x60);
    EXPECT_TRUE(contains(issue.row("back", 11), "A disk space tool."));

    // The page read last goes into STATUS.QRY with the run.
    IssueDisk again;
    r = again.run("wait:1 Enter wait:1 PgDn PgDn dump:page3 PgDn R");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(again.row("page3", 22), " 3/3 "));
    EXPECT_EQ(again.statusLines(again.dir.path)[6], "2");
}

TEST(ShellRun, ReopeningAnArticleKeepsItsPage) {
    IssueDisk issue;
    auto r = issue.run(
        "wait:1 Enter wait:1 PgDn PgDn M wait:1 Enter wait:1 dump:same M Down Enter Enter wait:1 M M "
        "Up Enter wait:1 dump:fresh M Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(issue.row("same", 22), " 3/3 "));
    EXPECT_TRUE(contains(issue.row("fresh", 22), " 1/3 "));
}

TEST(ShellRun, PagerTurnsAndDrawsPages) {
    IssueDisk issue;
    auto r = issue.run("wait:1 Enter wait:1 dump:p1 End dump:end Home Up dump:home Esc Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(issue.row("p1", 3), "WELCOME TO PELLAVON"));
    EXPECT_TRUE(contains(issue.row("p1", 5), "Hello reader"));
    EXPECT_EQ(issue.column("p1", 6, "This is the first article."), 4);
    EXPECT_EQ(issue.column("p1", 5, "Hello reader"), 4 + (49 - 12) / 2);
    EXPECT_EQ(issue.attr("p1", 6, 16), 0x74);   // bold
    EXPECT_EQ(issue.attr("p1", 6, 22), 0x70);
    EXPECT_TRUE(contains(issue.row("p1", 22), "Back  1/3  Forward"));
    EXPECT_TRUE(contains(issue.row("end", 22), " 3/3 "));
    EXPECT_TRUE(contains(issue.row("end", 5), "Line 33 of"));
    EXPECT_EQ(issue.screen("home"), issue.screen("p1"));
    // All five buttons in the article; Print and Copy dimmed for Welcome... Print is on.
    EXPECT_EQ(issue.attr("p1", 24, 7), 0x70);     // RUN
    EXPECT_EQ(issue.attr("p1", 24, 25), 0x78);    // COPY dimmed
    EXPECT_TRUE(contains(issue.row("p1", 24), "MENU"));
}

TEST(ShellRun, TurningPastEitherEndOnlyBeeps) {
    IssueDisk issue;
    std::vector<std::string> article = {"Glyfall"};
    for (int i = 1; i <= 16; ++i) article.push_back("Line " + std::to_string(i));
    testsupport::writeFile(issue.dir / "GLYFALL.TXT", dosLines(article));   // exactly one page
    auto r = issue.run("wait:1 Down Enter Enter wait:1 dump:page PgDn wait:1 Up wait:1 dump:still M M Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(issue.row("page", 22), " 1/1 "));
    EXPECT_TRUE(contains(issue.row("page", 20), "Line 16"));
    EXPECT_EQ(issue.screen("still"), issue.screen("page"));
    // The low beep past the end, the error beep before the start.
    EXPECT_EQ(testsupport::readFile(issue.dumps / "speaker.log"), "200 170\n200 170\n800 170\n800 170\n");
}

TEST(ShellRun, MonochromeAttributesAndTheGraphicsRefusal) {
    struct Case { const char* name; std::map<std::string, std::string> env; std::vector<std::string> args; };
    const Case cases[] = {
        {"a monochrome adapter", {{"PELLAVON_MACHINE", "mda"}}, {}},
        {"the /M switch", {}, {"/m"}},
    };
    for (const Case& c : cases) {
        IssueDisk issue;
        auto r = issue.run("wait:1 dump:menu Down Enter Down Enter wait:1 dump:art R wait:1 dump:refused Space M Esc Esc y",
                           c.env, false, c.args);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err;
        EXPECT_EQ(issue.attr("menu", 5, 60), 0x07) << c.name;     // the pointed title
        EXPECT_EQ(issue.attr("menu", 5, 58), 0x7F) << c.name;     // the arrow
        EXPECT_EQ(issue.attr("menu", 9, 60), 0x70) << c.name;
        EXPECT_EQ(issue.attr("menu", 3, 60), 0x70) << c.name;     // the magazine's title
        EXPECT_EQ(issue.attr("art", 3, 10), 0x07) << c.name;      // the article's title bar
        bool mdaCard = c.env.count("PELLAVON_MACHINE") > 0;
        // Only a monochrome adapter refuses a program that needs graphics.
        EXPECT_EQ(issue.shows("refused", "This program requires a graphics adapter."), mdaCard)
            << c.name;
        EXPECT_EQ(issue.file("GO1.BAT"), mdaCard ? "VIDEZO\r\n" : dosLines({"echo    Running Painter", "PAINTER /E", GO}))
            << c.name;
    }
}

TEST(ShellRun, WithoutAMouseTheBoxesAskInWords) {
    struct Case { const char* name; std::map<std::string, std::string> env; std::vector<std::string> args; };
    const Case cases[] = {
        {"no mouse driver", {{"PELLAVON_MOUSE", "off"}}, {}},
        {"the K switch", {}, {"/k"}},
    };
    for (const Case& c : cases) {
        IssueDisk issue;
        auto r = issue.run("wait:1 H wait:1 dump:help Space Esc wait:1 dump:quit y", c.env, false, c.args);
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err;
        EXPECT_TRUE(issue.shows("quit", "Quit!  Are you sure? (Y/N)")) << c.name;
        EXPECT_FALSE(issue.shows("quit", "Yes")) << c.name;
        EXPECT_TRUE(issue.shows("help", "Press any key.")) << c.name;
    }
}

TEST(ShellRun, MouseClicksChooseEntriesAndButtons) {
    IssueDisk issue;
    // A click on another title moves the pointer; on the same one opens it.
    auto r = issue.run(
        "wait:1 click:65,9 wait:1 dump:moved click:65,9 wait:1 dump:drop click:66,11 wait:1 dump:picked "
        "click:66,11 wait:1 dump:article click:33,24 wait:1 dump:back click:40,24 wait:1 dump:main "
        "click:40,24 wait:1 dump:quitbox click:32,13");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(issue.attr("moved", 9, 60), 0x6F);
    EXPECT_TRUE(contains(issue.row("drop", 10), "Glyfall"));
    EXPECT_EQ(issue.attr("picked", 11, 62), 0x7E);
    EXPECT_TRUE(contains(issue.row("article", 3), "Nothing Here"));   // Painter has no article file
    EXPECT_EQ(issue.attr("back", 11, 62), 0x7E);                     // Menu button: back in the drop menu
    EXPECT_FALSE(issue.shows("main", "Painter"));                   // and Menu again closes it
    EXPECT_TRUE(issue.shows("quitbox", "Quit!  Are you sure?"));      // Quit on the main menu
    EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
}

TEST(ShellRun, MouseInThePager) {
    IssueDisk issue;
    // Forward arrow, masthead (about box), then the panel below it (ESC).
    auto r = issue.run("wait:1 Enter wait:1 click:31,22 wait:1 dump:fwd click:60,2 wait:1 dump:about Space "
                       "click:60,10 wait:1 dump:menu Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(issue.row("fwd", 22), " 2/3 "));
    EXPECT_FALSE(issue.screen("about") == issue.screen("fwd"));
    EXPECT_TRUE(issue.shows("menu", "CONTENTS"));
    EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
}

TEST(ShellRun, MissingIssueFilesLeaveTheirTablesEmpty) {
    {
        // No MENU.QRY: an empty menu where keys move nothing and open nothing.
        IssueDisk issue;
        std::remove((issue.dir / "MENU.QRY").c_str());
        auto r = issue.run("wait:1 Enter Down Up End Enter wait:1 dump:menu Esc y");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(issue.shows("menu", "ISSUE 5"));
        EXPECT_FALSE(issue.shows("menu", "Welcome"));
        EXPECT_FALSE(issue.shows("menu", "Nothing Here"));
        EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
    }
    {
        // No CONTENTS.QRY: the entries without their contents text.
        IssueDisk issue;
        std::remove((issue.dir / "CONTENTS.QRY").c_str());
        auto r = issue.run("wait:1 dump:menu Esc y");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(issue.shows("menu", "Welcome"));
        EXPECT_FALSE(issue.shows("menu", "Welcome to the issue."));
    }
}

TEST(ShellRun, QuittingBringsTheTitleScreenBack) {
    IssueDisk issue;
    ASSERT_EQ(issue.run("wait:1 Esc y").exitCode, 0);
    ASSERT_EQ(issue.statusLines(issue.dir.path)[5], "0");

    // The next start plays the title through to its prompt; a key then
    // opens the menu on its first entry.
    auto r = issue.run("wait:120 dump:title Space wait:1 dump:menu Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Letter i of a word of n letters stands at column 4i + 39 - 2n.
    EXPECT_EQ(trimmed(issue.row("title", 2)), "                      Z   e   n   t   r   o   v   a   '   s");
    EXPECT_EQ(issue.attr("title", 2, 23), 0x0E);
    // Pellavon falls a row after its third letter and again after its seventh.
    EXPECT_EQ(trimmed(issue.row("title", 11)), "                          P   e   l");
    EXPECT_EQ(trimmed(issue.row("title", 12)), std::string(38, ' ') + "l   a   v   o");
    EXPECT_EQ(trimmed(issue.row("title", 13)), std::string(54, ' ') + "n");
    struct Cell { int row, column, attr; };
    const Cell cells[] = {{11, 27, 0x0D}, {11, 31, 0x0D}, {11, 35, 0x0F}, {12, 39, 0x09}, {12, 51, 0x09}, {13, 55, 0x0E}};
    for (const Cell& c : cells) EXPECT_EQ(issue.attr("title", c.row, c.column), c.attr) << c.row << "," << c.column;
    EXPECT_EQ(issue.column("title", 24, "Press any key."), 34);
    EXPECT_FALSE(issue.shows("title", "CONTENTS"));
    EXPECT_TRUE(contains(issue.row("menu", 3), "ISSUE 5"));
    EXPECT_EQ(issue.attr("menu", 5, 60), 0x6F);

    // A key while the letters still appear skips the pauses; that one key
    // is enough to reach the menu.
    r = issue.run("Space wait:1 dump:skipped Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(issue.row("skipped", 3), "ISSUE 5"));
    EXPECT_EQ(issue.file("GO1.BAT"), "VIDEZO\r\n");
}

TEST(ShellRun, ADropMenuOfLongTitlesComesBackWholeAfterAnArticle) {
    IssueDisk issue;
    std::string menu = issue.file("MENU.QRY");
    menu.replace(menu.find("Glyfall,"), 7, "Glyfall The Typing Game Of The Issue");
    testsupport::writeFile(issue.dir / "MENU.QRY", menu);
    // 36 characters put the drop menu's left edge at column 40, over the
    // contents window, which the return from the article redraws.
    auto r = issue.run("wait:1 Down Enter wait:1 dump:drop Enter wait:1 M wait:1 dump:back Esc Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(issue.column("drop", 10, "Glyfall The Typing Game Of The Issue"), 42);
    EXPECT_EQ(issue.screen("back"), issue.screen("drop"));
    EXPECT_EQ(issue.attr("back", 11, 42), 0x70);
}

TEST(ShellRun, WithoutItsStatusFileTheShellEndsAtOnce) {
    struct Case { const char* name; const char* status; };
    const Case cases[] = {
        {"no STATUS.QRY", nullptr},
        {"a first line that differs in case", "Status file for Zentrova Publishing\r\nP\r\n5\r\nS\r\n1\r\n1\r\n0\r\n0\r\nMay\r\n"},
    };
    for (const Case& c : cases) {
        IssueDisk issue;
        std::remove((issue.dir / "STATUS.QRY").c_str());
        if (c.status) testsupport::writeFile(issue.dir / "STATUS.QRY", c.status);
        testsupport::writeFile(issue.dir / "GO1.BAT", "old\r\n");
        // No keys: a shell that showed its menu would wait for them and time out.
        auto r = issue.run("");
        EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
        EXPECT_EQ(issue.file("GO1.BAT"), "old\r\n") << c.name;
    }
}

// The text menu has rows for ten top-level entries, the tenth on row 25;
// the pointer stays on those, however many MENU.QRY has.
TEST(ShellRun, PointerStaysOnTheEntriesWithARow) {
    IssueDisk issue;
    std::vector<std::string> menu = {"MENU.QRY", "title line"};
    for (int i = 1; i <= 11; ++i) menu.push_back("1E:Entry " + std::to_string(i) + ",E" + std::to_string(i) + ".TXT,PROG" + std::to_string(i));
    std::vector<std::string> ten(menu.begin(), menu.end() - 1);
    testsupport::writeFile(issue.dir / "MENU.QRY", dosLines(menu));
    issue.writeStatus(issue.dir.path, 1, 11, 0);
    struct Case { const char* name; const std::vector<std::string>* menu; const char* keys; int menuPos; };
    const Case cases[] = {
        {"Up from the first", &menu, "Up", 10},
        {"End", &menu, "End", 10},
        {"Down from the tenth wraps", &menu, "End Down", 1},
        {"Down nine times", &menu, "Down Down Down Down Down Down Down Down Down", 10},
        {"End on ten entries", &ten, "End", 10},
        {"Up from the first of ten", &ten, "Up", 10},
    };
    for (const Case& c : cases) {
        IssueDisk run;
        testsupport::writeFile(run.dir / "MENU.QRY", dosLines(*c.menu));
        auto r = run.run(std::string("wait:1 ") + c.keys + " wait:1 dump:menu Esc y");
        ASSERT_EQ(r.exitCode, 0) << c.name << r.err;
        // The arrow stands beside the entry's row.
        int row = c.menuPos == 1 ? 5 : 2 * c.menuPos + 5;
        EXPECT_EQ(run.column("menu", row, "\u25ba\u25ba"), 57) << c.name;
        EXPECT_NE(run.column("menu", row, "Entry " + std::to_string(c.menuPos)), 0) << c.name;
        EXPECT_EQ(run.shows("menu", "Entry 11"), false) << c.name;
    }
    // The tenth opens and runs like the others.
    {
        IssueDisk run;
        testsupport::writeFile(run.dir / "MENU.QRY", dosLines(ten));
        auto r = run.run("wait:1 End Enter wait:1 R");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(run.file("GO1.BAT"), dosLines({"echo    Running Entry 10", "PROG10", GO}));
    }
    // A saved position past the rows starts at the first entry.
    auto r = issue.run("wait:1 dump:menu Esc y");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(issue.column("menu", 5, "\u25ba\u25ba"), 57);
}

// A saved position on an item of a department starts on its head, one
// past the entries at the first entry.
TEST(ShellRun, ASavedPositionOnADropItemStartsOnItsHead) {
    struct Case { int saved; int row; const char* title; };
    const Case cases[] = {{3, 9, "Games"}, {5, 9, "Games"}, {9, 5, "Welcome"}};
    for (const Case& c : cases) {
        IssueDisk issue;
        issue.writeStatus(issue.dir.path, 1, c.saved, 0);
        auto r = issue.run("wait:1 dump:menu Esc y");
        ASSERT_EQ(r.exitCode, 0) << c.saved << r.err;
        EXPECT_EQ(issue.column("menu", c.row, std::string("\u25ba\u25ba ") + c.title), 57) << c.saved;
    }
}
