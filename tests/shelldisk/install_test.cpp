// The install and copy dialog over real virtual-PC drives (host temp
// directories), with the screen replaced by a script.
#include "shell/disk/install.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
#include "shell/disk/copy_files.h"
#include "support/run.h"

namespace {

namespace dos = pc::dos;
namespace fs = std::filesystem;
using qrx::disk::InstallRequest;
using qrx::disk::InstallResult;
using testsupport::readFile;
using testsupport::writeFile;

constexpr uint16_t KEY_ESC = 0x011B, KEY_ENTER = 0x1C0D;

struct Edit {
    uint16_t key = KEY_ENTER;
    const char* text = nullptr;   // nullptr: keep what the field holds
};

// Plays the reader: answers from queues, and records what was shown.
struct ScriptedScreen : qrx::disk::InstallScreen {
    bool withMouse = false;
    std::deque<Edit> edits;
    std::deque<bool> createAnswers;
    bool restartAnswer = false;
    std::deque<uint16_t> diskPromptKeys;   // key that ends a needed prompt (Enter by default)

    std::vector<std::string> boxes;        // first line of each message box
    std::vector<std::string> rows;         // "N:text" written into the dialog
    std::vector<std::string> fields;       // what the field showed when editing began
    std::vector<int> diskPrompts;
    std::vector<std::string> copied;
    std::string statusWrittenIn;
    int restartAsked = 0, keysWaited = 0, closed = 0;
    int16_t mediaClass = 1;

    bool mouse() override { return withMouse; }
    void openDialog(std::string_view) override {}
    uint16_t editDestination(pc::String255& path) override {
        fields.emplace_back(path.view());
        if (edits.empty()) return KEY_ESC;
        Edit e = edits.front();
        edits.pop_front();
        if (e.text) path = e.text;
        return e.key;
    }
    void clearLines(int, int) override {}
    void writeCentred(int line, std::string_view text) override {
        rows.push_back(std::to_string(line) + ":" + std::string(text));
    }
    void showDestination(std::string_view) override {}
    uint16_t message(qrx::disk::Lines lines, std::string_view) override {
        boxes.emplace_back(*lines.begin());
        return KEY_ENTER;
    }
    bool askCreate() override {
        if (createAnswers.empty()) return false;
        bool a = createAnswers.front();
        createAnswers.pop_front();
        return a;
    }
    bool askRestart(std::string_view) override {
        ++restartAsked;
        return restartAnswer;
    }
    void waitKey() override { ++keysWaited; }
    void closeDialog() override { ++closed; }

    int readStatusDisk() override {
        dos::TextFile t;
        if (dos::textOpenRead(t, "STATUS.QRY")) return 0;
        pc::String255 line;
        for (int i = 0; i < 5; ++i) dos::textReadLine(t, line);
        dos::textClose(t);
        return std::atoi(line.c_str());
    }
    // The disk prompt: swaps drive A until the wanted disk is in.
    uint16_t askForDisk(int n) override {
        diskPrompts.push_back(n);
        const int wanted = mediaClass == 1 ? n : (n + mediaClass - 1) / mediaClass;
        if (readStatusDisk() == wanted) return 0;
        uint16_t key = KEY_ENTER;
        if (!diskPromptKeys.empty()) {
            key = diskPromptKeys.front();
            diskPromptKeys.pop_front();
        }
        if (key == KEY_ESC) return key;
        for (int i = 0; i < 8 && readStatusDisk() != wanted; ++i) dos::swapDisk(0);
        return key;
    }
    bool writeStatusForRestart() override {
        std::string dir;
        dos::currentDir(0, dir);
        statusWrittenIn = std::string(1, char('A' + dos::currentDrive())) + ":\\" + dir;
        return true;
    }
    void copying(std::string_view name, uint32_t, std::string_view) override {
        copied.emplace_back(name);
    }

