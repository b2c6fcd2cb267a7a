// A reader short of memory: the article's pictures take nearly all of it,
// so the help box cannot save the screen under it until they are let go.
// The article stays readable; only its pictures are lost (read again, with
// the "Reading" box, when it is opened next).
#include <gtest/gtest.h>

#include "library.h"
#include "pager_env.h"

using namespace pagertest;

namespace {

// A PlanarImage of one colour.
std::vector<uint8_t> solid(uint16_t w, uint16_t h, uint8_t colour) {
    std::vector<uint8_t> img = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    const uint16_t row = uint16_t((w + 7) / 8);
    for (int p = 3; p >= 0; --p)
        for (uint32_t i = 0; i < uint32_t(row) * h; ++i) img.push_back((colour >> p) & 1 ? 0xFF : 0x00);
    return img;
}

// A masked image: the mask plane (all opaque), then the colour planes.
std::vector<uint8_t> sprite(uint16_t w, uint16_t h, uint8_t colour) {
    std::vector<uint8_t> img = solid(w, h, colour);
    img.insert(img.begin() + 4, size_t((w + 7) / 8) * h, uint8_t(0));
    return img;
}

void writeHeavyLibrary(const PixelIssue& issue) {
    qrxpic::Group menu, still, moving;
    menu.name = "MENU";
    still.name = "HEAVY";
    moving.name = "SPRITES";
    for (qrxpic::Group* g : {&menu, &still, &moving})
        std::copy(qrxpic::DEFAULT_PALETTE, qrxpic::DEFAULT_PALETTE + 8, g->palette);
    menu.images = {solid(40, 40, 3), solid(40, 40, 5), solid(40, 40, 6)};
    // The logo, then two pictures as large as the screen: the second is
    // placed partly off it and is cut at its edge.
    still.images = {solid(40, 30, 4), solid(640, 350, 1), solid(640, 120, 2)};
    moving.images = {sprite(160, 120, 5)};
    std::vector<uint8_t> bytes = qrxpic::buildLibrary({menu, still, moving});
    testsupport::writeFile(issue.dir / "ISSUEIMG.QRX", std::string(bytes.begin(), bytes.end()));
    // Five channels, each with a background buffer of its own.
    std::vector<std::string> anim = {"Animated", "SG", "HEAVY", "0 0", "100 280", "AG", "SPRITES"};
    for (int c = 1; c <= 5; ++c) anim.push_back("T#1 1 " + std::to_string(40 * c) + " 60 1 B");
    anim.push_back("");
    for (int i = 1; i <= 20; ++i) anim.push_back("Line " + std::to_string(i) + " of the text.");
    testsupport::writeFile(issue.dir / "ANIM.TXT", dosLines(anim));
}

}  // namespace

TEST(LowMemory, TheHelpBoxLetsThePicturesGoButNotTheArticle) {
    // Page 2, the help box, back to the menu and into the article again:
    // with memory to spare it comes back on page 2 without reading; short
    // of memory it is read again and starts on page 1.
    struct Case {
        const char* memory;
        const char* page;
    };
    for (const Case c : {Case{"560000", "1"}, Case{"256000", "0"}}) {
        SCOPED_TRACE(c.memory);
        PixelIssue issue;
        writeHeavyLibrary(issue);
        auto r = issue.run("wait:2 dump:menu Enter wait:2 Space wait:2 Right wait:2 F1 wait:2 Esc wait:2 M wait:2 "
                           "dump:back Enter wait:2 dump:title Space wait:2 dump:page R",
                           {{"PELLAVON_MEMORY", c.memory}});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(issue.statusLines(issue.dir.path)[6], c.page);
        Screen menu = readDump(issue.dumps / "menu.png"), title = readDump(issue.dumps / "title.png");
        Screen back = readDump(issue.dumps / "back.png");
        ASSERT_EQ(readDump(issue.dumps / "page.png").width, 640);
        ASSERT_EQ(title.width, 640);
        ASSERT_EQ(back.width, 640);
        // The picture placed to run off the window goes on over the menu
        // panel to the screen's edge, as the sprites would; back in the
        // menu, the panel is as the menu left it.
        for (int y = 330; y < 350; ++y)
            for (int x = 440; x < 640; x += 7) {
                ASSERT_EQ(title.at(x, y), title.at(110, 300)) << x << "," << y;
                ASSERT_EQ(back.at(x, y), menu.at(x, y)) << x << "," << y;
            }
        EXPECT_NE(title.at(110, 300), menu.at(440, 340));
    }
}
