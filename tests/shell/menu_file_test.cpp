// MENU.QRY and CONTENTS.QRY into the entry table and the contents text,
// the disk numbering, and the menu's movement over the table.
#include <gtest/gtest.h>

#include "support/memory_lines.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"
#include "shell/ui/box.h"

using namespace qrx;
using issue::IssueMenu;

namespace {

IssueMenu readMenu(std::vector<std::string> body) {
    std::vector<std::string> lines = {"header one", "header two"};
    lines.insert(lines.end(), body.begin(), body.end());
    Lines src(lines);
    IssueMenu m;
    issue::clearIssueMenu(m);
    issue::resetStyleState();
    issue::readMenuLines(m, src, &issue::measureText);
    return m;
}

std::string lineOf(const IssueMenu& m, int i) { return std::string(m.contentsLines[i].view()); }

}  // namespace

TEST(MenuFile, HeaderOnlyKeepsTheQuitEntry) {
    IssueMenu m = readMenu({});
    EXPECT_EQ(m.entryCount, 0);
    EXPECT_EQ(m.entryTable[0].command, "VIDEZO");
    EXPECT_EQ(m.entryTable[0].diskNumber, 1);
    EXPECT_EQ(m.highestDisk, 1);
}

TEST(MenuFile, EntryFieldsFlagsAndDisk) {
    IssueMenu m = readMenu({
        "1E:Intro,INTRO.TXT",
        "",
        "3rGP:  Game one , game1.txt,GAME1 /X,ignored",
        "xRCQ:Copier,copier.txt,COPIER",
        "copier.exe,copier.dat",
        "no colon here is skipped",
    });
    ASSERT_EQ(m.entryCount, 3);
    const issue::MenuEntry& intro = m.entryTable[1];
    EXPECT_EQ(intro.title, "Intro");
    EXPECT_EQ(intro.fileName, "INTRO.TXT");
    EXPECT_EQ(intro.command, "");
    EXPECT_EQ(intro.diskNumber, 1);
    EXPECT_EQ(intro.flags, issue::FLAG_PRINTABLE | issue::FLAG_RUNNABLE);   // printable forced on the first

    const issue::MenuEntry& game = m.entryTable[2];
    EXPECT_EQ(game.title, "Game one ");          // spaces around commas are kept
    EXPECT_EQ(game.fileName, " GAME1.TXT");
    EXPECT_EQ(game.command, "GAME1 /X");
    EXPECT_EQ(game.diskNumber, 3);
    EXPECT_EQ(game.flags, issue::FLAG_NEEDS_GRAPHICS | issue::FLAG_PAUSE_AFTER_RUN);   // lower-case r sets nothing

    const issue::MenuEntry& copier = m.entryTable[3];
    EXPECT_EQ(copier.diskNumber, 0);
    EXPECT_EQ(copier.fileList, "copier.exe,copier.dat");
    EXPECT_EQ(m.highestDisk, 3);
}

TEST(MenuFile, CopyEntryTakesTheNextLineEvenWhenEmpty) {
    IssueMenu m = readMenu({"1C:Tool,T.TXT,TOOL", "", "1:Next,N.TXT"});
    ASSERT_EQ(m.entryCount, 2);
    EXPECT_EQ(m.entryTable[1].fileList, "");
    EXPECT_EQ(m.entryTable[2].title, "Next");
}

TEST(MenuFile, Departments) {
    IssueMenu m = readMenu({"1:Intro", "2SR:  Games", "2E:One", "2EZ:Two", "1:After"});
    ASSERT_EQ(m.entryCount, 5);
    EXPECT_EQ(m.entryTable[2].title, "Games");
    EXPECT_EQ(m.entryTable[2].groupWord, 2);
    EXPECT_EQ(m.entryTable[3].groupWord, 0);
    EXPECT_EQ(m.entryTable[4].groupWord, issue::GROUP_LAST);
    EXPECT_EQ(m.entryTable[5].groupWord, 0);
    EXPECT_EQ(issue::topLevelCount(m), 3);
    EXPECT_EQ(issue::topLevelEntry(2, m), 2);
    EXPECT_EQ(issue::topLevelEntry(3, m), 5);
    EXPECT_EQ(issue::lastTopLevelEntry(m), 5);
}

