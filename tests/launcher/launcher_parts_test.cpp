// The launcher's pieces: its command line, where the issue lies, the
// working copy and how a program file on a disk is started.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "launcher/issue_place.h"
#include "launcher/options.h"
#include "launcher/pc_host.h"
#include "launcher/sha256.h"
#include "launcher/shown.h"
#include "support/run.h"

namespace fs = std::filesystem;
using namespace launcher;

namespace {

bool onlyTmpIsAFolder(const std::string& p) { return p == "/tmp"; }

TEST(Options, IssueFolderSwitchesAndSettings) {
    struct Case {
        std::vector<std::string> args;
        std::string issue;
        std::vector<std::string> switches;
        std::string error;   // a piece of it
    };
    const Case cases[] = {
        {{}, "", {}, ""},
        {{"issue", "/C", "/k"}, "issue", {"/C", "/k"}, ""},
        {{"/tmp", "/M"}, "/tmp", {"/M"}, ""},           // an absolute folder is no switch
        {{"/C", "/tmp"}, "", {"/C"}, "before the shell's switches"},
        {{"a", "b"}, "a", {}, "one issue at a time"},
        {{"--", "--odd"}, "--odd", {}, ""},
        {{"/A", "/B", "/C", "/D"}, "", {}, "at most three"},
        {{"--video=vga"}, "", {}, "bad value for --video"},
        {{"--colour"}, "", {}, "unknown option --colour"},
        {{"-v"}, "", {}, "unknown option -v"},
        {{"--", "-v"}, "-v", {}, ""},
    };
    for (const Case& c : cases) {
        Options o = parseOptions(c.args, onlyTmpIsAFolder);
        if (!c.error.empty()) {
            EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
            continue;
        }
        EXPECT_EQ(o.error, "");
        EXPECT_EQ(o.issueDir, c.issue);
        EXPECT_EQ(o.switches, c.switches);
    }
    Options o = parseOptions({"--video=terminal", "--machine=mda", "--mouse=off", "--media=720k"}, onlyTmpIsAFolder);
    EXPECT_EQ(o.settings, (std::vector<std::string>{"PELLAVON_VIDEO=terminal", "PELLAVON_MACHINE=mda",
                                                   "PELLAVON_MOUSE=off"}));
    EXPECT_EQ(o.media, "720k");
    EXPECT_TRUE(parseOptions({"-h"}, onlyTmpIsAFolder).help);
    EXPECT_TRUE(parseOptions({"issue", "--help"}, onlyTmpIsAFolder).help);
}

TEST(Options, HelpSaysWhereDriveCAndThePrintoutsAre) {
    std::string text = usage("/home/r/.local/share/pellavon", "");
    EXPECT_NE(text.find("Drive C (installs): /home/r/.local/share/pellavon/c\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Printouts (LPT1):   /home/r/.local/share/pellavon/lpt1.prn\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Ctrl+F9     quit"), std::string::npos) << text;
    EXPECT_NE(usage("", "|lpr").find("Printouts (LPT1):   |lpr\n"), std::string::npos);
}

TEST(Options, ATerminalAsksForTheTextShellUnlessADisplaySwitchIsGiven) {
    using V = std::vector<std::string>;
    // A text-only front-end asks for the text shell unless a display
    // switch decides; a window or headless run passes the switches on.
    EXPECT_EQ(shellSwitches({}, true), V{"/C"});
    EXPECT_EQ(shellSwitches({"/K"}, true), (V{"/C", "/K"}));
    EXPECT_EQ(shellSwitches({"/cm"}, true), V{"/cm"});
    EXPECT_EQ(shellSwitches({"/K", "/M"}, true), (V{"/K", "/M"}));
    EXPECT_EQ(shellSwitches({"/K"}, false), V{"/K"});
    EXPECT_EQ(shellSwitches({}, false), V{});
    EXPECT_TRUE(graphicsMachine(pc::MachineKind::Ega));
    EXPECT_TRUE(graphicsMachine(pc::MachineKind::Vga));
    EXPECT_FALSE(graphicsMachine(pc::MachineKind::Ega64));
    EXPECT_FALSE(graphicsMachine(pc::MachineKind::Cga));
}

struct PlaceFixture : ::testing::Test {
    testsupport::TempDir tmp;
    void disk(const std::string& dir, size_t filler = 0, const char* statusName = "STATUS.QRY") {
        testsupport::writeFile(dir + "/" + statusName, "Status file for ZENTROVA PUBLISHING\r\n");
        testsupport::writeFile(dir + "/MENU.QRY", "menu\r\n");
        if (filler) testsupport::writeFile(dir + "/BIG.DAT", std::string(filler, 'x'));
    }
};

TEST_F(PlaceFixture, OneDiskOrASetOfDisks) {
    IssuePlace place;
    std::string error;
    disk(tmp / "single", 0, "status.qry");
    ASSERT_TRUE(findDisks(tmp / "single/", place, error)) << error;
    EXPECT_EQ(place.disks, std::vector<std::string>{tmp / "single"});

    disk(tmp / "set/DISK1");
    disk(tmp / "set/disk2");
    disk(tmp / "set/DISK4");   // not after a DISK3: not part of the set
    ASSERT_TRUE(findDisks(tmp / "set", place, error)) << error;
    EXPECT_EQ(place.disks, (std::vector<std::string>{tmp / "set/DISK1", tmp / "set/disk2"}));

    fs::create_directories(tmp / "nothing");
    EXPECT_FALSE(findDisks(tmp / "nothing", place, error));
    EXPECT_NE(error.find("holds no issue"), std::string::npos);
    fs::create_directories(tmp / "headless/DISK1");
    EXPECT_FALSE(findDisks(tmp / "headless", place, error));
    EXPECT_NE(error.find("not the first disk"), std::string::npos);
    testsupport::writeFile(tmp / "foreign/STATUS.QRY", "Status file for SOMEONE ELSE\r\n");
    EXPECT_FALSE(findDisks(tmp / "foreign", place, error));
    EXPECT_NE(error.find("is not a status file of this magazine"), std::string::npos);
}

TEST_F(PlaceFixture, TheSmallestFloppyThatHoldsTheLargestDisk) {
    struct Case { std::vector<size_t> disks; const char* media; };
    const Case cases[] = {
        {{1000}, "1.44m"},            // one disk: its entries may name several 360 KB disks
        {{1600 * 1024}, "hd"},
        {{1000, 300 * 1024}, "360k"},
        {{1000, 500 * 1024}, "720k"},
        {{1000, 1300 * 1024}, "1.44m"},
    };
    int n = 0;
    for (const Case& c : cases) {
        IssuePlace place;
        for (size_t size : c.disks) {
            std::string dir = tmp / ("m" + std::to_string(n++));
            disk(dir, size);
            place.disks.push_back(dir);
        }
        EXPECT_EQ(chooseMedia(place), c.media) << c.disks.back();
    }
}

TEST_F(PlaceFixture, TheWorkingCopyKeepsTheReadersPlaceAndTakesNewFiles) {
    disk(tmp / "ro/DISK1");
    disk(tmp / "ro/DISK2");
    testsupport::writeFile(tmp / "ro/DISK1/GO1.BAT", "VIDEZO\r\n");
    IssuePlace place;
    std::string error;
    ASSERT_TRUE(findDisks(tmp / "ro", place, error));
    IssuePlace first = place;
    ASSERT_TRUE(makeWorkingCopy(first, tmp / "work", error, CopyKind::Whole)) << error;
    ASSERT_EQ(first.disks.size(), 2u);
    EXPECT_EQ(first.copiedFrom, tmp / "ro");
    EXPECT_FALSE(fs::exists(first.disks[0] + "/GO1.BAT"));
    const std::string place1 = "Status file for ZENTROVA PUBLISHING\r\nthe reader's place\r\n";
    testsupport::writeFile(first.disks[0] + "/STATUS.QRY", place1);

    testsupport::writeFile(tmp / "ro/DISK1/MENU.QRY", "a new menu\r\n");
    IssuePlace second = place;
    ASSERT_TRUE(makeWorkingCopy(second, tmp / "work", error, CopyKind::Whole)) << error;
    EXPECT_EQ(second.disks, first.disks);
    EXPECT_EQ(testsupport::readFile(second.disks[0] + "/STATUS.QRY"), place1);
    EXPECT_EQ(testsupport::readFile(second.disks[0] + "/MENU.QRY"), "a new menu\r\n");
    EXPECT_TRUE(writable(second));
    EXPECT_EQ(drivesSetting(second, "/c"), "A=" + second.disks[0] + "|" + second.disks[1] + ";C=/c");
    second.media = "360k";
    EXPECT_EQ(drivesSetting(second, "/c"), "A=" + second.disks[0] + "|" + second.disks[1] + ",media=360k;C=/c");
}

TEST_F(PlaceFixture, OnlyHostProgramsAndLinksToTheLaunchersProgramsRun) {
    std::string bin = tmp / "bin";
    fs::create_directories(bin);
    for (const char* p : {"videzo", "pellavon", "rm"}) {
        fs::copy_file("/proc/self/exe", bin + "/" + p);
        fs::permissions(bin + "/" + p, fs::perms(0755));
    }
    struct Case { const char* name; std::string bytes; int mode; ProgramFile::Kind kind; std::string target; };
    const std::string elf = testsupport::readFile("/proc/self/exe").substr(0, 64);
    const Case cases[] = {
        {"HOST.EXE", elf, 0755, ProgramFile::Executable, tmp / "HOST.EXE"},
        {"NOEXEC.EXE", elf, 0644, ProgramFile::Foreign, ""},
        {"VIDEZO.EXE", "PELLAVON-LINK videzo\r\n", 0644, ProgramFile::Link, bin + "/videzo"},
        {"SELF.EXE", "PELLAVON-LINK pellavon\r\n", 0644, ProgramFile::Foreign, ""},
        {"RM.EXE", "PELLAVON-LINK rm\r\n", 0644, ProgramFile::Foreign, ""},   // beside an installed launcher
        {"UP.EXE", "PELLAVON-LINK ../../bin/sh\r\n", 0644, ProgramFile::Foreign, ""},
        {"NONE.EXE", "PELLAVON-LINK glyfall\r\n", 0644, ProgramFile::Foreign, ""},
        {"SCRIPT.BAT", "#!/bin/sh\necho hi\n", 0755, ProgramFile::Foreign, ""},
        {"REAL.EXE", "MZ\x90\x00\x03", 0755, ProgramFile::Foreign, ""},
    };
    fs::create_directories(tmp / "drive");
    fs::create_symlink(bin + "/rm", tmp / "drive/OUT.EXE");   // leads off the drive
    EXPECT_EQ(classifyProgram(tmp / "drive/OUT.EXE", bin, tmp / "drive").kind, ProgramFile::Foreign);
    fs::create_symlink(tmp / "HOST.EXE", tmp / "ALIAS.EXE");   // stays on it
    for (const Case& c : cases) {
        std::string path = tmp / c.name;
        testsupport::writeFile(path, c.bytes);
        chmod(path.c_str(), mode_t(c.mode));
        ProgramFile pf = classifyProgram(path, bin, tmp.path);
        EXPECT_EQ(pf.kind, c.kind) << c.name;
        EXPECT_EQ(pf.hostPath, c.target) << c.name;
    }
    EXPECT_EQ(classifyProgram(tmp / "ALIAS.EXE", bin, tmp.path).kind, ProgramFile::Executable);
}

TEST(RunResults, KilledProgramsAreToldFromRunTimeErrors) {
    struct Case { int status; RunResult::Kind kind; int code; };
    const Case cases[] = {
        {0, RunResult::Exited, 0},       {124, RunResult::Exited, 124},    {200, RunResult::Exited, 200},
        {152, RunResult::Exited, 152},   {139, RunResult::Killed, 11},     {137, RunResult::Killed, 9},
        {127, RunResult::NotExecutable, 0}, {-1, RunResult::NotExecutable, 0},
    };
    for (const Case& c : cases) {
        RunResult r = runResultOf(c.status);
        EXPECT_EQ(r.kind, c.kind) << c.status;
        EXPECT_EQ(r.code, c.code) << c.status;
    }
}

}  // namespace