    bool sawRow(const std::string& r) const { return std::find(rows.begin(), rows.end(), r) != rows.end(); }
};

std::string statusFile(int disk) {
    return "Status file for ZENTROVA PUBLISHING\r\nZentrova\r\n7\r\nSpring\r\n" + std::to_string(disk) +
           "\r\n3\r\n0\r\n0\r\nJune 1994\r\n";
}

// A file through DOS, so the drive's figures know of it, with a date and time.
void makeDosFile(const std::string& path, const std::string& bytes, uint16_t date = 0x1CC5,
                 uint16_t time = 0x6000) {
    dos::Handle h;
    ASSERT_EQ(dos::create(path.c_str(), 0, h), 0) << path;
    uint32_t written = 0;
    if (!bytes.empty()) {
        ASSERT_EQ(dos::write(h, bytes.data(), uint32_t(bytes.size()), written), 0);
    }
    ASSERT_EQ(dos::setFileTime(h, date, time), 0);
    ASSERT_EQ(dos::close(h), 0);
}

void dosTimeOf(const std::string& path, uint16_t& date, uint16_t& time) {
    dos::Handle h;
    ASSERT_EQ(dos::open(path.c_str(), dos::OPEN_READ, h), 0) << path;
    dos::fileTime(h, date, time);
    dos::close(h);
}

std::vector<std::string> namesIn(const std::string& hostDir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(hostDir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class InstallTest : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    std::string a1 = tmp / "a1", a2 = tmp / "a2", b = tmp / "b", c = tmp / "c";
    ScriptedScreen ui;
    InstallRequest req;

    void SetUp() override {
        for (auto& d : {a1, a2, b, c}) fs::create_directories(d);
        req.title = "QRX Issue 7";
        req.fileSpec = qrx::disk::INSTALL_SPEC;
        req.issueNumber = 7;
        req.issueName = "Spring";
    }
    void TearDown() override { dos::configure(nullptr, nullptr); }
    // aMedia: "" for the host's figures.
    void drives(bool twoDisks, const std::string& aMedia, const char* cwd = "A:\\") {
        std::string spec = "A=" + a1 + (twoDisks ? "|" + a2 : "") + (aMedia.empty() ? "" : ",media=" + aMedia) +
                           ";B=" + b + ",media=360k;C=" + c;
        ASSERT_TRUE(dos::configure(spec.c_str(), cwd));
    }
    InstallResult run() { return qrx::disk::runInstallOrCopy(req, ui); }
};

TEST_F(InstallTest, OneDiskIssueGoesToNewLevelsAndRestartsFromThere) {
    drives(false, "1.44m");
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    makeDosFile("A:\\MENU.QRY", std::string(3000, 'm'));
    makeDosFile("A:\\ART.TXT", std::string(70000, 'x') + "end");   // more than one buffer
    makeDosFile("A:\\EMPTY.DAT", "", 0x1A21, 0x5A2B);
    fs::create_directories(a1 + "/SUBDIR");                          // directories are not copied

    ui.edits = {{KEY_ENTER, nullptr}};   // the default C:\QRX\7
    ui.createAnswers = {true};
    ui.restartAnswer = true;
    InstallResult r = run();

    EXPECT_EQ(ui.fields.front(), "C:\\QRX\\7");
    EXPECT_TRUE(ui.sawRow("6:Destination does not exist."));
    const std::string dest = c + "/QRX/7";
    EXPECT_EQ(namesIn(dest), (std::vector<std::string>{"ART.TXT", "EMPTY.DAT", "MENU.QRY", "STATUS.QRY"}));
    EXPECT_EQ(readFile(dest + "/ART.TXT"), readFile(a1 + "/ART.TXT"));
    EXPECT_EQ(readFile(dest + "/STATUS.QRY"), statusFile(1));
    EXPECT_EQ(fs::file_size(dest + "/EMPTY.DAT"), 0u);
    uint16_t date = 0, time = 0;
    dosTimeOf("C:\\QRX\\7\\EMPTY.DAT", date, time);
    EXPECT_EQ(date, 0x1A21);
    EXPECT_EQ(time, 0x5A2B);
    EXPECT_TRUE(ui.diskPrompts.empty());

    EXPECT_TRUE(r.restart);
    EXPECT_EQ(r.installPath, "C:\\QRX\\7\\");
    EXPECT_EQ(ui.statusWrittenIn, "C:\\QRX\\7");
    EXPECT_EQ(dos::currentDrive(), 0);   // back on A:\ afterwards
    std::string dir = "x";
    dos::currentDir(0, dir);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(ui.closed, 1);
}

TEST_F(InstallTest, TwoDiskIssueOn360kTakesStatusFromDiskOneOnly) {
    drives(true, "360k");
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    makeDosFile("A:\\ONE.TXT", "first disk");
    dos::swapDisk(0);
    makeDosFile("A:\\STATUS.QRY", statusFile(2));
    makeDosFile("A:\\TWO.TXT", "second disk");
    dos::swapDisk(0);
    fs::create_directories(c + "/ISSUE");

    req.highestDisk = 2;
    req.mediaClass = 1;
    req.issueDiskCount = 2;
    ui.edits = {{KEY_ENTER, "C:\\ISSUE"}};
    InstallResult r = run();

    EXPECT_EQ(namesIn(c + "/ISSUE"), (std::vector<std::string>{"ONE.TXT", "STATUS.QRY", "TWO.TXT"}));
    EXPECT_EQ(readFile(c + "/ISSUE/STATUS.QRY"), statusFile(1));
    EXPECT_EQ(ui.diskPrompts, (std::vector<int>{2, 1}));   // the next disk, then disk 1 back
    EXPECT_EQ(dos::diskIndex(0), 0);
    EXPECT_EQ(ui.restartAsked, 1);
    EXPECT_FALSE(r.restart);
}

TEST_F(InstallTest, EscAtTheNextDiskPromptKeepsWhatWasCopied) {
    drives(true, "360k");
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    makeDosFile("A:\\ONE.TXT", "first disk");
    dos::swapDisk(0);
    makeDosFile("A:\\STATUS.QRY", statusFile(2));
    makeDosFile("A:\\TWO.TXT", "second disk");
    dos::swapDisk(0);

    req.highestDisk = 2;
    req.mediaClass = 1;
    req.issueDiskCount = 2;
    ui.edits = {{KEY_ENTER, "C:\\"}};
    ui.diskPromptKeys = {KEY_ESC};
    run();
    EXPECT_EQ(namesIn(c), (std::vector<std::string>{"ONE.TXT", "STATUS.QRY"}));
    EXPECT_EQ(ui.restartAsked, 0);
    EXPECT_EQ(ui.closed, 1);
}

TEST_F(InstallTest, RefusedDestinationsGoBackToEditing) {
    drives(false, "");
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    writeFile(c + "/FILEX", "a file where a directory should be");
    ui.edits = {
        {KEY_ENTER, "A:\\"},             // the current directory
        {KEY_ENTER, "A:\\OTHER"},        // the same drive
        {KEY_ENTER, "Q:\\X"},            // no such drive
        {KEY_ENTER, "C:\\NEW.DIR\\A"},   // bad character: cleaned, edited again
        {KEY_ENTER, nullptr},            // does not exist: N
        {KEY_ENTER, "C:\\FILEX\\SUB"},   // does not exist: Y, but a level cannot be made
        {KEY_ESC, nullptr},
    };
    ui.createAnswers = {false, true};
    run();

    EXPECT_EQ(ui.boxes, (std::vector<std::string>{"\x12You must enter a directory", "\x12" "Disk Error!!"}));
    EXPECT_TRUE(ui.sawRow("7:You cannot install to the same drive"));
    EXPECT_TRUE(ui.sawRow("7:There are bad characters in your path name"));
    ASSERT_GE(ui.fields.size(), 5u);
    EXPECT_EQ(ui.fields[4], "C:\\NEWDIR\\A\\");
    EXPECT_FALSE(fs::exists(c + "/NEWDIR"));
    EXPECT_FALSE(fs::exists(a1 + "/OTHER"));
    EXPECT_TRUE(fs::is_regular_file(c + "/FILEX"));
    EXPECT_TRUE(ui.createAnswers.empty());
    EXPECT_TRUE(ui.copied.empty());
    EXPECT_EQ(ui.closed, 1);
}

TEST_F(InstallTest, CurrentDirectoryIsRefusedWithOrWithoutItsBackslash) {
    fs::create_directories(a1 + "/GAMES");
    drives(false, "", "A:\\GAMES");
    writeFile(a1 + "/GAMES/GLYFALL.EXE", "program");
    req.fileSpec = "GLYFALL.EXE";
    req.title = "Glyfall";
    ui.edits = {{KEY_ENTER, "A:\\GAMES"}, {KEY_ENTER, "a:\\games\\"}, {KEY_ESC, nullptr}};
    run();
    EXPECT_EQ(ui.boxes.size(), 2u);
    EXPECT_TRUE(ui.copied.empty());
    EXPECT_EQ(readFile(a1 + "/GAMES/GLYFALL.EXE"), "program");
}

TEST_F(InstallTest, CopyModeCopiesExactlyTheListedFiles) {
    drives(false, "");
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    for (const char* n : {"GLYFALL.EXE", "GLYFALL.HGH", "GLYFALL.TXT", "OTHER.EXE"}) makeDosFile(std::string("A:\\") + n, n);
    req.fileSpec = "GLYFALL.EXE, GLY*.HGH";
    req.title = "Glyfall";
    ui.edits = {{KEY_ENTER, "B:"}};
    InstallResult r = run();
    EXPECT_EQ(namesIn(b), (std::vector<std::string>{"GLYFALL.EXE", "GLYFALL.HGH"}));
    EXPECT_EQ(readFile(b + "/GLYFALL.HGH"), "GLYFALL.HGH");
    EXPECT_EQ(ui.restartAsked, 0);   // no completion box for a copy
    EXPECT_FALSE(r.restart);
}

// An entry whose files lie on disk 2: that disk is asked for first, and
// disk 1, which the shell runs from, is back in the drive at the end.
TEST_F(InstallTest, CopyFromAnotherIssueDiskAsksForItAndForDiskOneBack) {
    drives(true, "360k");
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    makeDosFile("A:\\GLYFALL.EXE", "not this one");
    dos::swapDisk(0);
    makeDosFile("A:\\STATUS.QRY", statusFile(2));
    makeDosFile("A:\\GLYFALL.EXE", "program");
    dos::swapDisk(0);

    req.fileSpec = "GLYFALL.EXE";
    req.title = "Glyfall";
    req.highestDisk = 2;
    req.mediaClass = 1;
    req.issueDiskCount = 2;
    req.entryDisk = 2;
    ui.edits = {{KEY_ENTER, "B:\\"}};
    run();
    EXPECT_EQ(readFile(b + "/GLYFALL.EXE"), "program");
    EXPECT_EQ(ui.diskPrompts, (std::vector<int>{2, 1}));
    EXPECT_EQ(ui.readStatusDisk(), 1);
    EXPECT_EQ(ui.restartAsked, 0);
}

TEST_F(InstallTest, FullDiskStopsTheCopyAndRemovesTheHalfFile) {
    drives(false, "");
    dos::DriveInfo info;
    ASSERT_EQ(dos::driveInfo(2, info), 0);
    // Leave 190 KB: enough for the check, not for both files.
    makeDosFile("B:\\FILLER.BIN", std::string(size_t(info.freeBytes - 190 * 1024), 'f'));
    makeDosFile("A:\\A.DAT", std::string(100 * 1024, 'a'));
    makeDosFile("A:\\B.DAT", std::string(100 * 1024, 'b'));
    makeDosFile("A:\\C.DAT", "c");
    req.fileSpec = "*.DAT";
    req.title = "Data";
    ui.edits = {{KEY_ENTER, "B:\\"}};
    run();

    EXPECT_EQ(namesIn(b), (std::vector<std::string>{"A.DAT", "FILLER.BIN"}));
    EXPECT_EQ(readFile(b + "/A.DAT"), std::string(100 * 1024, 'a'));
    EXPECT_EQ(ui.copied, (std::vector<std::string>{"A.DAT", "B.DAT"}));
    EXPECT_TRUE(ui.sawRow("6:Copying stopped at B.DAT"));
    EXPECT_TRUE(ui.sawRow("7:The destination disk is full."));
    EXPECT_EQ(ui.keysWaited, 1);
    EXPECT_EQ(ui.closed, 1);
}

// The issue reopened from its installed copy: drive A is C:\QRX\7 under
// another letter. Installing there, or through a link to it, would copy
// every file onto itself; it is refused before anything is written.
TEST_F(InstallTest, InstallOntoTheIssuesOwnFolderIsRefusedByAnyPath) {
    const std::string home = c + "/QRX/7";
    fs::create_directories(home);
    fs::create_symlink("QRX/7", c + "/ALIAS");
    std::string spec = "A=" + home + ";C=" + c;
    ASSERT_TRUE(dos::configure(spec.c_str(), "A:\\"));
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    makeDosFile("A:\\ART.TXT", std::string(18611, 'x'));
    ui.edits = {{KEY_ENTER, "C:\\QRX\\7"}, {KEY_ENTER, "c:\\alias\\"}, {KEY_ESC, nullptr}};
    run();
    EXPECT_EQ(std::count(ui.rows.begin(), ui.rows.end(), "7:You cannot copy a directory onto itself"), 2);
    EXPECT_TRUE(ui.copied.empty());
    EXPECT_EQ(readFile(home + "/ART.TXT"), std::string(18611, 'x'));
    EXPECT_EQ(readFile(home + "/STATUS.QRY"), statusFile(1));
    EXPECT_EQ(ui.restartAsked, 0);
}

// A destination file that is the source under another name (a link into
// the issue) stops the copy before it is opened for writing.
TEST_F(InstallTest, CopyOntoTheSourceThroughALinkIsRefused) {
    drives(false, "");
    makeDosFile("A:\\GLYFALL.EXE", "program");
    fs::create_directories(c + "/GAMES");
    std::string spec = "A=" + a1 + ";C=" + tmp.path;   // C sees both folders
    ASSERT_TRUE(dos::configure(spec.c_str(), "A:\\"));
    fs::create_symlink("../../a1/GLYFALL.EXE", c + "/GAMES/GLYFALL.EXE");
    req.fileSpec = "GLYFALL.EXE";
    req.title = "Glyfall";
    ui.edits = {{KEY_ENTER, "C:\\C\\GAMES"}};
    run();
    EXPECT_TRUE(ui.sawRow("6:Copying stopped at GLYFALL.EXE"));
    EXPECT_TRUE(ui.sawRow("7:A file cannot be copied onto itself."));
    EXPECT_EQ(readFile(a1 + "/GLYFALL.EXE"), "program");
}

// A copy that fails at any step, the making of the file included, leaves
// an older file of that name as it was.
TEST_F(InstallTest, AFailedCopyLeavesTheOlderDestinationFileAsItWas) {
    struct Case { const char* step; const char* row; };
    const Case cases[] = {
        {"replace.create", "7:The destination file could not be made."},
        {"create.stat", "7:The destination file could not be made."},
        {"write", "7:The destination file could not be written."},
        {"replace.rename", "7:The destination file could not be written."},
    };
    static const char* failAt = nullptr;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.step);
        drives(false, "");
        makeDosFile("A:\\A.DAT", std::string(5000, 'n'));
        writeFile(b + "/A.DAT", "older");
        ui = ScriptedScreen();
        req.fileSpec = "A.DAT";
        req.title = "Data";
        ui.edits = {{KEY_ENTER, "B:\\"}};
        failAt = k.step;
        dos::detail::setFaultHook([](const char* step) { return std::string_view(step) == failAt ? EIO : 0; });
        run();
        dos::detail::setFaultHook(nullptr);
        EXPECT_TRUE(ui.sawRow(k.row));
        EXPECT_EQ(readFile(b + "/A.DAT"), "older");
        EXPECT_EQ(namesIn(b), (std::vector<std::string>{"A.DAT"}));
    }
}

