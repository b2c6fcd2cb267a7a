#include "dirreport/options.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "capture.h"
#include "dirreport/output.h"

using namespace dirreport;

namespace {

Options parse(std::vector<std::string_view> args) { return parseOptions(buildOptionText(args)); }

// Drive X with the current directory \WORK (holding the directory SUB),
// drive A at its root. Enough of DOS's expansion for the mask rules.
struct FakeDisk {
    std::map<char, std::string> cwd{{'X', "X:\\WORK"}, {'A', "A:\\"}};
    std::set<std::string> dirs{"X:\\WORK", "X:\\WORK\\SUB", "A:\\"};
    PathOps ops() {
        PathOps p;
        p.ctx = this;
        p.fullPath = [](void* c, const char* path, std::string& full) {
            auto* d = static_cast<FakeDisk*>(c);
            std::string s(path);
            char drive = 'X';
            if (s.size() >= 2 && s[1] == ':') {
                drive = char(std::toupper(s[0]));
                s = s.substr(2);
            }
            if (!d->cwd.count(drive)) return false;
            std::string base = d->cwd[drive];
            if (s == "." || s.empty()) full = base;
            else if (s[0] == '\\') full = std::string(1, drive) + ":" + s;
            else full = base + (base.back() == '\\' ? "" : "\\") + s;
            for (char& ch : full) ch = char(std::toupper(ch));
            return true;
        };
        p.isDirectory = [](void* c, const char* path) {
            return static_cast<FakeDisk*>(c)->dirs.count(path) > 0;
        };
        return p;
    }
};

}  // namespace

