#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "machine_env.h"
#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
#include "shell/issue/entry_table.h"
#include "shell/disk/status.h"
#include "shell/ui/box.h"
#include "shell/screen/input.h"

using namespace qrx::disk;
namespace sc = qrx::screen;
using testsupport::fileExists;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const std::string GOOD =
    "Status file for ZENTROVA PUBLISHING\r\n"
    "Zentrova Publishing, Inc.\r\n"
    "12\r\n"
    "Spring Special\r\n"
    "1\r\n"
    "4\r\n"
    "2\r\n"
    "0\r\n"
    "March 1991\r\n";

std::string statusFileOn(int disk) {
    return "Status file for ZENTROVA PUBLISHING\r\nZ\r\n7\r\nX\r\n" + std::to_string(disk) +
           "\r\n0\r\n0\r\n0\r\nD\r\n";
}

struct Status : shelltest::MachineTest {
    void SetUp() override {
        MachineTest::SetUp();
        initStatus();
        setDiskMapper(nullptr);
        std::remove((cDir() + "/STATUS.QRY").c_str());
        std::remove((cDir() + "/--------.100").c_str());
    }
    static std::string cDir() { return shelltest::drives().c.path; }
};

}  // namespace

TEST(StatusNumbers, AnythingButADecimalReadsAsZero) {
    struct Case { const char* text; int16_t want; };
    const Case cases[] = {{"12", 12}, {"  7 ", 7}, {"-3", -3}, {"+5", 5}, {"32767", 32767},
                          {"-32768", -32768}, {"32768", 0}, {"99999999999", 0}, {"", 0},
                          {"1a", 0}, {"x", 0}, {"-", 0}, {"1 2", 0}};
    for (const Case& c : cases) EXPECT_EQ(parseStatusNumber(c.text), c.want) << c.text;
}

TEST_F(Status, ReadsTheNineLines) {
    writeFile(cDir() + "/STATUS.QRY", GOOD);
    ASSERT_TRUE(readStatus());
    EXPECT_EQ(status.statusText, "Zentrova Publishing, Inc.");
    EXPECT_EQ(status.issueNumber, 12);
    EXPECT_EQ(status.issueName, "Spring Special");
    EXPECT_EQ(status.thisDisk, 1);
    EXPECT_EQ(status.menuPos, 4);
    EXPECT_EQ(status.articlePage, 2);
    EXPECT_EQ(status.issueDate, "March 1991");
    EXPECT_TRUE(fileExists(cDir() + "/--------.100"));
    EXPECT_EQ(readFile(cDir() + "/--------.100"), "");
    EXPECT_EQ(readStatusDisk(), 1);
    EXPECT_EQ(shortLabel(), "QRX 12 March 1991");
    EXPECT_EQ(installLabel(), "QRX Issue 12");
    status.issueNumber = 0;
    EXPECT_EQ(shortLabel(), "QRX Spring Special");
    EXPECT_EQ(installLabel(), "QRX Spring Special");
}

TEST_F(Status, MissingForeignAndOddFiles) {
    EXPECT_FALSE(readStatus());
    EXPECT_EQ(readStatusDisk(), 0);

    std::string foreign = GOOD;
    foreign.replace(0, 6, "STATUS");   // differs only in case
    writeFile(cDir() + "/STATUS.QRY", foreign);
    EXPECT_FALSE(readStatus());
    EXPECT_EQ(readStatusDisk(), 0);

    // Numbers that do not parse read as 0; a short file leaves the rest empty.
    writeFile(cDir() + "/STATUS.QRY", "Status file for ZENTROVA PUBLISHING\r\nZ\r\ntwelve\r\nN\r\n1x\r\n");
    ASSERT_TRUE(readStatus());
    EXPECT_EQ(status.issueNumber, 0);
    EXPECT_EQ(status.thisDisk, 0);
    EXPECT_EQ(status.menuPos, 0);
    EXPECT_EQ(status.issueDate, "");
}