TEST_F(InstallTest, TooLittleSpaceIsRefusedBeforeCopying) {
    drives(false, "");
    makeDosFile("A:\\STATUS.QRY", statusFile(1));
    req.highestDisk = 2;   // 708 KB wanted; B is a 360 KB disk
    ui.edits = {{KEY_ENTER, "B:\\"}, {KEY_ESC, nullptr}};
    run();
    EXPECT_EQ(ui.boxes, (std::vector<std::string>{"\x12There is not enough destination disk space"}));
    EXPECT_TRUE(namesIn(b).empty());
}

// A copy wants 180 KB: a disk with exactly that free takes it, one with a
// kilobyte less is refused.
TEST_F(InstallTest, ExactlyTheSpaceNeededIsEnough) {
    struct Case { const char* what; uint32_t over; bool copies; };
    const Case cases[] = {{"180 KB free", 0, true}, {"179 KB free", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(b)) fs::remove(e.path());
        drives(false, "");
        makeDosFile("A:\\C.DAT", "c");
        dos::DriveInfo info;
        ASSERT_EQ(dos::driveInfo(2, info), 0);
        // Whole kilobytes on this disk; one byte more takes another.
        makeDosFile("B:\\FILLER.BIN", std::string(size_t(info.freeBytes - 180 * 1024 + c.over), 'f'));
        ASSERT_EQ(dos::driveInfo(2, info), 0);
        ASSERT_EQ(info.freeBytes / 1024, c.copies ? 180u : 179u);
        req.fileSpec = "C.DAT";
        req.title = "Data";
        ui = ScriptedScreen{};
        ui.edits = {{KEY_ENTER, "B:\\"}, {KEY_ESC, nullptr}};
        run();
        EXPECT_EQ(ui.boxes.empty(), c.copies);
        EXPECT_EQ(fs::exists(b + "/C.DAT"), c.copies);
    }
}

TEST(InstallDefaults, DestinationFieldStartsWith) {
    EXPECT_EQ(qrx::disk::defaultDestination(true, 12, "x"), "C:\\QRX\\12");
    EXPECT_EQ(qrx::disk::defaultDestination(true, 0, "Spring special"), "C:\\QRX\\SPRINGSP");
    EXPECT_EQ(qrx::disk::defaultDestination(true, 0, "Tea"), "C:\\QRX\\TEA\\");
    EXPECT_EQ(qrx::disk::defaultDestination(false, 12, "x"), "");
}

TEST(CopyUnit, TransferUnitRoundsToWholeKilobytes) {
    using qrx::disk::transferUnit;
    EXPECT_EQ(transferUnit(0, 0xFC00), 1u);
    EXPECT_EQ(transferUnit(1, 0xFC00), 1024u);
    EXPECT_EQ(transferUnit(1025, 0xFC00), 2048u);
    EXPECT_EQ(transferUnit(0xFC00, 0xFC00), 0xFC00u);
    EXPECT_EQ(transferUnit(0xFC01, 0xFC00), 0xFC00u);
}

}  // namespace