TEST(MenuFile, AZWithoutADepartmentIsAPlainEntry) {
    issue::current = readMenu({"1:Intro", "1Z:Stray", "1:After"});
    EXPECT_EQ(issue::current.entryTable[2].groupWord, issue::GROUP_LAST);
    EXPECT_FALSE(issue::isDepartmentHead(2));   // Enter opens its article, not a drop menu of 128 items
    EXPECT_EQ(issue::topLevelCount(), 3);
    EXPECT_EQ(menu::menuUp(3), 2);
}

TEST(MenuFile, UnclosedDepartmentClosesWithTheEmptyEntryAfterTheLast) {
    std::vector<std::string> full = {"1:Intro"};
    for (int i = 2; i <= 27; ++i) full.push_back("1:Entry " + std::to_string(i));
    full.insert(full.end(), {"1S:Dept", "1:One", "1:Two"});   // head at 28: no room for 31
    struct Case { const char* name; std::vector<std::string> body; int head; uint16_t groupWord; };
    const Case cases[] = {
        {"items, then the end", {"1:Intro", "1S:Dept", "1:One", "1:Two"}, 2, 3},
        {"a head with nothing after it", {"1:Intro", "1S:Dept"}, 2, 1},
        {"a full table", full, 28, 2},
    };
    for (const Case& c : cases) {
        IssueMenu m = readMenu(c.body);
        EXPECT_EQ(m.entryTable[c.head].groupWord, c.groupWord) << c.name;
        const qrx::issue::MenuEntry& closing = m.entryTable[c.head + c.groupWord];
        if (c.head + c.groupWord > m.entryCount) {
            EXPECT_TRUE(closing.title.empty()) << c.name;
        }
    }
}

TEST(MenuFile, MoreThanThirtyEntriesAreDropped) {
    std::vector<std::string> body;
    for (int i = 1; i <= 34; ++i) body.push_back("1:Entry " + std::to_string(i));
    IssueMenu m = readMenu(body);
    EXPECT_EQ(m.entryCount, 30);
    EXPECT_EQ(m.entryTable[30].title, "Entry 30");
}

TEST(MenuFile, LongFieldsAreCut) {
    std::string title(60, 'T'), file(20, 'f'), command(80, 'c');
    IssueMenu m = readMenu({"1:" + title + "," + file + "," + command});
    EXPECT_EQ(m.entryTable[1].title.len, 39);
    EXPECT_EQ(m.entryTable[1].fileName, std::string(13, 'F'));
    EXPECT_EQ(m.entryTable[1].command.len, 63);
}

TEST(MenuFile, MaxTitleWidthMeasuresTopLevelOnly) {
    IssueMenu m = readMenu({"1:Abc", "1S:Dept", "1:A much longer item title", "1Z:Last", "1:Wider one"});
    // Width plus length: "Wider one" gives 18; the long item is never measured.
    EXPECT_EQ(m.maxTitleWidth, 18);
}

