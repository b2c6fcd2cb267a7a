// Which shell qrx runs, as a program: the graphics shell on an EGA or VGA,
// the text shell elsewhere and with /C; the menu's way out the same.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;

TEST(DisplayChoice, GraphicsOnEgaAndVgaTextElsewhereAndWithC) {
    struct Case {
        const char* machine;
        std::vector<std::string> args;
        bool graphics;
    };
    const Case cases[] = {
        {"vga", {}, true},
        {"ega", {}, true},
        {"vga", {"/C"}, false},
        {"ega64", {}, false},
        {"cga", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.machine) + (c.args.empty() ? "" : " " + c.args[0]));
        testsupport::TempDir issue, dumps;
        for (const auto& e : fs::directory_iterator(fs::path(PELLAVON_BIN_DIR) / ".." / "issue" / "disk"))
            fs::copy(e.path(), fs::path(issue.path) / e.path().filename(), fs::copy_options::copy_symlinks);
        // The title screen first (menu position 0), then the menu.
        testsupport::RunResult r = testsupport::runProgram(
            "qrx", c.args,
            {{"PELLAVON_MACHINE", c.machine}, {"PELLAVON_DRIVES", "A=" + issue.path}, {"PELLAVON_CWD", "A:\\"},
             {"PELLAVON_DUMP", dumps.path}, {"PELLAVON_KEYS", "wait:40 Enter wait:2 dump:menu Esc wait:1 y"}},
            issue.path);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(testsupport::fileExists(dumps / "menu.png"), c.graphics);
        EXPECT_EQ(testsupport::fileExists(dumps / "menu.txt"), !c.graphics);
        EXPECT_EQ(testsupport::readFile(issue / "GO1.BAT"), "VIDEZO\r\n");
    }
}

}  // namespace
