// The issue builder: the sample issue, the checks an issue maker relies
// on, the text conversion and the two layouts.
#include <filesystem>

#include <gtest/gtest.h>

#include "formats/program_link.h"
#include "mkissue/issue_layout.h"
#include "mkissue/issue_model.h"
#include "mkissue/issue_pictures.h"
#include "mkissue/issue_text.h"
#include "qrxpic/library.h"
#include "shell/screen/graphics.h"
#include "support/run.h"

namespace fs = std::filesystem;
using namespace mkissue;

namespace {

const std::vector<ProgramArg> LINKS = {{"VEXUM.EXE", "vexum", true}, {"VIDEZO.EXE", "videzo", true},
                                       {"GLYFALL.EXE", "glyfall", true}};

// The sample's programs and the shell's pictures as the build packed them;
// the issue's own pictures are packed from its pictures/ folder.
Issue sampleIssue(Diagnostics& diag) {
    Issue issue;
    loadIssue(testsupport::sourcePath("assets/issue"), LINKS, issue, diag);
    addStandardPictures({testsupport::binPath("../pictures/STANDARD.QRX")}, issue, diag);
    checkIssue(issue, diag);
    return issue;
}

TEST(SampleIssue, PassesEveryCheckAndShowsTheSystem) {
    Diagnostics diag;
    Issue issue = sampleIssue(diag);
    EXPECT_TRUE(diag.items.empty()) << diag.report();
    ASSERT_FALSE(issue.entries.empty());
    EXPECT_EQ(issue.entries[0].title, "DEPARTMENTS");   // the entry the menu help names
    EXPECT_TRUE(issue.entries[0].head);

    int departments = 0;
    bool print = false, runPause = false, runPlain = false, copy = false, vexum = false;
    for (const MenuItem& e : issue.entries) {
        departments += e.head;
        print |= e.printable && e.opensArticle();
        runPause |= e.runnable && e.pauseAfterRun;
        runPlain |= e.runnable && !e.pauseAfterRun;
        copy |= e.copyable && !e.fileList.empty();
        vexum |= commandProgram(e.command) == "VEXUM";
    }
    EXPECT_GE(departments, 2);
    EXPECT_TRUE(print && runPause && runPlain && copy && vexum);

    // Between them the articles use every code and keyword of the format.
    std::string all;
    for (const IssueFile& f : issue.files)
        if (f.text) all += f.bytes;
    for (const char* code : {"^C", "^R", "^F", "^H", "^B", "^U", "^S", "^O", "\r\n^P\r\n", "\r\n.PA\r\n",
                             "\r\nBANNER COLORS "})
        EXPECT_NE(all.find(code), std::string::npos) << code;
}

TEST(SampleIssue, TwoFloppiesCarryTheProgramsWhereTheirEntriesSay) {
    Diagnostics diag;
    Issue issue = sampleIssue(diag);
    std::vector<Disk> disks = planDisks(issue, Layout::Floppy360, diag);
    EXPECT_EQ(diag.errorCount(), 0) << diag.report();
    ASSERT_EQ(disks.size(), 2u);
    auto has = [](const Disk& d, const char* name) {
        for (const IssueFile& f : d.files)
            if (f.dosName == name) return true;
        return false;
    };
    for (const Disk& d : disks) {
        // Every disk can be the one in the drive when the shell starts or quits.
        for (const char* name : {"MENU.QRY", "CONTENTS.QRY", "STATUS.QRY", "CRAFT.TXT", "VIDEZO.EXE"})
            EXPECT_TRUE(has(d, name)) << name << " on disk " << d.number;
        const IssueFile* status = nullptr;
        for (const IssueFile& f : d.files)
            if (f.dosName == "STATUS.QRY") status = &f;
        ASSERT_NE(status, nullptr);
        std::vector<std::string> lines = splitLines(status->bytes);
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0], "Status file for ZENTROVA PUBLISHING");
        EXPECT_EQ(lines[4], std::to_string(d.number));
        EXPECT_EQ(lines[5], "0");   // a fresh start plays the title
    }
    EXPECT_FALSE(has(disks[0], "VEXUM.EXE"));
    EXPECT_TRUE(has(disks[1], "VEXUM.EXE"));
    EXPECT_EQ(planDisks(issue, Layout::OneDisk, diag).size(), 1u);
}

