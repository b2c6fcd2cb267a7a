// The script player on a real ISSUEIMG.QRX, packed as the issue builder
// packs it and read through the shell's picture library.
#include <gtest/gtest.h>

#include "anim_env.h"
#include "library.h"
#include "pc/memory.h"
#include "shell/reader/line_store.h"
#include "support/memory_lines.h"

using namespace animtest;

namespace {

using RealLibrary = RealLibraryTest;

}  // namespace

// HELLO is the front part of HELLOANIM, so a lookup that compared only the start of a name could
// pick the wrong group. One block loads both, and MENU is in the library without being asked for.
TEST_F(RealLibrary, GroupsAreFoundByTheirExactNameAndUnpacked) {
    LibraryGroup menu{"MENU", {}};
    menu.images.push_back(solidImage(16, 16, 1, false));
    LibraryGroup stills{"HELLO", {}};
    stills.images.push_back(solidImage(48, 32, 4, false));
    stills.images.push_back(solidImage(20, 10, 5, false));
    LibraryGroup anim{"HELLOANIM", {}, {0x00, 0x09, 0x02, 0x03, 0x04, 0x05, 0x06, 0x3F}};
    for (int i = 0; i < 3; ++i) anim.images.push_back(solidImage(16, 8, uint8_t(9 + i), true));
    writeLibrary({menu, stills, anim});

    EXPECT_EQ(readBlock({"SG", "HELLO", "300 40", "AG", "HELLOANIM", "T#1-3 2 100 50 1 B", "",
                         "Body"}),
              "Body");
    // Slot 0 takes the group's first image, the logo, which needs no position line. The pair "300
    // 40" puts the second image, 10 rows high, in slot 1, so placedCount is 1 although two slots
    // are filled.
    ASSERT_NE(scriptPlayer.placed[0].picture, nullptr);
    EXPECT_EQ(sc::imageWidthOf(scriptPlayer.placed[0].picture), 48);
    ASSERT_EQ(scriptPlayer.placedCount, 1);
    EXPECT_EQ(sc::imageHeightOf(scriptPlayer.placed[1].picture), 10);
    ASSERT_EQ(animation.channelsInUse, 1);
    EXPECT_EQ(sc::imageWidthOf(animation.images[3]), 16);
    EXPECT_TRUE(animation.imageIsMasked[3]);
    // Images are numbered from 1 as in the script, so three of them fill slots 1 to 3 and slot 4
    // stays null.
    EXPECT_EQ(animation.images[4], nullptr);
    EXPECT_EQ(scriptPlayer.picturePalette[1], 0x09);   // the last group loaded
    EXPECT_EQ(scriptPlayer.picturePalette[7], 0x3F);
    EXPECT_NE(animation.channels[1].background, nullptr);

    // Letter case counts in the names.
    EXPECT_EQ(readBlock({"AG", "helloanim", "T#1 1 0 0 1", "", "Body"}), "Body");
    // The answer concerns the latest block: the pictures of the first one no longer count once a
    // second block has been read.
    EXPECT_FALSE(mn::scriptGavePictures());
}

TEST_F(RealLibrary, NoLibraryOrADamagedOneGivesNoPictures) {
    EXPECT_EQ(readBlock({"SG", "HELLO", "1 2", "AG", "ANIM", "T#1 1 0 0 1", "", "Body"}), "Body");
    EXPECT_FALSE(mn::scriptGavePictures());

    LibraryGroup anim{"ANIM", {}};
    anim.images.push_back(solidImage(16, 8, 9, true));
    writeLibrary({anim});
    std::string bytes = testsupport::readFile(driveC() / "ISSUEIMG.QRX");
    bytes.resize(bytes.size() - 6);   // the packed data cut short
    testsupport::writeFile(driveC() / "ISSUEIMG.QRX", bytes);
    // A group that cannot be unpacked still uses up its lines as far as the empty one, so the
    // loader goes on with the text.
    EXPECT_EQ(readBlock({"AG", "ANIM", "T#1 1 0 0 1", "", "Body"}), "Body");
    EXPECT_FALSE(mn::scriptGavePictures());
}

TEST_F(RealLibrary, TooLittleMemoryForTheUnpackingLosesThePicturesOnly) {
    LibraryGroup anim{"ANIM", {}};
    anim.images.push_back(solidImage(16, 8, 9, true));
    writeLibrary({anim});
    pc::memory::configure("20000");   // less than the decompressor's work area
    Lines src({"Title", "AG", "ANIM", "T#1 1 0 0 1", "", "Body text."});
    qrx::reader::LoadRules rules;
    // The width of a line is its number of characters, so no font is needed.
    rules.measure = [](std::string_view l) { return int16_t(l.size()); };
    rules.scriptReader = mn::readGraphicsScript;
    qrx::reader::loadArticleLines(qrx::reader::lineStore, src, rules);
    EXPECT_EQ(qrx::reader::storedLine(qrx::reader::lineStore, 1), "Body text.");
    EXPECT_FALSE(mn::scriptGavePictures());
}
