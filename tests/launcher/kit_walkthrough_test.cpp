// The issue maker's walkthrough, run as the guide tells it: copy the
// sample, check it, build it with the guide's commands alone, open it.
#include <filesystem>

#include <gtest/gtest.h>

#include "support/run.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::runProgram;

namespace {

const std::vector<std::string> LINKS = {"--link", "VEXUM.EXE=vexum", "--link", "VIDEZO.EXE=videzo",
                                        "--link", "GLYFALL.EXE=glyfall"};

std::vector<std::string> withLinks(std::vector<std::string> args) {
    args.insert(args.begin(), LINKS.begin(), LINKS.end());
    return args;
}

// The graphics shell's menu of an issue, as a headless run dumps it.
std::string menuDump(const std::string& issue, const testsupport::TempDir& tmp, const std::string& name) {
    std::string dumps = tmp / ("dumps-" + name);
    testsupport::RunResult r =
        runProgram("pellavon", {issue}, {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_DUMP", dumps},
                                         {"PELLAVON_KEYS", "wait:40 Enter wait:5 dump:menu Esc wait:2 Y wait:5 Enter"},
                                         {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return readFile(dumps + "/menu.png");
}

TEST(KitWalkthrough, TheGuidesCommandsGiveTheSampleBack) {
    testsupport::TempDir tmp;
    fs::copy(testsupport::sourcePath("assets/issue"), tmp / "my-issue", fs::copy_options::recursive);

    testsupport::RunResult check = runProgram("mkissue", withLinks({"--check", tmp / "my-issue"}), {});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.err, "");   // not a word: the sample is clean
    testsupport::RunResult build = runProgram("mkissue", withLinks({tmp / "my-issue", tmp / "out"}), {});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.err, "");

    // Both picture libraries, as the build put them on the sample's disk.
    const std::string sample = testsupport::binPath("../issue/disk");
    for (const char* name : {"STANDARD.QRX", "ISSUEIMG.QRX"}) {
        EXPECT_FALSE(readFile(tmp / "out/" + name).empty()) << name;
        EXPECT_EQ(readFile(tmp / "out/" + name), readFile(sample + "/" + name)) << name;
    }
    // And the reader sees the sample's menu: masthead, pictures, pointer, buttons.
    fs::copy(sample, tmp / "sample", fs::copy_options::recursive);
    fs::remove(tmp / "sample/GO1.BAT");
    std::string mine = menuDump(tmp / "out", tmp, "mine");
    EXPECT_FALSE(mine.empty());
    EXPECT_TRUE(mine == menuDump(tmp / "sample", tmp, "sample")) << "the menus differ";
}

}  // namespace
