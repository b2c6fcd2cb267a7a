// The issue maker's walkthrough, run as the guide tells it: copy the
// sample, check it, build it with the guide's commands alone, open it.
#include <filesystem>

#include <gtest/gtest.h>

#include "qrxpic/png_file.h"
#include "support/run.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::runProgram;

namespace {

// The graphics shell's menu of an issue, as a headless run dumps it; the
// dump's path.
std::string menuDump(const std::string& issue, const testsupport::TempDir& tmp, const std::string& name) {
    std::string dumps = tmp / ("dumps-" + name);
    testsupport::RunResult r =
        runProgram("pellavon", {issue}, {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_DUMP", dumps},
                                         {"PELLAVON_KEYS", "wait:40 Enter wait:5 dump:menu Esc wait:2 Y wait:5 Enter"},
                                         {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return dumps + "/menu.png";
}

TEST(KitWalkthrough, TheGuidesCommandsGiveTheSampleBack) {
    testsupport::TempDir tmp;
    fs::copy(testsupport::sourcePath("assets/issue"), tmp / "my-issue", fs::copy_options::recursive);

    // The guide's commands, without an option: the links come by themselves.
    testsupport::RunResult check = runProgram("mkissue", {"--check", tmp / "my-issue"}, {});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.err, "");   // not a word: the sample is clean
    testsupport::RunResult build = runProgram("mkissue", {tmp / "my-issue", tmp / "out"}, {});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.err, "");

    // Both picture libraries and the program links, as the build put them
    // on the sample's disk (which it made with --link options).
    const std::string sample = testsupport::binPath("../issue/disk");
    for (const char* name : {"STANDARD.QRX", "ISSUEIMG.QRX", "VEXUM.EXE", "GLYFALL.EXE", "VIDEZO.EXE"}) {
        EXPECT_FALSE(readFile(tmp / "out/" + name).empty()) << name;
        EXPECT_EQ(readFile(tmp / "out/" + name), readFile(sample + "/" + name)) << name;
    }
    // And the reader sees the sample's menu: masthead, pictures, pointer, buttons.
    fs::copy(sample, tmp / "sample", fs::copy_options::recursive);
    fs::remove(tmp / "sample/GO1.BAT");
    std::string mine = readFile(menuDump(tmp / "out", tmp, "mine"));
    EXPECT_FALSE(mine.empty());
    EXPECT_TRUE(mine == readFile(menuDump(tmp / "sample", tmp, "sample"))) << "the menus differ";
}

// A picture as RGB pixels, whatever kind of PNG holds it.
struct Rgb {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t at(uint32_t x, uint32_t y) const { return px[y * width + x]; }
};
Rgb readRgb(const std::string& path) {
    qrxpic::PngImage png;
    std::string error;
    Rgb out;
    EXPECT_TRUE(qrxpic::readPng(path, png, error)) << error;
    out.width = png.width;
    out.height = png.height;
    for (size_t i = 0; i < size_t(png.width) * png.height; ++i) {
        const uint8_t* c = png.indexed ? &png.paletteRgb[3 * png.index[i]] : &png.rgba[4 * i];
        out.px.push_back(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
    }
    return out;
}
// Whether the screen shows the picture whole, pixel for pixel, anywhere.
bool shows(const Rgb& screen, const Rgb& picture) {
    for (uint32_t y = 0; y + picture.height <= screen.height; ++y)
        for (uint32_t x = 0; x + picture.width <= screen.width; ++x) {
            bool all = true;
            for (uint32_t v = 0; v < picture.height && all; ++v)
                for (uint32_t u = 0; u < picture.width && all; ++u)
                    all = screen.at(x + u, y + v) == picture.at(u, v);
            if (all) return true;
        }
    return false;
}

// A new maker's first minutes: init, build with no options, open it.
TEST(KitWalkthrough, InitWritesAnIssueThatBuildsAsItIsAndShowsItsPictures) {
    testsupport::TempDir tmp;
    testsupport::RunResult init = runProgram("mkissue", {"init", tmp / "mine"}, {});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    EXPECT_NE(init.out.find("mkissue " + tmp / "mine" + " out/my-issue"), std::string::npos) << init.out;
    // Never over a maker's files.
    EXPECT_EQ(runProgram("mkissue", {"init", tmp / "mine"}, {}).exitCode, 1);

    testsupport::RunResult build = runProgram("mkissue", {tmp / "mine", tmp / "out"}, {});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.err, "");   // not a word: the template is clean
    for (const char* name : {"STANDARD.QRX", "ISSUEIMG.QRX", "VEXUM.EXE", "VIDEZO.EXE", "STARS.TXT"})
        EXPECT_TRUE(testsupport::fileExists(tmp / "out/" + name)) << name;

    Rgb menu = readRgb(menuDump(tmp / "out", tmp, "mine"));
    ASSERT_EQ(menu.width, 640u);
    for (const char* picture : {"departments", "features", "letters"})
        EXPECT_TRUE(shows(menu, readRgb(tmp / "mine/pictures/menu/" + picture + ".png"))) << picture;
    // The masthead, from the shell's own pictures, as on the sample's menu.
    fs::copy(testsupport::binPath("../issue/disk"), tmp / "sample", fs::copy_options::recursive);
    fs::remove(tmp / "sample/GO1.BAT");
    Rgb sample = readRgb(menuDump(tmp / "sample", tmp, "sample"));
    ASSERT_EQ(sample.width, 640u);
    for (uint32_t y = 2; y < 56; ++y)
        for (uint32_t x = 442; x < 636; ++x) ASSERT_EQ(menu.at(x, y), sample.at(x, y)) << x << ", " << y;
}

}  // namespace

namespace {

// The renderer's screens are the shell's: the same as a headless run that
// walks to the article by hand and dumps them.
TEST(KitRender, WritesTheScreensAHeadlessRunShows) {
    testsupport::TempDir tmp;
    testsupport::RunResult r =
        runProgram("mkissue", {"render", testsupport::sourcePath("assets/issue"), "craft", tmp / "shots"}, {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");

    fs::copy(testsupport::binPath("../issue/disk"), tmp / "disk", fs::copy_options::recursive);
    fs::remove(tmp / "disk/GO1.BAT");
    // FEATURES is the second top-level entry; the article its first item.
    testsupport::RunResult run = runProgram(
        "pellavon", {tmp / "disk"},
        {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_DUMP", tmp / "dumps"}, {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""},
         {"PELLAVON_KEYS", "wait:40 Enter wait:5 Down Enter wait:5 Enter wait:1 dump:first wait:6000 dump:last Enter "
                           "wait:5 dump:p1 PgDn wait:5 dump:p2"}});
    for (auto [mine, theirs] : {std::pair{"title-first", "first"}, {"title-last", "last"}, {"page-01", "p1"},
                                {"page-02", "p2"}}) {
        std::string shot = readFile(tmp / "shots/" + mine + ".png");
        EXPECT_FALSE(shot.empty()) << mine;
        EXPECT_TRUE(shot == readFile(tmp / "dumps/" + theirs + ".png")) << mine << " differs from the run's " << theirs;
    }
    // The counter has counted and the disk has flown: the two title frames differ.
    EXPECT_FALSE(readFile(tmp / "shots/title-first.png") == readFile(tmp / "shots/title-last.png"));
    // One file a page, the last page once.
    int pages = 0;
    for (const auto& e : fs::directory_iterator(tmp / "shots")) pages += e.path().filename().string().rfind("page-", 0) == 0;
    EXPECT_GE(pages, 3);
    EXPECT_LT(pages, 20);
    EXPECT_NE(r.out.find(std::to_string(pages) + " page(s)"), std::string::npos) << r.out;

    // The text shell, which opens the article at its first page.
    testsupport::RunResult text =
        runProgram("mkissue", {"render", "--text", testsupport::sourcePath("assets/issue"), "craft", tmp / "text"}, {});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    // A fresh copy: the run above left its place in the first one's status file.
    fs::copy(testsupport::binPath("../issue/disk"), tmp / "disk2", fs::copy_options::recursive);
    fs::remove(tmp / "disk2/GO1.BAT");
    runProgram("pellavon", {tmp / "disk2", "/C"},
               {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_DUMP", tmp / "textdumps"}, {"PELLAVON_DRIVES", ""},
                {"PELLAVON_CWD", ""},
                {"PELLAVON_KEYS", "wait:40 Enter wait:5 Down Enter wait:5 Enter wait:5 dump:p1 PgDn wait:5 dump:p2"}});
    for (auto [mine, theirs] : {std::pair{"page-01", "p1"}, {"page-02", "p2"}}) {
        std::string shot = readFile(tmp / "text/" + mine + ".txt");
        EXPECT_NE(shot.find("MAKING A MAGAZINE"), std::string::npos) << shot;
        EXPECT_EQ(shot, readFile(tmp / "textdumps/" + theirs + ".txt")) << mine;
    }
    EXPECT_FALSE(testsupport::fileExists(tmp / "text/title-first.txt"));
}

TEST(KitPreview, OpensAtTheArticleAsAWalkThereWouldShowIt) {
    // Headless, the window's run ends when its start-up keys are used up,
    // and the preview with it. The maker's own keys come after the walk.
    testsupport::TempDir tmp;
    testsupport::RunResult preview =
        runProgram("mkissue", {"preview", testsupport::sourcePath("assets/issue"), "craft"},
                   {{"PELLAVON_VIDEO", "headless"}, {"PELLAVON_DUMP", tmp / "preview"}, {"PELLAVON_TICKS", "1000"},
                    {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}, {"PELLAVON_KEYS", "wait:1 dump:title wait:6000 Enter wait:5 dump:page"}});
    ASSERT_EQ(preview.exitCode, 0) << preview.err;
    EXPECT_NE(preview.err.find("at CRAFT.TXT"), std::string::npos) << preview.err;

    fs::copy(testsupport::binPath("../issue/disk"), tmp / "disk", fs::copy_options::recursive);
    fs::remove(tmp / "disk/GO1.BAT");
    // FEATURES is the second top-level entry; the article its first item.
    runProgram("pellavon", {tmp / "disk"},
               {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_DUMP", tmp / "walk"}, {"PELLAVON_TICKS", "1000"},
                {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""},
                {"PELLAVON_KEYS", "wait:40 Enter wait:5 Down Enter wait:5 Enter wait:1 dump:title wait:6000 Enter wait:5 dump:page"}});
    for (const char* shot : {"title.png", "page.png"}) {
        std::string shown = readFile(tmp / ("preview/" + std::string(shot)));
        EXPECT_FALSE(shown.empty()) << shot;
        EXPECT_TRUE(shown == readFile(tmp / ("walk/" + std::string(shot)))) << shot << ": the preview is not where a walk to the article is";
    }
    EXPECT_FALSE(readFile(tmp / "preview/title.png") == readFile(tmp / "preview/page.png"));
}

}  // namespace