TEST(DiskNumbering, MediaClassesAndDisks) {
    struct Case { int16_t n, cls, disk; };
    const Case cases[] = {{3, 1, 3}, {3, 2, 2}, {3, 3, 1}, {3, 4, 1}, {3, 5, 1}, {5, 4, 2}, {2, 2, 1}, {3, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(issue::diskOnMedia(c.n, c.cls), c.disk) << c.n << " on " << c.cls;

    EXPECT_EQ(issue::mediaClassFor(362496), 1);        // 360 KB
    EXPECT_EQ(issue::mediaClassFor(737280), 2);        // 720 KB
    EXPECT_EQ(issue::mediaClassFor(1228800), 3);       // 1.2 MB
    EXPECT_EQ(issue::mediaClassFor(1474560), 4);       // 1.44 MB
    EXPECT_EQ(issue::mediaClassFor(40u << 20), 5);
    EXPECT_EQ(issue::mediaClassFor(300 * 1024), 0);
}

namespace {

IssueMenu readContents(std::vector<std::string> lines) {
    Lines src(lines);
    IssueMenu m;
    issue::clearIssueMenu(m);
    issue::resetStyleState();
    issue::readContentsLines(m, src, 49, &issue::measureText);
    return m;
}

}  // namespace

TEST(ContentsFile, WrapCarryAndItems) {
    // Two words too long for 49 cells.
    std::string longLine = std::string(48, 'a') + " b c";
    IssueMenu m = readContents({
        "header",
        "label 1", "Heading", "short body", longLine, "next", "",
        "label 2", "",
        "label 3", longLine, "",
    });
    ASSERT_EQ(m.contentsItemCount, 3);
    EXPECT_EQ(lineOf(m, 1), "\x0f\x12\x11Heading\x12\x11");
    EXPECT_EQ(lineOf(m, 2), "\x0fshort body");
    EXPECT_EQ(lineOf(m, 3), "\x0f" + std::string(48, 'a'));
    EXPECT_EQ(lineOf(m, 4), "\x0f" "b c next");
    EXPECT_EQ(m.contentsItems[1].first, 1);
    EXPECT_EQ(m.contentsItems[1].last, 4);
    EXPECT_EQ(m.contentsItems[2].first, 5);   // a label followed by an empty line: no text
    EXPECT_EQ(m.contentsItems[2].last, 4);
    // On the item's last body line the carry becomes a line of its own.
    EXPECT_EQ(lineOf(m, 5), "\x0f\x12\x11" + std::string(48, 'a'));
    EXPECT_EQ(lineOf(m, 6), "\x0f" "b c\x12\x11 ");
    EXPECT_EQ(m.contentsItems[3].last, 6);
}

TEST(ContentsFile, TablesKeepToTheirBounds) {
    std::vector<std::string> lines = {"header"};
    for (int item = 1; item <= 35; ++item) {
        lines.push_back("label");
        for (int i = 0; i < 3; ++i) lines.push_back("line");
        lines.push_back("");
    }
    IssueMenu m = readContents(lines);
    EXPECT_EQ(m.contentsItemCount, 30);
    EXPECT_EQ(m.contentsLineCount, 40);
    EXPECT_EQ(m.contentsItems[13].first, 37);
    EXPECT_EQ(m.contentsItems[13].last, 39);
    EXPECT_EQ(m.contentsItems[14].last, 40);        // cut at the table's end
    EXPECT_EQ(m.contentsItems[15].first, 41);       // nothing left to show
    EXPECT_EQ(m.contentsItems[15].last, 40);
}

// Up and Down over a menu whose middle and end are departments.
TEST(MenuMovement, UpAndDownSkipDepartmentItems) {
    issue::current = readMenu({"1:Intro", "1S:Dept", "1:One", "1Z:Two", "1:Middle", "1S:Tail", "1:A", "1Z:B"});
    struct Case { int16_t from; bool down; int16_t to; };
    const Case cases[] = {
        {1, true, 2}, {2, true, 5}, {5, true, 6}, {6, true, 1},   // Down from the last head wraps
        {5, false, 2},                                           // the line above is the department's head
        {2, false, 1}, {1, false, 6},                            // Up on entry 1 wraps to the last top-level entry
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.down ? menu::menuDown(c.from) : menu::menuUp(c.from), c.to) << c.from << (c.down ? " down" : " up");
    EXPECT_EQ(issue::lastTopLevelEntry(), 6);
}