// The digest the trust answers are kept by: the standard's own examples,
// and one across the 55/56-byte padding edge, checked by a second way.
TEST(Sha256, KnownDigests) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& [text, digest] : cases) {
        launcher::Sha256 h;
        // In uneven pieces, so blocks are filled across calls.
        for (size_t at = 0; at < text.size(); at += 7) h.add(std::string_view(text).substr(at, 7));
        EXPECT_EQ(h.hex(), digest) << text.size();
    }
}

// Host names in messages: what a terminal would act on is escaped, text
// in any script stays readable.
TEST(Shown, ControlCharactersAreEscapedAndTextIsKept) {
    const std::pair<std::string, std::string> cases[] = {
        {"A\x1B[31mRED\x1B]0;TITLE\x07Z", "A\\x1B[31mRED\\x1B]0;TITLE\\x07Z"},
        {"line\nend\r\t\x7F", "line\\x0Aend\\x0D\\x09\\x7F"},
        {"C1 \xC2\x9B" "2J", "C1 \\xC2\\x9B2J"},                 // CSI as UTF-8
        {"bad \xFF\xC3", "bad \\xFF\\xC3"},                       // no UTF-8 at all, cut short
        {"over \xC0\xAF long", "over \\xC0\\xAF long"},           // an overlong form of '/'
        {"/srv/Zeitschrift \xC3\xA4 \xE2\x80\x94 \xF0\x9F\x93\x80", "/srv/Zeitschrift \xC3\xA4 \xE2\x80\x94 \xF0\x9F\x93\x80"},
    };
    for (const auto& [raw, shownAs] : cases) EXPECT_EQ(launcher::shown(raw), shownAs) << shownAs;
}