TEST_F(Status, WritesBackExactlyAndOnlyOverAnExistingFile) {
    writeFile(cDir() + "/STATUS.QRY", GOOD);
    ASSERT_TRUE(readStatus());
    status.menuPos = 0;
    status.articlePage = 13;
    ASSERT_TRUE(writeStatus());
    std::string want = GOOD;
    want.replace(want.find("4\r\n2\r\n"), 6, "0\r\n13\r\n");
    EXPECT_EQ(readFile(cDir() + "/STATUS.QRY"), want);
    EXPECT_FALSE(fileExists(cDir() + "/.pellavon~STATUS.QRY"));   // no new file left beside it

    std::remove((cDir() + "/STATUS.QRY").c_str());
    EXPECT_FALSE(writeStatus());
    EXPECT_FALSE(fileExists(cDir() + "/STATUS.QRY"));
}

TEST_F(Status, AFailedRewriteLeavesTheOldFileWhole) {
    // A 360 KB disk with no room left for the new copy.
    std::string b = shelltest::drives().b.path;
    writeFile(b + "/STATUS.QRY", GOOD);
    pc::dos::DriveInfo info;
    ASSERT_EQ(pc::dos::driveInfo(2, info), 0);
    writeFile(b + "/FILLER.DAT", std::string(size_t(info.freeBytes), 'f'));
    ASSERT_EQ(pc::dos::setCurrentDrive(1), 0);
    ASSERT_TRUE(readStatus());
    status.menuPos = 9;
    sc::input.mouseInUse = false;
    sc::KeyCode closedWith = 0;
    shelltest::onEachTick([&](int n) {
        if (n == 0) {
            closedWith = qrx::ui::currentBox().open ? 1 : 0;
            shelltest::typeKeys({0x1C0D});
        }
    });
    EXPECT_FALSE(writeStatus());
    EXPECT_EQ(closedWith, 1);   // the reader was told
    EXPECT_NE(status.lastIoError, 0);
    EXPECT_EQ(readFile(b + "/STATUS.QRY"), GOOD);
    EXPECT_FALSE(fileExists(b + "/.pellavon~STATUS.QRY"));
    std::remove((b + "/FILLER.DAT").c_str());
}

// DOS refuses to write a read-only file: the shell says so and the file
// stays as it was.
TEST_F(Status, AReadOnlyStatusFileIsNotRewritten) {
    const std::string path = cDir() + "/STATUS.QRY";
    writeFile(path, GOOD);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ASSERT_TRUE(readStatus());
    status.menuPos = 9;
    sc::input.mouseInUse = false;
    bool told = false;
    shelltest::onEachTick([&](int n) {
        if (n == 0) {
            told = qrx::ui::currentBox().open;
            shelltest::typeKeys({0x1C0D});
        }
    });
    EXPECT_FALSE(writeStatus());
    EXPECT_TRUE(told);
    EXPECT_EQ(status.lastIoError, pc::dos::ERR_ACCESS_DENIED);
    EXPECT_EQ(readFile(path), GOOD);
    chmod(path.c_str(), 0644);
}