// A small issue in memory: A.TXT and B.TXT, and a contents item for each
// top-level entry unless the case gives its own contents.
struct MenuCase {
    const char* menu;        // the lines after the two header lines
    const char* expected;    // a piece of the report; "" for a clean issue
    const char* contents = nullptr;
    bool header = true;      // false: the menu without its two header lines
    const char* absent = nullptr;   // a piece the report must not hold
};

std::string checkMenu(const MenuCase& c) {
    Issue issue;
    Diagnostics diag;
    issue.files.push_back({"A.TXT", "text/a.txt", "A\r\n", true, false});
    issue.files.push_back({"B.TXT", "text/b.txt", "B\r\n", true, false});
    issue.files.push_back({"FLOW.TXT", "text/flow.txt",
                           "Flow\r\nA line long enough to push its last few words over to the next\r\n^Rsigned\r\n"
                           "\r\nA short line\r\n^Rsigned\r\n", true, false});
    issue.files.push_back({"WIDE.TXT", "text/wide.txt", "Wide\r\n^Ffits in the right half ok\r\n^F^Bone too many for the half!\r\n", true, false});
    issue.files.push_back({"VIDEZO.EXE", "videzo", formats::programLink("videzo"), false, true});
    issue.menuText = std::string(c.header ? "header\r\nheader\r\n" : "") + c.menu;
    parseMenu(issue.menuText, issue, diag);
    if (c.contents) {
        issue.contentsText = c.contents;
    } else {
        issue.contentsText = "contents\r\n";
        for (int i = 0; i < issue.topLevelCount; ++i) issue.contentsText += "label\r\ntext\r\n\r\n";
    }
    checkIssue(issue, diag);
    return diag.report();
}