TEST(Options, SearchOrderAndRemoval) {
    struct {
        std::vector<std::string_view> args;
        bool a, r, dr, w, help, nd, p;
        uint32_t cluster;
    } cases[] = {
        {{}, 0, 0, 0, 0, 0, 0, 0, 0},
        {{"/a"}, 1, 0, 0, 0, 0, 0, 0, 0},
        {{"/AD"}, 1, 0, 0, 0, 0, 0, 0, 0},          // "/A" and a stray "D"
        {{"/DR"}, 0, 0, 1, 0, 0, 0, 0, 0},          // no "/R" inside "/DR"
        {{"/r/dr"}, 0, 1, 1, 0, 0, 0, 0, 0},
        {{"/fd", "/dd"}, 0, 0, 0, 0, 0, 0, 0, 2048},
        {{"/DD/HD"}, 0, 0, 0, 0, 0, 0, 0, 512},     // the fixed order, not the typed one
        {{"/dd"}, 0, 0, 0, 0, 0, 0, 0, 1024},
        {{"/hd"}, 0, 0, 0, 0, 0, 0, 0, 512},        // never the help
        {{"/h"}, 0, 0, 0, 0, 1, 0, 0, 0},
        {{"/?"}, 0, 0, 0, 0, 1, 0, 0, 0},
        {{"/ND", "/p"}, 0, 0, 0, 0, 0, 1, 1, 0},
        {{"*.TXT/A/P"}, 1, 0, 0, 0, 0, 0, 1, 0},    // glued to a mask
        {{"/w/x/zz"}, 0, 0, 0, 1, 0, 0, 0, 0},      // unknown options do nothing
        {{"//AA"}, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        Options o = parse(c.args);
        std::string label = c.args.empty() ? "(none)" : std::string(c.args[0]);
        EXPECT_EQ(o.recurseAll, c.a) << label;
        EXPECT_EQ(o.perDirReport, c.r) << label;
        EXPECT_EQ(o.totalDirReport, c.dr) << label;
        EXPECT_EQ(o.wideListing, c.w) << label;
        EXPECT_EQ(o.help, c.help) << label;
        EXPECT_EQ(o.noFiles, c.nd) << label;
        EXPECT_EQ(o.pauseOnFullScreen, c.p) << label;
        EXPECT_EQ(o.clusterSize, c.cluster) << label;
    }
    std::vector<std::string_view> args{"*.txt/a", "/p", "sub"};
    EXPECT_EQ(buildOptionText(args), "*.TXT/A /PSUB ");
}

TEST(Options, MasksAndTheirList) {
    struct {
        std::vector<std::string_view> args;
        std::vector<std::string> masks;
        const char* list;
    } cases[] = {
        {{}, {"X:\\WORK\\*.*"}, "X:\\WORK"},
        {{"/A"}, {"X:\\WORK\\*.*"}, "X:\\WORK"},
        {{"A:"}, {"A:\\*.*"}, "A:"},
        {{"sub"}, {"X:\\WORK\\SUB\\*.*"}, "X:\\WORK\\SUB"},
        {{"sub\\"}, {"X:\\WORK\\SUB\\*.*"}, "X:\\WORK\\SUB"},
        {{"*.txt/a/p"}, {"X:\\WORK\\*.TXT"}, "X:\\WORK\\*.TXT"},
        {{"notes.txt", "/nd", "a:*.com"}, {"X:\\WORK\\NOTES.TXT", "A:\\*.COM"}, "X:\\WORK\\NOTES.TXT, A:\\*.COM"},
        {{"su?"}, {"X:\\WORK\\SU?"}, "X:\\WORK\\SU?"},     // a wildcard is never taken for a directory
        {{"Q:FOO"}, {"Q:FOO"}, "Q:FOO"},                 // no such drive: kept as typed
    };
    FakeDisk disk;
    for (auto& c : cases) {
        MaskSet set = collectMasks(c.args, disk.ops());
        std::vector<std::string> got;
        for (int i = 0; i < set.count; ++i) got.emplace_back(set.masks[i].view());
        EXPECT_EQ(got, c.masks) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(buildMaskList(set), c.list);
    }
}

TEST(Options, MaskLimits) {
    FakeDisk disk;
    disk.cwd['X'] = "X:\\";
    std::vector<std::string> names;
    for (int i = 1; i <= 16; ++i) names.push_back("F" + std::to_string(i));
    std::vector<std::string_view> args(names.begin(), names.end());
    MaskSet set = collectMasks(args, disk.ops());
    ASSERT_EQ(set.count, 15);
    EXPECT_EQ(set.masks[14], "X:\\F15");

    // The root of a drive shows as the bare drive.
    set = collectMasks({}, disk.ops());
    EXPECT_EQ(set.masks[0], "X:\\*.*");
    EXPECT_EQ(buildMaskList(set), "X:");

    // A mask keeps at most 80 characters.
    std::string deep(100, 'D');
    std::vector<std::string_view> one{deep};
    set = collectMasks(one, disk.ops());
    EXPECT_EQ(set.masks[0].size(), 80u);
}

TEST(Output, PauseAfterAFullScreenCountsWrappedLines) {
    Capture cap(80, 5);   // pause once 4 screen lines are written
    cap.out.pauseOnFullScreen = true;
    printLine(cap.out, "one");
    printLine(cap.out, std::string(170, 'x'));   // wraps onto three screen lines
    EXPECT_EQ(cap.keyWaits, 1);
    EXPECT_EQ(cap.cursorRow, 4);
    EXPECT_EQ(cap.cursorCol, 39);
    EXPECT_EQ(cap.out.lineCount, 0);
    std::string prompt = std::string(30, ' ') + "--- Press A Key ---" + std::string(30, ' ') + "\r\n";
    EXPECT_EQ(cap.bytes, "one\r\n" + std::string(170, 'x') + "\r\n" + prompt);
    printLine(cap.out, "a");
    printLine(cap.out, "b");
    printLine(cap.out, "c");
    EXPECT_EQ(cap.keyWaits, 1);
    printLine(cap.out, "d");
    EXPECT_EQ(cap.keyWaits, 2);

    Capture quiet(80, 5);
    for (int i = 0; i < 10; ++i) printLine(quiet.out, "line");
    EXPECT_EQ(quiet.keyWaits, 0);
    EXPECT_EQ(quiet.out.lineCount, 10);
}

TEST(Output, CentreLineAndScreenSize) {
    Capture cap;
    centreLine(cap.out, "Vexum");
    EXPECT_EQ(cap.bytes, std::string(38, ' ') + "Vexum\r\n");
    Output o;
    setScreenSize(o, 132, 0);
    EXPECT_EQ(o.screenColumns, 132);
    EXPECT_EQ(o.screenRows, 25);
    setScreenSize(o, 0, 49);
    EXPECT_EQ(o.screenColumns, 80);
    EXPECT_EQ(o.screenRows, 50);
}

// An argument of switches alone is never a host path from the root; one
// with anything else ("/home", the root "/", a stray letter) may be.
TEST(Options, SwitchArgumentsAreTheOptionTablesAlone) {
    struct { const char* arg; bool isSwitch; } cases[] = {
        {"/A", true}, {"/nd/P", true}, {"/?", true}, {"/hd", true}, {"/DR/W/FD/DD/R/H", true},
        {"/AD", false}, {"/home", false}, {"/", false}, {"/A/", false}, {"//A", false},
        {"A", false}, {"*.TXT/A", false}, {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(dirreport::isSwitchArgument(c.arg), c.isSwitch) << c.arg;
}
