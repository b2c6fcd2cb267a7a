// The channels' steps: where each kind draws, how passes end, the tick
// deadlines, and a key finishing every channel at once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "anim_env.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "support/memory_lines.h"

using namespace animtest;

namespace {

using Places = std::vector<std::pair<int, int>>;

void loadChannels(std::vector<std::string> channelLines) {
    FakeGroup g{"ANIM", {}};
    for (int i = 0; i < 12; ++i) g.images.push_back({16, 16});
    setLibrary({g});
    std::vector<std::string> lines = {"AG", "ANIM"};
    lines.insert(lines.end(), channelLines.begin(), channelLines.end());
    lines.push_back("");
    readBlock(lines);
    ASSERT_EQ(animation.channelsInUse, int(channelLines.size()));
}

// The value a counter showed, from the digit images it put, least
// significant first.
std::vector<int> counterValues() {
    std::vector<int> values;
    int value = 0, scale = 1;
    for (const Drawn& d : drawn) {
        if (d.op == 'S') {
            if (scale > 1) values.push_back(value);
            value = 0;
            scale = 1;
        }
        if (d.op != 'I') continue;
        for (int digit = 0; digit < 10; ++digit)
            if (d.image == animation.images[digit + 1]) value += digit * scale;
        scale *= 10;
    }
    return values;
}

}  // namespace

using Channels = AnimTest;

TEST_F(Channels, ALineVisitsEveryPlaceOncePerPassWaitingItsDelay) {
    loadChannels({"L#1 2 0 100 300 100 5 3"});
    uint32_t start = sc::readTicks();
    EXPECT_EQ(sc::runChannels(), 0);
    uint32_t elapsed = sc::readTicks() - start;
    Places pass = {{0, 100}, {60, 100}, {120, 100}, {180, 100}, {240, 100}, {300, 100}};
    Places both = pass;
    both.insert(both.end(), pass.begin(), pass.end());
    EXPECT_EQ(spritePlaces(), both);
    // Twelve steps, each ending once the count has passed now + 3.
    EXPECT_GE(elapsed, 12u * 3);
    EXPECT_LE(elapsed, 12u * 5);
}

TEST_F(Channels, InPlaceCyclesItsFramesOverItsSavedBackground) {
    loadChannels({"T#1-3 2 40 30 0 B"});
    sc::runChannels();
    std::string ops;
    for (const Drawn& d : drawn) ops += d.op;
    // The first step saves, every later one puts the background back first.
    EXPECT_EQ(ops, "GMS" + std::string("RMS") + "RMS" + "RMS" + "RMS" + "RMS" + "C");
    std::vector<const uint8_t*> frames;
    for (const Drawn& d : drawn)
        if (d.op == 'M') frames.push_back(d.image);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0], animation.images[1]);
    EXPECT_EQ(frames[2], animation.images[3]);
    EXPECT_EQ(frames[3], animation.images[1]);
    EXPECT_EQ(drawn[0].x2, 40 + 15);
}

TEST_F(Channels, ACounterCountsToItsFinalValue) {
    loadChannels({"C#1-10 1 200 40 -8 0 0 10 1 0 0"});
    sc::runChannels();
    EXPECT_EQ(counterValues(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // 10: the 0 at the origin, the 1 one step on.
    const Drawn& last = drawn[drawn.size() - 3];   // before the show and the clip
    EXPECT_EQ(last.x, 192);
    EXPECT_EQ(last.image, animation.images[2]);
}

TEST_F(Channels, SlideAndRevealEndAtTheirTargets) {
    loadChannels({"S#1 1 0 50 64 50 4 0", "B#2 1 100 80 149 80 10 0"});
    sc::runChannels();
    Places slide = {{0, 50}, {16, 50}, {32, 50}, {48, 50}, {64, 50}};
    Places reveal(7, {100, 80});   // the sprite stays; 8-pixel steps over 50 pixels
    Places all = slide;
    all.insert(all.end(), reveal.begin(), reveal.end());
    EXPECT_EQ(spritePlaces(), all);
    // The reveal's clip grows by a byte a step from the byte column of x = 100.
    std::vector<int> rights;
    for (size_t i = 0; i + 1 < drawn.size(); ++i)
        if (drawn[i].op == 'C' && drawn[i + 1].op == 'M' && drawn[i + 1].image == animation.images[2])
            rights.push_back(drawn[i].x2);
    EXPECT_EQ(rights, (std::vector<int>{103, 111, 119, 127, 135, 143, 151}));
    EXPECT_EQ(animation.channels[1].position, (sc::Point16{80, 50}));
}

TEST_F(Channels, RemovalPutsBackWhatItsSourceSaved) {
    loadChannels({"T#1 1 40 30 0 B", "R#1 0 0", "R#5 0 0"});
    sc::runChannels();
    std::vector<Drawn> restores;
    for (const Drawn& d : drawn)
        if (d.op == 'R') restores.push_back(d);
    // Only the first removal has a source; the second does nothing visible.
    ASSERT_EQ(restores.size(), 1u);
    EXPECT_EQ(restores[0].x, 40);
    EXPECT_EQ(restores[0].y, 30);
    EXPECT_EQ(animation.channels[1].background[0], 0);   // empty again
}

TEST_F(Channels, AKeyInTheFirstStepFinishesEveryChannelAtOnce) {
    loadChannels({"T#1-3 10 40 30 4", "L#4 1 0 100 300 100 5 4", "C#1-10 1 200 40 -8 0 0 10 1 0 4",
                  "P 0 50", "S#5 1 0 200 64 200 4 4"});
    onEachTick([](int n) {
        if (n == 1) typeKey(0x1C0D);
    });
    uint32_t start = sc::readTicks();
    EXPECT_EQ(sc::runChannels(), 0x1C0D);
    EXPECT_LE(sc::readTicks() - start, 8u);   // the first step's wait, and no other
    EXPECT_FALSE(animation.skip);

    std::vector<Drawn> sprites;
    for (const Drawn& d : drawn)
        if (d.op == 'M') sprites.push_back(d);
    ASSERT_EQ(sprites.size(), 4u);
    EXPECT_EQ(sprites[0].image, animation.images[1]);   // the first step
    EXPECT_EQ(sprites[1].image, animation.images[3]);   // then the last frame
    EXPECT_EQ(sprites[2].x, 300);                       // the line's last place
    EXPECT_EQ(sprites[3].x, 64);                        // the slide's target
    EXPECT_EQ(counterValues(), (std::vector<int>{10}));
}

TEST_F(Channels, AWindowSetsTheClipUnlessSkipping) {
    loadChannels({"W 0 32 24 415 200"});
    sc::runChannels();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].op, 'C');
    EXPECT_EQ(drawn[0].x, 32);
    EXPECT_EQ(drawn[0].y2, 200);
    EXPECT_EQ(drawn[1].x2, 639);   // the run ends on the normal clip

    drawn.clear();
    mn::restoreSavedChannels();
    animation.skip = true;
    sc::stepWindow(1);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(Channels, ADeadlineIsClampedToMidnight) {
    pc::Machine& m = pc::machine();
    uint32_t keep = m.ticksAtStart;
    m.ticksAtStart -= sc::readTicks() - (pc::TICKS_PER_DAY - 3);
    ASSERT_EQ(sc::readTicks(), pc::TICKS_PER_DAY - 3);
    sc::setDeadline(100);
    EXPECT_EQ(animation.deadline, pc::TICKS_PER_DAY);
    sc::waitDeadline();
    EXPECT_LE(sc::readTicks(), pc::TICKS_PER_DAY + 2);
    m.ticksAtStart = keep;
}
