// The graphics script player: number readers, channel lines, the block's
// rules and the bounds of its tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_env.h"
#include "pc/memory.h"
#include "shell/reader/line_store.h"
#include "shell/reader/pager.h"
#include "support/memory_lines.h"

using namespace animtest;
using qrx::screen::AnimationChannel;

namespace {

// All images have one size, and the default of 12 covers the ten digit frames a counter line
// names. The palette base 0x20 differs from the 0x30 of STILLS, so a test can tell whose palette
// was loaded.
FakeGroup animGroup(int count = 12) {
    FakeGroup g{"ANIM", {}, 0x20};
    for (int i = 0; i < count; ++i) g.images.push_back({16, 16});
    return g;
}
// Image 1 becomes the logo. Images 2 and 3 are equally large, so tests tell them apart by pointer,
// not by size.
FakeGroup staticGroup() { return FakeGroup{"STILLS", {{40, 30}, {24, 20}, {24, 20}}, 0x30}; }


// Channels are numbered from 1, in the order of their lines. The result refers to the table
// itself, so it shows what a later read puts there.
const AnimationChannel& channel(int c) { return animation.channels[c]; }

}  // namespace

using NumberReaders = AnimTest;

// Both readers shorten the string they are given, which is how one line is read field by field.
// What is left matters as much as the value.
TEST_F(NumberReaders, ConsumeWhatTheyReadFromTheFront) {
    struct Case {
        const char* line;
        uint16_t value;
        const char* rest;
    } unsignedCases[] = {
        {"#12-3", 12, "-3"}, {"  7 9", 7, " 9"}, {"abc", 0, ""}, {"", 0, ""}, {"65537x", 1, "x"},
    };
    // Anything before the first digit is skipped, and reading stops at the first character that is
    // no digit. Without a digit the whole line is used up and the value is 0. Values wrap at 16
    // bits: 65537 - 65536 = 1.
    for (const Case& c : unsignedCases) {
        pc::String255 line(c.line);
        EXPECT_EQ(mn::readUnsigned(line), c.value) << c.line;
        EXPECT_EQ(line.view(), c.rest) << c.line;
    }

    struct PairCase {
        const char* line;
        bool given;
        int16_t x, y;
        const char* rest;
    } pairCases[] = {
        {"", false, 5, 6, ""},                  // nothing: both keep their values
        {" 10 -20 30", true, 10, -20, " 30"},
        {"x+7 y 8", true, 7, 8, ""},
        {"300", true, 300, 6, ""},              // y keeps its value
        {"1-2 3", true, 0, 3, ""},              // a malformed run reads 0
        {"40000 1", true, 0, 1, ""},            // out of range too
        {"4 B", true, 4, 0, ""},                // letters are skipped over
    };
    // A missing second number has two outcomes. With nothing left on the line, as after "300", y
    // keeps its value; with something left but no number in it, as in "4 B", y becomes 0.
    for (const PairCase& c : pairCases) {
        pc::String255 line(c.line);
        // The starting values 5 and 6 are read by no case, so finding them afterwards means the
        // reader left that variable alone.
        int16_t x = 5, y = 6;
        EXPECT_EQ(mn::readPair(line, x, y), c.given) << c.line;
        EXPECT_EQ(x, c.x) << c.line;
        EXPECT_EQ(y, c.y) << c.line;
        EXPECT_EQ(line.view(), c.rest) << c.line;
    }
}

using ChannelLines = AnimTest;