const MenuCase MENU_CASES[] = {
    {"1S:DEPARTMENTS\r\n1R:Item,A.TXT\r\n1Z:Close\r\n2REPC:Prog,B.TXT,VIDEZO\r\nA.TXT,VID*.*\r\n", ""},
    {"1:Welcome,A.TXT\r\n", "menu.qry:3: warning: the menu's help tells the reader that I installs the issue from "
                             "DEPARTMENTS; I works on the first entry, here \"Welcome\""},
    {"1r:Lower,A.TXT\r\n", "flag 'r' in lower case sets nothing; write R"},
    {"1X:Odd,A.TXT\r\n", "unknown flag 'X'"},
    {"Title,A.TXT\r\n", "no ':'"},
    {"R:Title,A.TXT\r\n", "must begin with the number of the disk"},
    {"1S:Dept\r\n1:Item,A.TXT\r\n", "menu.qry:3: warning: department is not closed by a Z item"},
    {"1Z:Close\r\n", "Z item outside a department"},
    {"1S:DEPARTMENTS,A.TXT\r\n1:Item,A.TXT\r\n1Z:Close,B.TXT\r\n",
     "menu.qry:3: warning: a department head opens its drop menu, so its article A.TXT is never shown"},
    {"1S:DEPARTMENTS\r\n1:Item,A.TXT\r\n1Z:Close,B.TXT\r\n",
     "menu.qry:5: warning: the Z item closes its drop menu, so its article B.TXT is never shown"},
    {"1S:One\r\n1S:Two\r\n1Z:Close\r\n", "department starts inside the department of line 3"},
    {"1C:Copy,A.TXT\r\n", "a C entry needs its file list on the next line"},
    {"1C:Copy,A.TXT\r\n\r\n", "takes this line as its file list, and it is empty"},
    {"1C:Copy,A.TXT\r\nNOTHERE.*\r\n", "file list item NOTHERE.* matches no file"},
    {"1C:Copy,A.TXT\r\n0:A.TXT\r\n", "menu.qry:4: error: a file list that begins with 0: makes the C command install"},
    {"1:Gone,NONE.TXT\r\n", "article NONE.TXT is not in text/ or files/"},
    {"1:Nameless\r\n", "\"Nameless\" names no article file"},
    {"1E:Runs,A.TXT\r\n", "runnable entry (E) without a command"},
    {"1E:Runs,A.TXT,game /c\r\n", "runs GAME, but no GAME.COM, GAME.EXE or GAME.BAT is on the issue"},
    {"1:Forty characters make titles far too long,A.TXT\r\n", "title of 41 characters; the shell keeps 39"},
    {"1:One,A.TXT\r\n1:Two,B.TXT\r\n", "1 items for 2 top-level entries", "contents\r\nlabel\r\ntext\r\n\r\n"},
    {"1:One,A.TXT\r\n", "the items take 41 lines", nullptr},
    // Entries where the header should be: the cause, not what follows from it.
    {"1S:DEPARTMENTS\r\n1R:Item,A.TXT\r\n1Z:Close\r\n1:Other,B.TXT\r\n",
     "menu.qry:1: error: the first two lines of menu.qry are its header, which the shell reads as no entry: this "
     "entry is lost. Put two header lines first (the issue's name, a line of notes)\n    1S:DEPARTMENTS\n",
     "contents\r\nD\r\nd\r\n\r\nO\r\no\r\n\r\n", false, "Z item outside"},
    {"1:Wide,WIDE.TXT\r\n", "text/wide.txt:3: warning: a line that starts half way (^F) has room for 25 characters; this one has 26"},
    {"1:Flow,FLOW.TXT\r\n", "text/flow.txt:3: warning: words carried over from the line above come first here"},
};

TEST(MenuChecks, SayWhatTheShellWouldReadOtherwise) {
    for (const MenuCase& c : MENU_CASES) {
        MenuCase run = c;
        std::string tall;
        if (std::string(c.expected).find("41 lines") != std::string::npos) {
            tall = "contents\r\nlabel\r\n";
            for (int i = 0; i < 41; ++i) tall += "line\r\n";
            run.contents = tall.c_str();
        }
        std::string report = checkMenu(run);
        if (*c.expected == 0) EXPECT_EQ(report, "") << c.menu;
        else EXPECT_NE(report.find(c.expected), std::string::npos) << c.menu << "\n" << report;
        if (c.absent) { EXPECT_EQ(report.find(c.absent), std::string::npos) << c.menu << "\n" << report; }
        if (!c.header) { EXPECT_EQ(report.find("items for"), std::string::npos) << c.menu << "\n" << report; }
    }
}

TEST(MenuChecks, ThirtyEntriesAtMostAndTenRowsInTheTextMenu) {
    std::string menu;
    for (int i = 0; i < 31; ++i) menu += "1:Entry,A.TXT\r\n";
    EXPECT_NE(checkMenu({menu.c_str(), ""}).find("more than 30 entries"), std::string::npos);

    // Eleven top-level entries around a department: the eleventh is the one on line 15.
    menu = "1S:DEPARTMENTS\r\n1:Item,A.TXT\r\n1Z:Close\r\n";
    for (int i = 0; i < 10; ++i) menu += "1:Entry,A.TXT\r\n";
    std::string report = checkMenu({menu.c_str(), ""});
    EXPECT_NE(report.find("menu.qry:15: warning: top-level entry 11 of 11: the text shell's menu shows 10"),
              std::string::npos) << report;
    menu.resize(menu.size() - std::string("1:Entry,A.TXT\r\n").size());
    EXPECT_EQ(checkMenu({menu.c_str(), ""}).find("the text shell's menu shows 10"), std::string::npos);
}

