// The sample issue's graphics scripts, read by the script player from the
// ISSUEIMG.QRX the build packs: every group is found, no line is dropped,
// every move reaches its end, and every sprite lands inside the article
// window.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "anim_env.h"
#include "mkissue/issue_text.h"

using namespace animtest;

namespace {

struct SampleLibrary : RealLibraryTest {
    void SetUp() override {
        RealLibraryTest::SetUp();
        std::string built = testsupport::readFile(std::string(PELLAVON_BIN_DIR) + "/../issue/disk/ISSUEIMG.QRX");
        ASSERT_FALSE(built.empty()) << "the build packs ISSUEIMG.QRX";
        testsupport::writeFile(driveC() / "ISSUEIMG.QRX", built);
    }
};

// The article's script block, its opening line first, and the line after.
std::vector<std::string> scriptBlock(const std::string& article) {
    std::vector<std::string> lines =
        mkissue::splitLines(testsupport::readFile(testsupport::sourcePath("assets/issue/text/" + article)));
    for (size_t n = 1; n < lines.size(); ++n) {
        std::string up = lines[n];
        for (char& c : up) c = char(std::toupper(uint8_t(c)));
        if (up != "SG" && up != "AG") continue;
        size_t end = n;
        while (end < lines.size() && !lines[end].empty()) ++end;
        return std::vector<std::string>(lines.begin() + long(n), lines.begin() + long(std::min(end + 2, lines.size())));
    }
    return {};
}

}  // namespace

TEST_F(SampleLibrary, ArticleScriptsReadWholeAndEndInsideTheWindow) {
    struct Article {
        const char* file;
        const char* kinds;   // the channels' kinds, in order
        bool delayLogo;
    };
    const Article articles[] = {
        {"craft.txt", "PLRCT", false},
        {"columns.txt", "WLSBTW", true},
        {"vexum.txt", "PBBBCLRTP", false},
        {"closing.txt", "LTTTTBP", false},
        {"next.txt", "PCLLLLTP", false},
    };
    for (const Article& a : articles) {
        SCOPED_TRACE(a.file);
        mn::releaseScriptPictures();
        drawn.clear();
        std::vector<std::string> block = scriptBlock(a.file);
        ASSERT_GE(block.size(), 3u);
        EXPECT_EQ(readBlock(block), block.back()) << "the loader gets the line after the block";
        EXPECT_TRUE(scriptPlayer.ok);
        EXPECT_TRUE(mn::scriptGavePictures());
        EXPECT_NE(scriptPlayer.placed[0].picture, nullptr) << "the article's own logo";
        EXPECT_EQ(scriptPlayer.placedCount, 1) << "one backdrop";
        EXPECT_EQ(scriptPlayer.delayLogo, a.delayLogo);
        EXPECT_EQ(scriptPlayer.dropped.channels + scriptPlayer.dropped.unknownKinds + scriptPlayer.dropped.frames +
                      scriptPlayer.dropped.images + scriptPlayer.dropped.placed,
                  0);
        std::string kinds;
        for (int c = 1; c <= animation.channelsInUse; ++c) kinds += animation.channels[c].kind;
        EXPECT_EQ(kinds, a.kinds);

        // Each move reaches its end: a pass of a line ends when the position
        // meets the target, a slide or reveal when the origin does.
        for (int c = 1; c <= animation.channelsInUse; ++c) {
            const sc::AnimationChannel& ch = animation.channels[c];
            if (ch.kind != 'L' && ch.kind != 'S' && ch.kind != 'B') continue;
            sc::Point16 from = ch.kind == 'L' ? ch.position : ch.origin;
            int steps = -1;
            for (int k = 0; k < 200 && steps < 0; ++k)
                if (from.x + k * ch.step.x == ch.target.x && from.y + k * ch.step.y == ch.target.y) steps = k;
            EXPECT_GT(steps, 0) << "channel " << c << " (" << ch.kind << ") never reaches its end";
        }
        // Played at once, as after a key: every channel in its final state
        // (a timed run takes more virtual ticks than the idle machine allows).
        animation.skip = true;
        mn::runTitleAnimation();
        int sprites = 0;
        for (const Drawn& d : drawn) {
            if (d.op != 'M' && d.op != 'I') continue;
            ++sprites;
            EXPECT_GE(d.x, 16);
            EXPECT_GE(d.y, 12);
            uint16_t w = sc::imageWidthOf(d.image), h = sc::imageHeightOf(d.image);
            // a sprite may start outside a clip window that cuts it
            EXPECT_LE(d.x, 436) << d.op << " at " << d.x << "," << d.y;
            EXPECT_LE(d.y + h - 1, 341) << d.op << " at " << d.x << "," << d.y << " " << w << "x" << h;
        }
        EXPECT_GT(sprites, 0);
    }
}
