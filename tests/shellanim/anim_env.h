// The virtual PC and stand-ins the animation tests share: a headless
// machine on virtual time with a tick hook of the test's, a recorder of
// what the channels draw, and a picture library held in memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/menu/script_player.h"
#include "support/picture_files.h"
#include "support/run.h"
#include "support/shell_machine.h"
#include "shell/screen/animation.h"
#include "shell/screen/graphics.h"

namespace animtest {

// What every animation test reaches for.
namespace mn = qrx::menu;
namespace sc = qrx::screen;
using qrx::menu::scriptPlayer;
using qrx::screen::animation;

// One drawing call of a channel.
struct Drawn {
    char op;   // 'M' masked sprite, 'I' plain image, 'G' get, 'R' restore, 'C' clip, 'S' show
    int16_t x = 0, y = 0, x2 = 0, y2 = 0;
    const uint8_t* image = nullptr;
};
extern std::vector<Drawn> drawn;
// Only the sprites drawn ('M'), as positions.
std::vector<std::pair<int, int>> spritePlaces();

// A group of the library: its name and its images' sizes. Every image is
// stored as a masked image with an opaque first row in colour `colour`.
struct FakeImage {
    uint16_t width, height;
};
struct FakeGroup {
    std::string name;
    std::vector<FakeImage> images;
    uint8_t paletteBase = 0x10;   // palette bytes paletteBase + 0..7
};
// The library the script player reads from (replaces what was there).
void setLibrary(std::vector<FakeGroup> groups);

// Drive C, the current one: where a test puts its ISSUEIMG.QRX.
testsupport::TempDir& driveC();

// Reads a script block (its opening line first) with the script player;
// returns the line the article loader gets back.
std::string readBlock(std::vector<std::string> lines);

using testsupport::LibraryGroup;
using testsupport::solidImage;
// Writes ISSUEIMG.QRX of the groups (name, then images) to drive C.
void writeLibrary(const std::vector<LibraryGroup>& groups);

using testsupport::onEachTick;
// Types a key: it reaches the input queue at the next tick.
void typeKey(uint16_t key);

// Each test: a fresh machine state, recorder bound, empty tables, the
// memory budget at its default.
struct AnimTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
};
// The same with the script player on drive C's ISSUEIMG.QRX.
struct RealLibraryTest : AnimTest {
    void SetUp() override;
    void TearDown() override;
};

}  // namespace animtest