TEST_F(ChannelLines, EachKindFillsItsFields) {
    setLibrary({animGroup()});
    EXPECT_EQ(readBlock({"AG", "ANIM",
                         "T#1-3 5 100 50 4",
                         "L#2 1 0 100 300 100 5 2",
                         "B#1 1 0 0 49 0 10 0",
                         "C#1-10 1 200 40 -8 0 0 10 1 0 3",
                         "w 0 32 24 415 200",
                         "P 0 18",
                         "L#4 2 0 0 100 0 4 W 8 0 120 20 3",
                         "", "after"}),
              "after");
    ASSERT_EQ(animation.channelsInUse, 7);
    EXPECT_EQ(scriptPlayer.picturePalette[0], 0x20);
    EXPECT_EQ(scriptPlayer.picturePalette[7], 0x27);
    // The group supplies only bytes 0 to 7, here 0x20 to 0x27. Byte 8 does not continue that run,
    // which would give 0x28.
    EXPECT_EQ(scriptPlayer.picturePalette[8], 0x14);

    const AnimationChannel& t = channel(1);
    EXPECT_EQ(t.kind, 'T');
    EXPECT_EQ(t.stepOperation, &sc::stepInPlace);
    EXPECT_EQ(t.frameCount, 3);
    EXPECT_EQ(t.frames[0], 1);
    EXPECT_EQ(t.frames[2], 3);
    EXPECT_EQ(t.repeatCount, 5);
    EXPECT_EQ(t.position, (sc::Point16{100, 50}));
    // A sprite that stays in place has its origin, position and target all at the one point the
    // line gives.
    EXPECT_EQ(t.origin, t.position);
    EXPECT_EQ(t.target, t.position);
    EXPECT_EQ(t.delay, 4);
    EXPECT_EQ(t.background, nullptr);

    const AnimationChannel& l = channel(2);
    // Five steps from 0 to 300 are 60 pixels each. The target is one step past the last place, 300
    // + 60 = 360: a pass ends when the position meets it, after the sprite was drawn at 0, 60 and
    // so on up to 300.
    EXPECT_EQ(l.step, (sc::Point16{60, 0}));
    EXPECT_EQ(l.origin, (sc::Point16{0, 100}));
    EXPECT_EQ(l.target, (sc::Point16{360, 100}));
    EXPECT_EQ(l.position, l.origin);
    EXPECT_EQ(l.delay, 2);
    // Without a W part on the line the window stays zero; channel 7 has one.
    EXPECT_EQ(l.window.x2, 0);

    // A 5-pixel step of a reveal becomes a whole byte: 8 pixels, 6 steps.
    const AnimationChannel& b = channel(3);
    // The 50 pixels from 0 to 49 hold six whole steps of 8, and the target lies one step beyond,
    // at 7 * 8 = 56. The window opens one byte wide, 0 to 7, and its right edge moves on by 8 a
    // step.
    EXPECT_EQ(b.step, (sc::Point16{8, 0}));
    EXPECT_EQ(b.origin, (sc::Point16{0, 0}));
    EXPECT_EQ(b.target, (sc::Point16{56, 0}));
    EXPECT_EQ(b.windowDelta.x2, 8);
    EXPECT_EQ(b.window.x1, 0);
    EXPECT_EQ(b.window.x2, 7);

    // A counter uses the point fields in its own way: origin is the place of the last digit, step
    // the way to the next digit, position the first and final values (0 and 10), and target.x the
    // amount added each time.
    const AnimationChannel& c = channel(4);
    EXPECT_EQ(c.frameCount, 10);
    EXPECT_EQ(c.origin, (sc::Point16{200, 40}));
    EXPECT_EQ(c.step, (sc::Point16{-8, 0}));
    EXPECT_EQ(c.position, (sc::Point16{0, 10}));
    EXPECT_EQ(c.target, (sc::Point16{1, 0}));
    EXPECT_EQ(c.delay, 3);

    // The line began with a lower-case w; kinds are stored in upper case.
    EXPECT_EQ(channel(5).kind, 'W');
    EXPECT_EQ(channel(5).window.x1, 32);
    EXPECT_EQ(channel(5).window.y2, 200);
    // A pause has no frames, and its second number is the delay.
    EXPECT_EQ(channel(6).delay, 18);
    EXPECT_EQ(channel(6).frameCount, 0);
    // The window's four numbers stand between the step count and the delay, so the 3 behind them
    // is still read as the delay.
    EXPECT_EQ(channel(7).window.x1, 8);
    EXPECT_EQ(channel(7).window.y2, 20);
    EXPECT_EQ(channel(7).delay, 3);
}

TEST_F(ChannelLines, SlidesAndLinesWithoutACountDoNotDivideByZero) {
    setLibrary({animGroup()});
    // The L line ends before its step count and the S line gives 0; both are taken as one step.
    readBlock({"AG", "ANIM", "L#1 1 0 0 100 0", "S#1 1 0 0 4 0 0 1", ""});
    ASSERT_EQ(animation.channelsInUse, 2);
    // The distance includes both end pixels: 100 - 0 + 1 = 101.
    EXPECT_EQ(channel(1).step.x, 101);   // one step
    // From 0 to 4 are 5 pixels, widened to a whole byte as for a reveal.
    EXPECT_EQ(channel(2).step.x, 8);
}