// One article, ART.TXT, read by the shell's own loader and script player
// and line by line, with or without an ISSUEIMG.QRX of four groups:
// STILLS (three pictures, 40 x 30 and two of 24 x 20), ANIM (12 sprites),
// MANY (62 sprites) and REDSKY (one sprite, colour 1 red where the others
// have black).
struct ArticleCase {
    std::string text;        // the lines after the title
    const char* expected;    // a piece of the report; "" when the article gets no word
    bool library = true;
    const char* title = "Title";
};

std::string checkArticleText(const ArticleCase& c) {
    auto image = [](uint16_t w, uint16_t h, bool masked) {
        std::vector<uint8_t> im(masked ? qrx::screen::maskedImageBytes(w, h) : qrx::screen::planarImageBytes(w, h));
        im[0] = uint8_t(w);
        im[2] = uint8_t(h);
        return im;
    };
    qrxpic::Group stills{"STILLS", {}, {image(40, 30, false), image(24, 20, false), image(24, 20, false)}};
    qrxpic::Group anim{"ANIM", {}, {}}, many{"MANY", {}, {}}, red{"REDSKY", {0, 4}, {image(8, 8, true)}};
    for (int i = 0; i < 12; ++i) anim.images.push_back(image(8, 8, true));
    for (int i = 0; i < 62; ++i) many.images.push_back(image(8, 8, true));
    std::vector<uint8_t> lib = qrxpic::buildLibrary({stills, anim, many, red});

    Issue issue;
    Diagnostics diag;
    issue.files.push_back({"ART.TXT", "text/art.txt", std::string(c.title) + "\r\n" + c.text, true, false});
    issue.files.push_back({"VIDEZO.EXE", "videzo", formats::programLink("videzo"), false, true});
    if (c.library) issue.files.push_back({"ISSUEIMG.QRX", "files/issueimg.qrx", std::string(lib.begin(), lib.end())});
    issue.menuText = "h\r\nh\r\n1:DEPARTMENTS,ART.TXT\r\n";
    issue.contentsText = "c\r\nlabel\r\ntext\r\n\r\n";
    parseMenu(issue.menuText, issue, diag);
    checkIssue(issue, diag);
    return diag.report();
}

std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