namespace {

// The process that commits a status file behind the shell (Flush::Behind)
// waits at its flush until the test opens this FIFO for writing.
char holdPath[512];

int holdTheFlush(const char* step) {
    if (std::string_view(step) == "replace.sync") {
        int fd = ::open(holdPath, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    return 0;
}

void letTheFlushGoOn() {
    int fd = ::open(holdPath, O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

}  // namespace

// A shell in a chain hands over before its status file is on the disk:
// the new file is what is read meanwhile, by the shell itself (the disk
// prompt after the hand-over reads the disk number at once) and by the
// next shell, neither waiting for the disk; a second write waits for the
// first commit.
TEST_F(Status, AStatusFileCommittedBehindTheShellIsReadNew) {
    snprintf(holdPath, sizeof holdPath, "%s/hold", cDir().c_str());
    ASSERT_EQ(mkfifo(holdPath, 0600), 0);
    pc::dos::detail::setFaultHook(holdTheFlush);
    pc::dos::setWritesBehind(true);
    alarm(30);   // a read that waited for its own held commit would hang

    writeFile(cDir() + "/STATUS.QRY", GOOD);
    ASSERT_TRUE(readStatus());
    status.thisDisk = 2;
    ASSERT_TRUE(writeStatus());
    EXPECT_EQ(readStatusDisk(), 2);
    EXPECT_EQ(readFile(cDir() + "/STATUS.QRY"), GOOD);   // still held
    letTheFlushGoOn();
    status.thisDisk = 1;
    status.menuPos = 9;
    ASSERT_TRUE(writeStatus());   // once the first is committed

    // The next shell, with this one's last commit still held.
    pid_t next = fork();
    if (next == 0) {
        initStatus();
        _exit(readStatus() && status.menuPos == 9 && status.thisDisk == 1 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(cDir() + "/STATUS.QRY").find("\r\n9\r\n"), std::string::npos);   // still held
    letTheFlushGoOn();
    pc::dos::settleReplacing(STATUS_FILE);
    EXPECT_NE(readFile(cDir() + "/STATUS.QRY").find("\r\n9\r\n"), std::string::npos);
    EXPECT_FALSE(fileExists(cDir() + "/.pellavon~STATUS.QRY"));

    alarm(0);
    pc::dos::setWritesBehind(false);
    pc::dos::detail::setFaultHook(nullptr);
    std::remove(holdPath);
}

TEST_F(Status, ReplaceWritesCrLfLines) {
    ASSERT_EQ(replaceFileAtomically("GO1.BAT", {"echo    Running X", "", "go %1 %2 %3"}), 0);
    EXPECT_EQ(readFile(cDir() + "/GO1.BAT"), "echo    Running X\r\n\r\ngo %1 %2 %3\r\n");
    ASSERT_EQ(replaceFileAtomically("GO1.BAT", {"VIDEZO"}), 0);
    EXPECT_EQ(readFile(cDir() + "/GO1.BAT"), "VIDEZO\r\n");
    EXPECT_FALSE(fileExists(cDir() + "/.pellavon~GO1.BAT"));
    EXPECT_NE(replaceFileAtomically("C:\\NOWHERE\\GO1.BAT", {"x"}), 0);
    std::remove((cDir() + "/GO1.BAT").c_str());
}

TEST_F(Status, AskForDiskOnATwoDiskSet) {
    auto& d = shelltest::drives();
    writeFile(d.a1.path + "/STATUS.QRY", statusFileOn(1));
    writeFile(d.a2.path + "/STATUS.QRY", statusFileOn(2));
    ASSERT_EQ(pc::dos::setCurrentDrive(0), 0);
    while (pc::dos::diskIndex(0) != 0) pc::dos::swapDisk(0);
    setDiskMapper([](int n) { return n; });

    // The right disk is in: no prompt.
    EXPECT_EQ(askForDisk(1), 0);
    EXPECT_EQ(qrx::ui::boxStack.depth, 0);

    // Disk 2: the reader swaps and presses a key at the second prompt.
    sc::input.mouseInUse = false;
    std::string prompt;
    int prompts = 0;
    shelltest::onEachTick([&](int) {
        const auto& b = qrx::ui::currentBox();
        if (!b.open) return;
        std::string row;
        for (int c = b.textLeft; c < b.textLeft + 20; ++c) row += char(qrx::screen::readChar(b.top + 1, c));
        prompt = row;
        ++prompts;
        if (prompts == 1) shelltest::typeKeys({0x3920});
        if (prompts == 3) {
            pc::dos::swapDisk(0);
            shelltest::typeKeys({0x1C0D});
        }
    });
    EXPECT_EQ(askForDisk(2), sc::KEY_ENTER);
    EXPECT_EQ(prompt, "Insert disk number 2");
    EXPECT_EQ(pc::dos::diskIndex(0), 1);

    // Esc gives up.
    shelltest::onEachTick([](int n) {
        if (n == 0) shelltest::typeKeys({0x011B});
    });
    EXPECT_EQ(askForDisk(1), sc::KEY_ESC);
    EXPECT_EQ(pc::dos::diskIndex(0), 1);

    // Without a mapping of its own it asks the menu reader: on 720 KB media
    // issue disk 3 lies on disk 2, which is in.
    setDiskMapper(nullptr);
    qrx::issue::current.mediaClass = 2;
    shelltest::onEachTick(nullptr);
    EXPECT_EQ(askForDisk(3), 0);
    while (pc::dos::diskIndex(0) != 0) pc::dos::swapDisk(0);
}