TEST_F(ChannelLines, BackgroundsOwnSharedAndRemoved) {
    setLibrary({FakeGroup{"ANIM", {{16, 16}, {32, 8}, {8, 8}}}});
    readBlock({"AG", "ANIM",
               "T#1-2 1 10 10 1 B",   // 32 x 16 at most: 4 + 4 * 4 * 16 bytes
               "T#3 1 50 10 1 P",     // shares channel 1's buffer
               "R#3 1 0",             // removes channel 2's sprite
               "R#9 1 0",             // no channel started with frame 9
               "T#2 1 80 10 1 P",     // 32 x 8 fits the shared buffer too
               ""});
    ASSERT_EQ(animation.channelsInUse, 5);
    ASSERT_NE(channel(1).background, nullptr);
    // The buffer fits the greatest width and the greatest height together: 4 bytes, then 32 / 8 =
    // 4 bytes a row in 4 planes for 16 rows, 260 in all. Either frame alone would need only 132.
    EXPECT_EQ(channel(1).backgroundSize, 4u + 4 * 4 * 16);
    EXPECT_TRUE(channel(1).ownsBackground);
    EXPECT_EQ(channel(1).background[0], 0);   // empty
    EXPECT_EQ(channel(2).background, channel(1).background);
    // Several channels hold this pointer, so the flag has to be true for one of them only; freeing
    // through a sharer as well would free the block twice.
    EXPECT_FALSE(channel(2).ownsBackground);
    EXPECT_EQ(channel(3).background, channel(1).background);
    // A removal keeps the number of its source channel with 0x80 added. Channel 2 is the one that
    // starts with frame 3, and its position is taken over too.
    EXPECT_EQ(channel(3).frames[0], 2 + 0x80);
    EXPECT_EQ(channel(3).position, (sc::Point16{50, 10}));
    // A removal without a source still takes a channel, so the line after it is number 5, and the
    // script as a whole remains good.
    EXPECT_EQ(channel(4).background, nullptr);
    EXPECT_EQ(channel(5).background, channel(1).background);
    EXPECT_TRUE(scriptPlayer.ok);
}

TEST_F(ChannelLines, ASharedBufferTooSmallForTheFramesIsNotShared) {
    setLibrary({FakeGroup{"ANIM", {{8, 8}, {64, 32}}}});
    readBlock({"AG", "ANIM", "T#1 1 0 0 1 B", "T#2 1 0 0 1 P", ""});
    // The first buffer is for 8 x 8, 4 + 1 * 4 * 8 = 36 bytes, while 64 x 32 needs 4 + 8 * 4 * 32
    // = 1028. The P channel therefore gets a buffer of its own.
    ASSERT_NE(channel(2).background, nullptr);
    EXPECT_NE(channel(2).background, channel(1).background);
    EXPECT_TRUE(channel(2).ownsBackground);
    EXPECT_EQ(channel(2).backgroundSize, sc::planarImageBytes(64, 32));
}

TEST_F(ChannelLines, SimulAndUnknownKinds) {
    setLibrary({animGroup()});
    readBlock({"AG", "ANIM",
               "SIMUL", "T#1 2 10 20 3",   // the same channel as without the SIMUL line
               "SIMUL", "SIMUL",           // the second is a channel line of kind S
               "X#1 1 5",                  // no such kind: dropped
               "simul",                    // only upper case counts: kind S
               ""});
    // SIMUL takes no channel itself, and the line after it is read as a channel line whatever it
    // says. The dropped X line leaves no gap, so "simul" becomes channel 3.
    ASSERT_EQ(animation.channelsInUse, 3);
    EXPECT_EQ(channel(1).kind, 'T');
    EXPECT_EQ(channel(1).position, (sc::Point16{10, 20}));
    EXPECT_EQ(channel(1).repeatCount, 2);
    EXPECT_EQ(channel(2).kind, 'S');
    EXPECT_EQ(channel(3).kind, 'S');
    EXPECT_EQ(scriptPlayer.dropped.unknownKinds, 1);
}

