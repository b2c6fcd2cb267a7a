// The menu's ways out through the graphics screens: what the shell leaves
// in GO1.BAT and STATUS.QRY after quitting, running an entry (from its
// article, from a drop menu), and after the help, about and install boxes.
#include <gtest/gtest.h>

#include "pixels_env.h"
#include "shell/core/shell_main.h"
#include "shell/disk/status.h"
#include "shell/screen/helpers.h"

using namespace pixelstest;
namespace sc = qrx::screen;

namespace {

// The sample's status file with the menu position 1, so no title plays.
void writeStatus() {
    testsupport::writeFile(driveC() / "STATUS.QRY",
                           "Status file for ZENTROVA PUBLISHING\r\nZentrova Publishing\r\n12\r\nThe Craft Issue\r\n"
                           "1\r\n1\r\n0\r\n0\r\nAutumn 1993\r\n");
}

std::string statusLine(int n) {
    std::string s = testsupport::readFile(driveC() / "STATUS.QRY");
    size_t at = 0;
    for (int i = 1; i < n; ++i) at = s.find("\r\n", at) + 2;
    return s.substr(at, s.find("\r\n", at) - at);
}

const std::string GO = "go %1 %2 %3\r\n";

// The sample issue's articles under a menu of our own.
const char* const PATHS_MENU =
    "Pellavon menu file\r\nFixture\r\n1S:DEPT\r\n1R:Editor's Desk,EDITOR.TXT\r\n1Z:Back\r\n"
    "2REPC:Vexum Space Report,VEXUM.TXT,VEXUM *.* /P\r\nVEXUM.EXE,VEXUM.DOC\r\n"
    "1RE:Closing Screen,CLOSING.TXT,VIDEZO\r\n1R:Next Issue,NEXT.TXT\r\n";

struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::string batch;
    const char* menuPos;
};

TEST_F(PixelsTest, MenuPathsWriteTheirBatch) {
    using namespace sc;
    const uint16_t Y = 'y', Q = 'q', R = 'r', H = 'h', I = 'i', N = 'n';
    // DEPT (1..3), Vexum (4), Closing Screen (5), Next Issue (6).
    const Case cases[] = {
        {"quit", {KEY_ESC, Y}, "VIDEZO\r\n", "0"},
        {"quit with Q after a no", {Q, N, Q, Y}, "VIDEZO\r\n", "0"},
        // A key ends the article's title screen first.
        {"run from the article", {KEY_DOWN, KEY_ENTER, KEY_SPACE, R},
         "echo    Running Vexum Space Report\r\nVEXUM *.* /P\r\npause\r\n" + GO, "4"},
        {"R on the main menu does nothing", {KEY_DOWN, R, KEY_DOWN, KEY_ENTER, KEY_SPACE, R},
         "echo    Running Closing Screen\r\nVIDEZO\r\n" + GO, "5"},
        {"help, then quit", {H, KEY_ESC, KEY_ESC, Y}, "VIDEZO\r\n", "0"},
        {"about, then quit", {KEY_ALT_O, KEY_ESC, KEY_ESC, Y}, "VIDEZO\r\n", "0"},
        {"install turned down, then quit", {I, KEY_ESC, KEY_ESC, Y}, "VIDEZO\r\n", "0"},
        {"a drop menu opened and closed, then quit", {KEY_ENTER, KEY_DOWN, KEY_ESC, KEY_ESC, Y}, "VIDEZO\r\n", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelsTest::SetUp();
        copySampleIssue();
        testsupport::writeFile(driveC() / "MENU.QRY", PATHS_MENU);
        std::remove((driveC() / "GO1.BAT").c_str());
        writeStatus();
        ASSERT_TRUE(qrx::disk::readStatus());
        for (uint16_t k : c.keys) typeKeys({k});
        qrx::core::mainLoop();
        EXPECT_EQ(testsupport::readFile(driveC() / "GO1.BAT"), c.batch);
        EXPECT_EQ(statusLine(6), c.menuPos);
    }
}

TEST_F(PixelsTest, RunTypedInADropMenu) {
    copySampleIssue();
    testsupport::writeFile(driveC() / "MENU.QRY",
                           "Pellavon menu file\r\nFixture\r\n1S:GAMES\r\n1RE:Game,GAME.TXT,GAME /X\r\n1Z:Back\r\n"
                           "1R:Other,OTHER.TXT\r\n");
    writeStatus();
    ASSERT_TRUE(qrx::disk::readStatus());
    typeKeys({sc::KEY_ENTER, 'r'});
    qrx::core::mainLoop();
    EXPECT_EQ(testsupport::readFile(driveC() / "GO1.BAT"), "echo    Running Game\r\nGAME /X\r\n" + GO);
    // The main pointer stays on the department's head.
    EXPECT_EQ(statusLine(6), "1");
}

}  // namespace