// Each warning names the line the reader would see go wrong, then shows it.
TEST(ArticleChecks, NameTheLineThePlayerOrTheReaderWouldGetWrong) {
    const std::string pairs61 = repeat("5 5 ", 60) + "5 5";
    const ArticleCase cases[] = {
        {repeat("x\r\n", 1899), ""},
        // 1,899 display lines, then the pager stops: file line 1 is the title.
        {repeat("x\r\n", 1900), "text/art.txt:1901: warning: the pager stops reading the article here"},
        // 28,000 bytes: 560 lines of 49 characters and their length bytes.
        {repeat(std::string(49, 'x') + "\r\n", 600), "text/art.txt:562: warning: the pager stops reading the article here"},
        {"AG\r\nANIM\r\nT#1-3 5 100 50 4\r\nSIMUL\r\nL#2 1 0 100 300 100 5 2 B\r\nL#3 1 0 0 8 8 2 W 0 0 9 9 1 P\r\n"
         "\r\nafter\r\nSG\r\n", ""},
        {"SG\r\nSTILLS\r\nDELAYICON\r\n32 61 100 100\r\nAG\r\nANIM\r\nT#1 1 0 0 1\r\n\r\n", ""},
        // Lines the player drops, each named with its text.
        {"text\r\nAG\r\nANIM\r\n" + repeat("T#1 1 0 0 1\r\n", 61) + "\r\n",
         "text/art.txt:65: warning: the 61st channel line: the player holds 60 and drops this one and those after it\n"
         "    T#1 1 0 0 1\n"},
        {"AG\r\nANIM\r\nT#1-12#4-8 1 0 0 1\r\n\r\n",
         "text/art.txt:4: warning: more than 16 frames: the player keeps the first 16\n    T#1-12#4-8 1 0 0 1\n"},
        {"AG\r\nANIM\r\n" + repeat("T#1 1 0 0 1\r\n", 5) + "X#1 1\r\nT#1 1\r\n\r\n",
         "text/art.txt:9: warning: a channel line of kind X, which is none of T L S B C R W P: the player drops it\n"
         "    X#1 1\n"},
        {"SG\r\nSTILLS\r\n" + pairs61 + "\r\n\r\n", "text/art.txt:4: warning: the 61st placed picture"},
        // A script not ended by an empty line takes the heading as a channel.
        {"AG\r\nANIM\r\nT#1 1 10 10 1\r\n^CThe heading\r\nStory\r\n",
         "text/art.txt:5: warning: read as a channel line, yet it looks like text: the script ends only at an empty "
         "line, so put one after the script's last line; the player drops this line and those after it up to an "
         "empty line, or misreads them\n    ^CThe heading\n"},
        // Pictures and frames the groups do not have.
        {"AG\r\nSTILLS\r\nL#5 1 0 0 100 0 5 2\r\n\r\n",
         "text/art.txt:4: warning: frame 5, but STILLS has 3 picture(s): the channel shows nothing there\n"
         "    L#5 1 0 0 100 0 5 2\n"},
        {"SG\r\nSTILLS\r\n10 10\r\n20 20\r\n30 30\r\n\r\n",
         "text/art.txt:6: warning: placement line for picture 4 of STILLS, which has 3: nothing is placed\n    30 30\n"},
        // Numbers the player would misread.
        {"AG\r\nANIM\r\nL#1 1 90 x 199 10 5 2\r\n\r\n",
         "text/art.txt:4: warning: \"x\" is not a number: the player skips to the next digits"},
        {"SG\r\nSTILLS\r\n10 ten\r\n\r\n", "text/art.txt:4: warning: \"ten\" is not a number: the player skips it"},
        // Placements off the screen or over the menu column.
        {"SG\r\nSTILLS\r\n630 10\r\n\r\n",
         "text/art.txt:4: warning: picture 2 (24 x 20) at (630, 10) runs off the 640 x 350 screen"},
        {"SG\r\nSTILLS\r\n-4 10\r\n\r\n", "text/art.txt:4: warning: picture 2 (24 x 20) at (-4, 10) runs off"},
        {"SG\r\nSTILLS\r\n430 10\r\n\r\n",
         "text/art.txt:4: warning: picture 2 (24 x 20) at (430, 10) reaches over the menu column"},
        // One palette for the screen.
        {"SG\r\nSTILLS\r\n10 10\r\nAG\r\nREDSKY\r\nT#1 1 0 0 1\r\n\r\n",
         "text/art.txt:6: warning: the groups STILLS (line 3) and REDSKY differ in colours 1 (#000000 / #AA0000): the "
         "title screen has one palette, REDSKY's"},
        // Keywords and banners.
        {"BANNER COLORS 3 16\r\ntext\r\n", "text/art.txt:2: warning: banner colours are 0 to 15 (0-7 the pictures' "
                                          "own, 8-15 fixed); the shell takes 16 as colour 0\n    BANNER COLORS 3 16\n"},
        {"BANNER COLORS 14 14\r\ntext\r\n",
         "text/art.txt:2: warning: the title, yellow (colour 10), on the banner's dither of colours 14 (#AAAAAA) and 14 "
         "(#AAAAAA) has a contrast of 2.2:1, under 3:1"},
        {"BANNER COLORS 11 8\r\ntext\r\n", ""},
        {"ANIM\r\nT#1 1\r\n\r\ntext\r\n",
         "text/art.txt:1: warning: an article's first line is its title, so this keyword is shown as the title", true,
         "AG"},
        // Groups the library lacks.
        {"SG\r\nSTILLS\r\n1 1\r\nAG\r\nanim\r\nT#1 1\r\n\r\n",
         "text/art.txt:2: warning: picture group \"anim\" is not in ISSUEIMG.QRX"},
        {"AG\r\nANIM\r\nT#1 1\r\n\r\n", "text/art.txt:2: warning: a graphics script, but the issue has no ISSUEIMG.QRX", false},
        {"AG\r\nMANY\r\nT#1 1\r\n\r\n", "drops 2 picture(s) of the animation group past the 60th"},
    };
    for (const ArticleCase& c : cases) {
        std::string report = checkArticleText(c);
        std::string shown = c.text.substr(0, 60);
        if (*c.expected == 0) EXPECT_EQ(report.find("text/art.txt"), std::string::npos) << shown << "\n" << report;
        else EXPECT_NE(report.find(c.expected), std::string::npos) << shown << "\n" << report;
    }
}