TEST_F(ChannelLines, TablesKeepTheirBoundsAndCountTheExcess) {
    setLibrary({animGroup(70), FakeGroup{"STILLS", {{8, 8}, {8, 8}, {8, 8}}}});
    std::vector<std::string> lines = {"SG", "STILLS"};
    // Each placement line belongs to the next picture, so two lines need images 2 and 3. All 70
    // pairs on one line would take 339 characters, more than a String255 holds.
    for (int k = 0; k < 2; ++k) {
        std::string placements;
        // No trailing space: a space left over reads as one more pair.
        for (int i = 0; i < 35; ++i) placements += (i ? " " : "") + std::to_string(k * 35 + i) + " 1";
        lines.push_back(placements);
    }
    lines.push_back("AG");
    lines.push_back("ANIM");
    lines.push_back("T#1-20 1 0 0 1");
    for (int i = 0; i < 64; ++i) lines.push_back("T#2 1 0 0 1");
    lines.push_back("");
    lines.push_back("after");
    EXPECT_EQ(readBlock(lines), "after");
    EXPECT_EQ(scriptPlayer.placedCount, 60);
    // Slots count from 1 and the x values from 0, so the last pair kept, in slot 60, has x 59. The
    // other 10 of the 70 are counted as dropped.
    EXPECT_EQ(scriptPlayer.placed[60].x, 59);
    EXPECT_EQ(scriptPlayer.dropped.placed, 10);
    // One line and 64 more make 65 channels, of which 60 fit. The limit for frames is separate: 16
    // of the 20 are kept, in order.
    EXPECT_EQ(animation.channelsInUse, 60);
    EXPECT_EQ(scriptPlayer.dropped.channels, 5);
    EXPECT_EQ(channel(1).frameCount, 16);
    EXPECT_EQ(channel(1).frames[15], 16);
    EXPECT_EQ(scriptPlayer.dropped.frames, 4);
    EXPECT_NE(animation.images[60], nullptr);
    EXPECT_EQ(scriptPlayer.dropped.images, 10);
}

using ScriptBlock = AnimTest;

TEST_F(ScriptBlock, StaticPartPlacesPicturesAndTheLogo) {
    setLibrary({staticGroup()});
    // The first position line puts picture 2 in two places, and the next puts picture 3 in one.
    // The delayicon line between them uses up no picture, and "sg" opens the block as well as "SG"
    // does.
    EXPECT_EQ(readBlock({"sg", "STILLS", "10 20 30 40", "delayicon", "5 6", "", "Text"}), "Text");
    EXPECT_EQ(scriptPlayer.placed[0].x, 45);
    EXPECT_EQ(scriptPlayer.placed[0].y, 17);
    ASSERT_NE(scriptPlayer.placed[0].picture, nullptr);
    EXPECT_EQ(sc::imageWidthOf(scriptPlayer.placed[0].picture), 40);
    ASSERT_EQ(scriptPlayer.placedCount, 3);
    EXPECT_EQ(scriptPlayer.placed[1].x, 10);
    EXPECT_EQ(scriptPlayer.placed[2].y, 40);
    EXPECT_EQ(scriptPlayer.placed[1].picture, scriptPlayer.placed[2].picture);
    EXPECT_NE(scriptPlayer.placed[3].picture, scriptPlayer.placed[1].picture);   // picture 3
    EXPECT_TRUE(scriptPlayer.delayLogo);
    EXPECT_EQ(animation.channelsInUse, 0);
    EXPECT_EQ(scriptPlayer.picturePalette[0], 0x30);
    EXPECT_TRUE(mn::scriptGavePictures());
}

TEST_F(ScriptBlock, MissingGroupsLeaveTheStandardLook) {
    setLibrary({staticGroup(), animGroup()});
    struct Case {
        std::vector<std::string> lines;
        std::string after;
    } cases[] = {
        // Names are compared exactly: the static name line is then taken
        // as the animated group's, and the lines up to the empty one go.
        {{"SG", "stills", "10 20", "T#1 1 0 0 1", "", "Text"}, "Text"},
        // An animated group that is not there drops the placed pictures too.
        {{"SG", "STILLS", "10 20", "AG", "NOPE", "T#1 1 0 0 1", "", "Text"}, "Text"},
        {{"AG", "anim", "T#1 1 0 0 1", "", "Text"}, "Text"},
    };
    for (const Case& c : cases) {
        // These differ from the standard 7 and 3, so the checks below can only pass if the failed
        // read puts the standard colours back.
        qrx::reader::lineStore.bannerColour1 = 12;
        qrx::reader::lineStore.bannerColour2 = 13;
        EXPECT_EQ(readBlock(c.lines), c.after) << c.lines[1];
        EXPECT_EQ(scriptPlayer.placedCount, 0) << c.lines[1];
        EXPECT_EQ(animation.channelsInUse, 0) << c.lines[1];
        EXPECT_EQ(scriptPlayer.placed[0].picture, nullptr) << c.lines[1];
        EXPECT_EQ(scriptPlayer.placed[0].y, 16) << c.lines[1];
        EXPECT_EQ(qrx::reader::lineStore.bannerColour1, 7) << c.lines[1];
        EXPECT_EQ(qrx::reader::lineStore.bannerColour2, 3) << c.lines[1];
        EXPECT_FALSE(mn::scriptGavePictures()) << c.lines[1];
    }
}

