// glyfall run headless with key scripts, as the issue starts it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run.h"

using testsupport::fileExists;
using testsupport::Png;
using testsupport::readFile;
using testsupport::runProgram;
using testsupport::TempDir;

namespace {

Png readPng(const std::string& path) {
    Png out;
    testsupport::readPng(path, out);
    return out;
}

// Colours as the dumps show them.
constexpr uint32_t BLACK = 0x000000, CYAN = 0x00AAAA, LIGHT_CYAN = 0x55FFFF, GREY = 0xAAAAAA, BROWN = 0xAA5500,
                   PINK = 0xFF55AA, BLUE = 0x0000AA, CGA_MAGENTA = 0xFF55FF, CGA_WHITE = 0xFFFFFF;

// One game installation for a test: an empty folder as drive C and another for the screen dumps.
// Both last as long as the object, so a score file written by a run can be checked afterwards, and
// no test sees the files of another.
struct Game {
    TempDir disk, dumps;
    testsupport::RunResult run(const std::string& keys, std::vector<std::string> args = {},
                               const std::string& machine = "vga") {
        // The tick count is fixed because the letters are drawn from it; with the clock of the
        // day, the same key script could meet other letters from run to run.
        return runProgram("glyfall", args,
                          {{"PELLAVON_DRIVES", "C=" + disk.path},
                           {"PELLAVON_CWD", "C:\\"},
                           {"PELLAVON_TICKS", "500000"},
                           {"PELLAVON_MACHINE", machine},
                           {"PELLAVON_DUMP", dumps.path},
                           {"PELLAVON_KEYS", keys}});
    }
    Png dump(const std::string& name) { return readPng(dumps / (name + ".png")); }
};

// Gives a script for n wrong letters. Each part begins with a space so that it can be appended to
// other keys, and the wait lets the game take one key before the next arrives.
std::string misses(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += " Z wait:3";   // slot 1 is never 'Z'
    return s;
}

}  // namespace

TEST(GlyfallTitle, EscEndsTheProgram) {
    Game g;
    auto r = g.run("Esc");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The score display is what creates the file, so leaving from the title must not leave one
    // behind.
    EXPECT_FALSE(fileExists(g.disk / "GLYFALL.HGH"));
}