TEST(IssueText, ConvertsToCodePage437WithCrLf) {
    struct Case { std::string utf8, dos; };
    const Case cases[] = {
        {"caf\xC3\xA9 \xC2\xA3" "5 \xC2\xBD\n", "caf\x82 \x9C" "5 \xAB\r\n"},
        {"\xEF\xBB\xBFone\r\ntwo", "one\r\ntwo\r\n"},
        {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\n", "\xDA\xC4\xBF\r\n\r\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        int line, column;
        ASSERT_TRUE(toDosText(c.utf8, out, line, column)) << c.utf8;
        EXPECT_EQ(out, c.dos);
    }
    std::string out;
    int line = 0, column = 0;
    EXPECT_FALSE(toDosText("fine\nab\xE2\x80\x94" "cd\n", out, line, column));   // an em dash
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 3);
}

TEST(IssueText, EightThreeNames) {
    for (const char* good : {"A", "MENU.QRY", "CONTENTS.QRY", "12345678.123", "GO1.BAT", "--------.100", "A_B~1.$$$"})
        EXPECT_TRUE(isValid83(good)) << good;
    for (const char* bad : {"", "menu.qry", "TOOLONGNAME.TXT", "A.TEXT", "A.", ".TXT", "A B.TXT", "A.B.C", "A+B"})
        EXPECT_FALSE(isValid83(bad)) << bad;
}