TEST_F(ScriptBlock, ReopeningPlaysTheSavedTableAgainAndReleaseFreesAll) {
    setLibrary({staticGroup(), animGroup()});
    uint32_t before = pc::memory::memAvail();
    readBlock({"SG", "STILLS", "1 2", "AG", "ANIM", "L#1 1 0 0 100 0 5 0 B", "R#1 0 0", ""});
    ASSERT_EQ(animation.channelsInUse, 2);
    // Stands for a run that was under way: the channel has moved, and its buffer holds a saved
    // background.
    animation.channels[1].position = {77, 77};
    animation.channels[1].background[0] = 16;   // something saved
    ASSERT_TRUE(mn::restoreSavedChannels());
    EXPECT_EQ(animation.channels[1].position, (sc::Point16{0, 0}));
    // A first byte of 0 marks the buffer as empty. Were it left at 16, a replay would put back a
    // background from the earlier run.
    EXPECT_EQ(animation.channels[1].background[0], 0);
    EXPECT_EQ(animation.channels[2].background, animation.channels[1].background);

    mn::releaseScriptPictures();
    EXPECT_EQ(pc::memory::memAvail(), before);
    EXPECT_EQ(animation.channelsInUse, 0);
    EXPECT_EQ(scriptPlayer.placedCount, 0);
    // The release also gives up the saved table, so there is nothing left to replay.
    EXPECT_FALSE(mn::restoreSavedChannels());
    // Reading another block frees the one before it.
    readBlock({"AG", "ANIM", "T#1 1 0 0 1 B", ""});
    readBlock({"AG", "ANIM", "T#1 1 0 0 1 B", ""});
    mn::releaseScriptPictures();
    EXPECT_EQ(pc::memory::memAvail(), before);
}

using ShortMemory = AnimTest;

TEST_F(ShortMemory, PicturesAreLostButTheArticleIsNot) {
    struct Case {
        const char* budget;
        bool groupsLoad, gotPictures, savedTable;
    } cases[] = {
        {"200", false, false, false},   // not even the group
        {"900", true, false, false},    // the groups, not the background buffer
        {"1400", true, true, false},    // all but the saved channel table
    };
    for (const Case& c : cases) {
        // The B channel needs 4 + 4 * 4 * 32 = 516 bytes for the background of its 32 x 32 frame,
        // on top of the groups.
        setLibrary({FakeGroup{"STILLS", {{8, 8}, {8, 8}}}, FakeGroup{"ANIM", {{32, 32}}}});
        pc::memory::configure(c.budget);
        qrx::reader::pager.lastOpenedEntry = 4;
        qrx::reader::LineStore& st = qrx::reader::lineStore;
        qrx::reader::LoadRules rules;
        rules.measure = [](std::string_view l) { return int16_t(l.size()); };
        rules.scriptReader = mn::readGraphicsScript;
        Lines src({"Title", "SG", "STILLS", "3 4", "AG", "ANIM", "T#1 1 0 0 1 B", "",
                   "First line.", "Second line."});
        qrx::reader::loadArticleLines(st, src, rules);
        EXPECT_EQ(st.articleLineCount, 2) << c.budget;
        EXPECT_EQ(qrx::reader::storedLine(st, 1), "First line.") << c.budget;
        // At 900 the group still has its image count although the script gave no pictures, so the
        // count alone does not show success.
        EXPECT_EQ(scriptPlayer.animationGroup.imageCount != 0, c.groupsLoad) << c.budget;
        EXPECT_EQ(mn::scriptGavePictures(), c.gotPictures) << c.budget;
        // No budget here leaves room for the saved table, so the preset 4 must become -1 each
        // time, even at 1400 where the pictures are there.
        EXPECT_EQ(qrx::reader::pager.lastOpenedEntry, c.savedTable ? 4 : -1) << c.budget;
        // The pictures go back while the case's own budget still applies; only then is it replaced
        // for the next case.
        mn::releaseScriptPictures();
        pc::memory::configure(nullptr);
    }
}
