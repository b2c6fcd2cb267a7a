// pcdemo run headless with a key script: what its dumps show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run.h"

using testsupport::Png;
using testsupport::readFile;
using testsupport::readPng;
using testsupport::runProgram;
using testsupport::TempDir;

namespace {

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n') { out.push_back(s.substr(start, i - start)); start = i + 1; }
    return out;
}

}  // namespace

TEST(DemoScenario, TextPageEchoesKeysAndClicks) {
    TempDir dir;
    auto r = runProgram("pcdemo", {}, {{"PELLAVON_DUMP", dir.path},
                                      {"PELLAVON_KEYS", "Alt+O dump:alt click:10,5 dump:click Esc"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto alt = lines(readFile(dir / "alt.txt"));
    ASSERT_EQ(alt.size(), 25u);
    EXPECT_EQ(alt[0].substr(0, 44), "  pcdemo - every character in the 16 colours");
    EXPECT_EQ(alt[6], "  @ A B C D E F G H I J K L M N O       colour  4    background                 ");
    EXPECT_NE(alt[17].find("  ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ \xC2\xA0 "), std::string::npos) << alt[17];
    EXPECT_EQ(alt[20].substr(0, 42), "  Key: 1800   Mouse: x=320 y=100 buttons=0");
    auto attr = lines(readFile(dir / "alt.attr"));
    ASSERT_EQ(attr.size(), 25u);
    EXPECT_EQ(attr[6].size(), 160u);
    // Column c of the grid is in colour c; colour 0 shows black on grey.
    EXPECT_EQ(attr[6].substr(4, 10), "7007010702");
    EXPECT_EQ(attr[6].substr(0, 4), "0707");
    auto click = lines(readFile(dir / "click.txt"));
    ASSERT_EQ(click.size(), 25u);
    // The dump comes after the click's release.
    EXPECT_EQ(click[20].substr(0, 42), "  Key: 1800   Mouse: x= 72 y= 32 buttons=0");
    // The exit procedure put the start mode back: the last screen is blank.
    std::string blank;
    for (int i = 0; i < 25; ++i) blank += std::string(80, ' ') + "\n";
    EXPECT_EQ(readFile(dir / "final.txt"), blank);
}

TEST(DemoScenario, PictureIsDrawnThroughThePlanes) {
    TempDir dir;
    auto r = runProgram("pcdemo", {}, {{"PELLAVON_DUMP", dir.path}, {"PELLAVON_KEYS", "F2 F1 dump:picture Tab dump:back Esc"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Png png;
    ASSERT_TRUE(readPng(dir / "picture.png", png));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 350);
    struct { int x, y; uint32_t rgb; } samples[] = {
        {0, 0, 0xFFFFFF},      // the frame
        {300, 10, 0x0000AA},   // background colour 1
        {20, 50, 0x000000},    // bar 0
        {260, 50, 0xAA5500},   // bar 6 through palette 14h: brown
        {620, 50, 0xFFFFFF},   // bar 15
        {260, 250, 0xAA5500},  // the bars copied through the latches
        {330, 50, 0x555555},   // bar 8 through palette 38h: dark grey
    };
    for (auto& s : samples) EXPECT_EQ(png.at(s.x, s.y), s.rgb) << s.x << "," << s.y;
    // The picture's input line: F1 as 3B00 in yellow hex digits.
    EXPECT_EQ(png.at(8, 326), 0xFFFF55u);
    // Tab went back to the text page.
    EXPECT_NE(readFile(dir / "back.txt").find("Key: 0F09"), std::string::npos);
}

TEST(DemoScenario, ExhaustedScriptEndsWith124) {
    // Also for a program that never calls the layer's wait (/SPIN): its
    // checks alone move the clock on.
    for (const char* args : {"", "/SPIN"}) {
        TempDir dir;
        std::vector<std::string> argv;
        if (*args) argv.push_back(args);
        auto r = runProgram("pcdemo", argv, {{"PELLAVON_DUMP", dir.path}, {"PELLAVON_KEYS", "Alt+O dump:alt"}});
        EXPECT_EQ(r.exitCode, 124) << args;
        EXPECT_NE(r.err.find("input script exhausted"), std::string::npos) << args << r.err;
        EXPECT_NE(readFile(dir / "alt.txt").find("Key: 1800"), std::string::npos) << args;
        EXPECT_TRUE(testsupport::fileExists(dir / "final.txt")) << args;
    }
}

TEST(DemoScenario, SecondProgramTakesTheKeysMeantForItAndHandsTheScreenBack) {
    TempDir dir;
    // F3 starts the line-writing program on the demo's machine; "x" is its
    // key; Alt+O after it must reach the demo again.
    auto r = runProgram("pcdemo", {}, {{"PELLAVON_DUMP", dir.path},
                                      {"PELLAVON_KEYS", "F3 dump:second x Alt+O dump:back Esc"}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Hosted, its lines go to the one screen, though standard output is a pipe.
    EXPECT_NE(readFile(dir / "second.txt").find("A second program, started by pcdemo on the same screen."),
              std::string::npos)
        << readFile(dir / "second.txt");
    EXPECT_EQ(r.out, "");
    auto back = lines(readFile(dir / "back.txt"));
    ASSERT_EQ(back.size(), 25u);
    EXPECT_EQ(back[20].substr(0, 12), "  Key: 1800 ");
}