TEST(IssueText, ContentsLinesOnceWrapped) {
    const std::string longLine = std::string(47, 'a') + " bb cc";   // two words past 49 columns
    struct Case { std::vector<std::string> body; int lines; };
    const Case cases[] = {
        {{}, 0},
        {{"fits"}, 1},
        {{std::string(49, 'x')}, 1},
        {{longLine}, 2},              // the carried words become a line of their own
        {{longLine, "dd"}, 2},        // or lead the next body line
        {{"^Bshort^B", "^Hshort^H"}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(contentsLineCount(c.body), c.lines) << (c.body.empty() ? "" : c.body[0]);
}

TEST(IssueLayout, AProgramTooBigForTheFloppyIsRefused) {
    Diagnostics diag;
    Issue issue = sampleIssue(diag);
    for (IssueFile& f : issue.files)
        if (f.dosName == "VEXUM.EXE") f.bytes.assign(400 * 1024, '\x7F');
    std::vector<Disk> disks = planDisks(issue, Layout::Floppy360, diag);
    EXPECT_NE(diag.report().find("disk 2: error: needs"), std::string::npos) << diag.report();
    EXPECT_NE(diag.report().find("VEXUM.EXE alone is 409600 bytes"), std::string::npos) << diag.report();
}

TEST(IssueLayout, WritesOnlyOverAnEarlierBuild) {
    testsupport::TempDir tmp;
    Diagnostics diag;
    Issue issue = sampleIssue(diag);
    std::vector<Disk> disks = planDisks(issue, Layout::Floppy360, diag);
    testsupport::writeFile(tmp / "mine/notes.txt", "keep me");
    EXPECT_FALSE(writeDisks(disks, Layout::OneDisk, tmp / "mine", diag));
    EXPECT_TRUE(fs::exists(tmp / "mine/notes.txt"));

    ASSERT_TRUE(writeDisks(disks, Layout::Floppy360, tmp / "out", diag)) << diag.report();
    testsupport::writeFile(tmp / "out/DISK1/GO1.BAT", "VIDEZO\r\n");   // left by a run
    ASSERT_TRUE(writeDisks(disks, Layout::Floppy360, tmp / "out", diag)) << diag.report();
    EXPECT_FALSE(fs::exists(tmp / "out/DISK1/GO1.BAT"));
    EXPECT_EQ(testsupport::readFile(tmp / "out/DISK2/VEXUM.EXE"), "PELLAVON-LINK vexum\r\n");
    EXPECT_EQ(testsupport::readFile(tmp / "out/DISK1/MENU.QRY"), issue.menuText);
}

// Symbols of code page 437 below byte 32 are no letters in an issue file.
TEST(IssueText, ControlBytesAndLongArticleTitlesAreFlagged) {
    testsupport::TempDir tmp;
    testsupport::writeFile(tmp / "src/issue.txt", "number: 3\n");
    testsupport::writeFile(tmp / "src/menu.qry", "h\nh\n1S:DEPARTMENTS\n1R:A,A.TXT\n1R:B,B.TXT\n1Z:Close\n");
    testsupport::writeFile(tmp / "src/contents.qry", "c\nD\nd\n");
    testsupport::writeFile(tmp / "src/text/a.txt", "An article title longer than the shell keeps\ntext\n");
    testsupport::writeFile(tmp / "src/text/b.txt", "B\nan arrow \xE2\x86\x92 ends it\na\ttab\nplay \xE2\x96\xBA on\n");
    Issue issue;
    Diagnostics diag;
    loadIssue(tmp / "src", LINKS, issue, diag);
    checkIssue(issue, diag);
    const std::string report = diag.report();
    for (const char* piece : {"text/b.txt:2:10: error: this character is byte 26, Ctrl+Z",
                              "text/b.txt:3:2: warning: a tab", "text/b.txt:4:6: warning: this character is byte 16",
                              "text/a.txt:1: warning: title of 44 characters; the shell keeps 40"})
        EXPECT_NE(report.find(piece), std::string::npos) << piece << "\n" << report;
    EXPECT_EQ(diag.errorCount(), 1) << report;
}

TEST(IssueTool, ReportsProblemsWithTheirPlaceAndFails) {
    testsupport::TempDir tmp;
    testsupport::writeFile(tmp / "src/issue.txt", "number: 3\nname: Tiny\npublisher: Us\ndate: Today\n");
    testsupport::writeFile(tmp / "src/menu.qry", "h\nh\n1R:Hello,HELLO.TXT\n1E:Play,HELLO.TXT,GAME\n");
    testsupport::writeFile(tmp / "src/contents.qry", "c\nHELLO\nHi.\n\nPLAY\nPlay.\n");
    testsupport::writeFile(tmp / "src/text/hello.txt", "Hello\nIt is \xE2\x80\x94 here.\n");
    testsupport::RunResult r = testsupport::runProgram("mkissue", {tmp / "src", tmp / "out"}, {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(tmp / "src/text/hello.txt:2:7: error: \"\xE2\x80\x94\" (U+2014) has no code page 437 form"),
              std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("HELLO.TXT is not in"), std::string::npos) << r.err;   // it is, only unreadable
    EXPECT_NE(r.err.find(tmp / "src/menu.qry:4: error: runs GAME"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no disks written"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(tmp / "out"));
}

}  // namespace