TEST(GlyfallTitle, SpaceFinishesAFunctionKeyLeadsToTheNoticeAndEscBack) {
    Game g;
    // The first Esc goes back from the notice to the title, and the last one ends the program from
    // there.
    auto r = g.run("Space wait:2 dump:finished F5 wait:2 dump:notice Esc wait:2 dump:again Esc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png finished = g.dump("finished"), notice = g.dump("notice"), again = g.dump("again");
    ASSERT_EQ(finished.width, 640);
    EXPECT_EQ(finished.at(142, 18), PINK) << "the title picture's frame";
    EXPECT_EQ(finished.at(300, 300), 0xAAAAAA) << "the keys picture, drawn at once";
    EXPECT_EQ(notice.at(300, 120), GREY) << "the notice panel";
    EXPECT_EQ(notice.at(5, 5), 0xFFFFFF) << "the top band";
    EXPECT_EQ(again.at(142, 18), PINK) << "Esc on the notice: the title again";
    // The same pixel was grey once Space had finished the title. Black here shows that the title
    // is being drawn from its beginning, not put back in its finished state.
    EXPECT_EQ(again.at(300, 300), BLACK) << "the title starts over";
}

TEST(GlyfallTitle, NoticeTimesOutToTheScoresAndAKeyThereStartsAGame) {
    Game g;
    // The wait of 210 lets the notice run out with no key pressed. After the scores, Enter starts
    // a game; Esc, y and a last Esc then leave it, through the quit question and the title.
    auto r = g.run("Space wait:2 F5 wait:210 dump:scores Enter wait:3 dump:play Esc wait:2 y wait:2 Esc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png scores = g.dump("scores"), play = g.dump("play");
    EXPECT_EQ(scores.at(210, 150), CYAN) << "the top-ten panel";
    EXPECT_EQ(play.at(300, 340), BROWN) << "the play screen's ground";
    EXPECT_TRUE(fileExists(g.disk / "GLYFALL.HGH")) << "the score display makes an empty table";
    EXPECT_EQ(readFile(g.disk / "GLYFALL.HGH"), "");
}

TEST(GlyfallPlay, TenMissesEndTheGameInBothConfigurations) {
    // Both configurations play the same script, but the screens differ in size, colours and
    // layout, so each has its own pixels to check.
    for (bool cga : {false, true}) {
        SCOPED_TRACE(cga ? "CGA" : "EGA");
        Game g;
        // a wrong letter, F1, a declined quit question, then seven more letters
        std::string keys = "Enter wait:3 Z wait:3 F1 wait:3 Esc wait:3 Esc wait:3 n wait:3" + misses(6) +
                           " dump:nine" + misses(1) + " wait:40 dump:over Space wait:3 dump:table Enter wait:3 Esc";
        auto r = g.run(keys, cga ? std::vector<std::string>{"x", "/C"} : std::vector<std::string>{});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Opening the help and declining to quit each cost a miss. The first Z makes 1, F1 makes
        // 2, the declined question 3 and six more letters 9, where the game must still be running;
        // the next Z is the tenth and ends it.
        Png nine = g.dump("nine"), over = g.dump("over"), table = g.dump("table");
        ASSERT_EQ(nine.width, cga ? 320 : 640);
        if (cga) {
            EXPECT_EQ(nine.at(100, 172), LIGHT_CYAN) << "still the ground band after nine";
            EXPECT_EQ(over.at(150, 80), LIGHT_CYAN) << "the game-over box frame";
            EXPECT_EQ(over.at(12, 192), CGA_MAGENTA) << "letter A on the ground";
            EXPECT_EQ(table.at(150, 150), CGA_WHITE) << "the table panel";
        } else {
            EXPECT_EQ(nine.at(300, 340), BROWN) << "still the ground band after nine";
            EXPECT_EQ(over.at(300, 155), LIGHT_CYAN) << "the game-over box's light edge";
            EXPECT_EQ(over.at(32, 342), BLUE) << "letter A on the ground";
            // The letters on the ground stand 23 pixels apart from x = 30, so Z, 25 steps after A,
            // is sampled at 30 + 575 + 2 = 607, the same 2 pixels inside as A at 32.
            EXPECT_EQ(over.at(30 + 23 * 25 + 2, 342), BLUE) << "and Z at the end of the row";
            EXPECT_EQ(table.at(300, 150), CYAN) << "the table panel";
        }
        EXPECT_EQ(readFile(g.disk / "GLYFALL.HGH"), "") << "a score of 0 is not entered";
    }
}

TEST(GlyfallPlay, QuitYesGoesStraightBackToTheTitle) {
    Game g;
    auto r = g.run("Enter wait:3 Esc wait:3 dump:question y wait:2 dump:title Esc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png q = g.dump("question"), t = g.dump("title");
    EXPECT_EQ(q.at(300, 160), CYAN) << "the quit box";
    EXPECT_NE(q.at(530, 325), BLACK) << "the quit indicator";
    EXPECT_EQ(t.at(142, 18), PINK);
    // A game that ends by misses goes on to the score table and creates the file; a game left
    // through the quit question must skip that path.
    EXPECT_FALSE(fileExists(g.disk / "GLYFALL.HGH")) << "no score screens";
}

TEST(GlyfallPlay, HelpWindowPagesAndTheScreenPutBack) {
    Game g;
    // Each key that should change nothing gets a dump of its own: Page Up on the first page, Page
    // Down on the last, and a letter, which draws the current page again. The closing Esc, y and
    // Esc leave the game and the title so that the run ends with code 0.
    auto r = g.run("Enter wait:3 dump:before F1 wait:3 dump:page1 PgUp wait:2 dump:page1again PgDn wait:2 dump:page2 "
                   "PgDn wait:2 dump:page2again a wait:2 dump:page2redrawn Esc wait:2 dump:after Esc wait:2 y wait:2 Esc");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png before = g.dump("before"), p1 = g.dump("page1"), p2 = g.dump("page2"), after = g.dump("after");
    EXPECT_EQ(p1.at(158 + 14, 150), LIGHT_CYAN) << "the window's light edge";
    EXPECT_EQ(p1.at(158 + 300, 82 + 50), CYAN);
    EXPECT_NE(p1.at(20, 324), before.at(20, 324)) << "the help indicator";
    // Whole pictures are compared, so nothing else on the screen may move while the window is
    // open.
    EXPECT_TRUE(p1 == g.dump("page1again")) << "Page Up on page 1 changes nothing";
    EXPECT_FALSE(p1 == p2);
    EXPECT_TRUE(p2 == g.dump("page2again"));
    EXPECT_TRUE(p2 == g.dump("page2redrawn"));
    // Turning a page clears the text, not the scroll line under it.
    int scrollLineChanged = 0;
    // The strip covers rows 237 to 251 inside the window, whose corner is taken as (158, 82). Any
    // pixel that differs between the two pages counts.
    for (int y = 82 + 155; y < 82 + 170; ++y)
        for (int x = 158 + 20; x < 158 + 300; ++x) scrollLineChanged += p1.at(x, y) != p2.at(x, y);
    EXPECT_EQ(scrollLineChanged, 0);
    // After the window: the screen as it was but for the misses counter.
    int differing = 0;
    // Rows above 60 are left out because opening the help counts as a miss and changes the counter
    // there. Everything below must match, which shows that the area under the window was restored.
    for (int y = 60; y < 350; ++y)
        for (int x = 0; x < 640; ++x) differing += after.at(x, y) != before.at(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(GlyfallStart, TheConfigurationFollowsTheSwitchAndTheAdapter) {
    struct Case {
        std::vector<std::string> args;
        const char* machine;
        int width;
    } cases[] = {
        {{}, "vga", 640},          {{"/c"}, "vga", 320},   {{"a", "/C", "b"}, "ega", 320},
        {{"/cga"}, "vga", 640},    {{"-c"}, "vga", 640},   {{}, "cga", 320},
        {{}, "mcga", 320},
    };
    // The switch counts in either case and at any place among the arguments, but it must be
    // exactly /C: /cga and -c leave the game 640 wide. The cga and mcga machines get 320 without
    // it.
    for (const Case& c : cases) {
        Game g;
        // The dump comes before any key, so its width shows the mode chosen at the start.
        auto r = g.run("dump:first Esc", c.args, c.machine);
        ASSERT_EQ(r.exitCode, 0) << c.machine << " " << r.err;
        EXPECT_EQ(g.dump("first").width, c.width) << c.machine << " " << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(GlyfallStart, NoCgaNoGame) {
    for (const char* machine : {"mda", "hercules"}) {
        Game g;
        // The script is empty because the program must print its message and end by itself, with
        // code 0.
        auto r = g.run("", {}, machine);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string text = readFile(g.dumps / "final.txt");
        // A line of the text dump is 80 characters and a line break, 81 in all. Row 5 therefore
        // starts at offset 324, and column 5 is 4 further, at 328.
        size_t line = 4 * 81;   // row 5, column 5
        EXPECT_EQ(text.find("Sorry, you must have at least a CGA monitor."), line + 4) << machine << "\n" << text;
    }
}

TEST(GlyfallInTheIssue, TheShellRunsItAndComesBack) {
    // The sample issue's Glyfall entry, through GO1.BAT and the launcher.
    TempDir issue, dumps;
    // The shell and the game run on a copy, so whatever they write stays out of the built issue.
    std::filesystem::copy(std::string(PELLAVON_BIN_DIR) + "/../issue/disk", issue.path,
                          std::filesystem::copy_options::recursive);
    // The text shell: the menu is read back as text.
    auto r = runProgram("pellavon", {issue.path, "/C"},
                        {{"PELLAVON_TICKS", "500000"},
                         {"PELLAVON_DUMP", dumps.path},
                         {"PELLAVON_KEYS", "wait:5 Down Down Down Down Enter wait:5 r wait:10 dump:game Esc wait:10 "
                                           "dump:back"}});
    // The other runs leave through the title and return 0. This script ends with the shell still
    // at its menu, so the run ends with 124 instead.
    EXPECT_EQ(r.exitCode, 124) << "the shell waits on at its menu: " << r.err;
    Png game = readPng(dumps / "game.png");
    EXPECT_EQ(game.width, 640);
    EXPECT_EQ(game.at(142, 18), PINK) << "the title";
    EXPECT_NE(readFile(dumps / "back.txt").find("Glyfall Typing Game"), std::string::npos) << "the menu again";
    // The table has four entries of 22 bytes, 88 in all. Leaving from the title must not add one
    // or empty the file.
    EXPECT_EQ(readFile(issue / "GLYFALL.HGH").size(), 88u) << "the issue's table, untouched";
}

TEST(GlyfallPlay, TheTickCountAtStartMakesAGameRepeatable) {
    // Plays up to the first row of letters from a given tick count and returns the screen. Each
    // call has a new drive C, so no score file carries over and the tick count is all that differs
    // between the calls.
    auto row = [](const std::string& ticks) {
        TempDir disk, dumps;
        auto r = runProgram("glyfall", {},
                            {{"PELLAVON_DRIVES", "C=" + disk.path},
                             {"PELLAVON_CWD", "C:\\"},
                             {"PELLAVON_TICKS", ticks},
                             {"PELLAVON_DUMP", dumps.path},
                             {"PELLAVON_KEYS", "Enter wait:3 dump:row Esc wait:2 y wait:2 Esc"}});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return readPng(dumps / "row.png");
    };
    Png a = row("123456"), b = row("123456"), c = row("654321");
    ASSERT_EQ(a.width, 640);
    // The whole screens are compared, so equal ticks must give the same picture to the last pixel,
    // while another tick count must change at least one.
    EXPECT_TRUE(a == b) << "the same start, the same letters";
    EXPECT_FALSE(a == c) << "the letters come from the time of day";
}
