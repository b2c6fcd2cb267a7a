// Picture libraries: looking groups up, loading them through DOS, running
// out of memory, and damaged files that must give empty groups.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "graphics_support.h"
#include "library.h"
#include "pc/dos.h"
#include "pc/memory.h"
#include "shell/screen/large_block.h"
#include "shell/screen/picture_library.h"
#include "support/run.h"

namespace graphicstest {
namespace {

namespace sc = qrx::screen;

// Builds an indexed picture in memory from a colour function called row by row. The function
// returns 0..15 for an opaque pixel or a negative number for a transparent one.
qrxpic::PngImage indexedImage(int w, int h, const std::function<int(int, int)>& colour) {
    qrxpic::PngImage p;
    p.width = uint32_t(w);
    p.height = uint32_t(h);
    p.indexed = true;
    // Entries 3 and 12 hold the same code, as do 7 and 14, so these pairs get the same RGB and can
    // be told apart by index but not by colour.
    const uint8_t codes[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                               0x14, 0x26, 0x36, 0x18, 0x03, 0x1B, 0x07, 0x3F};
    // The 17th entry, index 16, stays black with alpha 0. It lies outside the 16 drawing colours,
    // so transparency takes none of them away.
    for (int i = 0; i < 17; ++i) {
        uint8_t rgb[3] = {0, 0, 0};
        if (i < 16) qrxpic::codeToRgb(codes[i], rgb);
        p.paletteRgb.insert(p.paletteRgb.end(), rgb, rgb + 3);
        p.paletteAlpha.push_back(i < 16 ? 255 : 0);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = colour(x, y);
            p.index.push_back(uint8_t(c < 0 ? 16 : c));
        }
    return p;
}

// Packs the images into a group through the tools' own code. The expectation is not fatal: on
// failure the message is logged and the test goes on with whatever g holds.
qrxpic::Group group(const std::string& name, std::vector<qrxpic::PngImage> images) {
    qrxpic::Group g;
    std::string error;
    std::vector<std::string> labels(images.size(), name + ".png");
    EXPECT_TRUE(qrxpic::groupFromImages(name, images, labels, g, error)) << error;
    return g;
}

// Boots a headless machine whose drive C is a temporary directory. Tests write a library there
// from the host side and read it back through the emulated DOS, so a bare file name is enough for
// both.
struct Library : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override {
        pc::bootHeadless(pc::MachineKind::Vga);
        ASSERT_TRUE(pc::dos::configure(("C=" + dir.path).c_str(), "C:\\"));
        pc::memory::configure(nullptr);
        sc::clearChunkTable();
    }
    // One test shrinks the memory budget, which is held outside the fixture. Resetting it here
    // keeps a small budget from reaching later tests, even after a failed assertion.
    void TearDown() override { pc::memory::configure(nullptr); }
    void write(const std::vector<uint8_t>& bytes, const char* name = "LIB.QRX") {
        testsupport::writeFile(dir / name, std::string(bytes.begin(), bytes.end()));
    }
};

// Group numbers start at 1, and 0 means not found, also when the file does not exist. With MENU
// stored first and third, the answer must be 1; other case or a mere prefix must not match.
TEST_F(Library, GroupsAreFoundByExactNameFirstEntryFirst) {
    auto a = group("MENU", {indexedImage(8, 2, [](int x, int) { return x; })});
    auto b = group("ARTICLE", {indexedImage(3, 3, [](int, int) { return 9; })});
    auto c = group("MENU", {indexedImage(5, 1, [](int, int) { return 1; })});
    write(qrxpic::buildLibrary({a, b, c}));
    EXPECT_EQ(sc::findGroup("LIB.QRX", "MENU"), 1);
    EXPECT_EQ(sc::findGroup("LIB.QRX", "ARTICLE"), 2);
    EXPECT_EQ(sc::findGroup("LIB.QRX", "menu"), 0);
    EXPECT_EQ(sc::findGroup("LIB.QRX", "MEN"), 0);
    EXPECT_EQ(sc::findGroup("NONE.QRX", "MENU"), 0);
}

TEST_F(Library, LoadingAGroupGivesItsImagesPaletteAndBlock) {
    auto plain = indexedImage(21, 4, [](int x, int y) { return (x + y) & 15; });
    auto sprite = indexedImage(9, 3, [](int x, int y) { return (x + y) % 2 ? -1 : 12; });
    auto g = group("PICS", {plain, sprite});
    auto empty = group("NOTHING", {});
    auto lib = qrxpic::buildLibrary({empty, g});
    write(lib);
    // An empty group's header is 20 bytes: the next group follows at once.
    auto longAt = [&](size_t at) { return uint32_t(lib[at] | lib[at + 1] << 8 | lib[at + 2] << 16 | lib[at + 3] << 24); };
    // After a 2-byte start come 32-byte directory entries with the group's offset at byte 24. The
    // offsets compared are therefore at 58 for the second entry and 26 for the first.
    EXPECT_EQ(longAt(2 + 32 + 24), longAt(2 + 24) + 20);

    sc::PictureGroup pg;
    // Group 1 exists but is empty, so it returns 0 with a reason of its own. Numbers 0 and 3 fall
    // on either side of the two valid ones.
    EXPECT_EQ(sc::loadGroup("LIB.QRX", 1, pg), 0);
    EXPECT_EQ(pg.failure, sc::GROUP_NO_IMAGES);
    EXPECT_EQ(sc::loadGroup("LIB.QRX", 0, pg), 0);
    EXPECT_EQ(sc::loadGroup("LIB.QRX", 3, pg), 0);
    ASSERT_EQ(sc::loadGroup("LIB.QRX", 2, pg), 2);
    EXPECT_EQ(pg.unpackedSize, g.images[0].size() + g.images[1].size());
    EXPECT_EQ(std::vector<uint8_t>(pg.palette, pg.palette + 8), std::vector<uint8_t>(g.palette, g.palette + 8));
    EXPECT_EQ(pg.unpackResult, sc::LZW_DONE);
    uint8_t* first = sc::groupImage(pg, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(first, first + g.images[0].size()), g.images[0]);
    // The second picture has transparent pixels, so it is fetched through the masked accessor; the
    // stored bytes must still equal what the packer made.
    uint8_t* second = sc::groupMaskedImage(pg, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(second, second + g.images[1].size()), g.images[1]);
    EXPECT_EQ(sc::groupImage(pg, 3), nullptr);
    uint32_t before = pc::memory::memAvail();
    sc::freeGroup(pg);
    EXPECT_GT(pc::memory::memAvail(), before);
    EXPECT_EQ(pg.data, nullptr);
    EXPECT_EQ(pg.imageCount, 0);
}

// A 640 x 350 picture takes 80 bytes a row in 4 planes plus a 4-byte header: 80 * 350 * 4 + 4 =
// 112004. The budgets sit around that size, so the load fails at different allocations.
TEST_F(Library, TooLittleMemoryGivesAnEmptyGroup) {
    auto screenImage = indexedImage(640, 350, [](int x, int y) { return (x / 16 + y / 10) & 15; });
    write(qrxpic::buildLibrary({group("TITLE", {screenImage})}));
    sc::PictureGroup pg;
    struct Case { uint32_t budget; uint16_t want; } cases[] = {
        {112004 + 40000, 1},          // the block and the work area
        {112004 + 20000, 0},          // the block but not the work area
        {100000, 0},                  // not even the block
    };
    for (const Case& c : cases) {
        pc::memory::configure(std::to_string(c.budget).c_str());
        EXPECT_EQ(sc::loadGroup("LIB.QRX", 1, pg), c.want) << c.budget;
        if (!c.want) {
            EXPECT_EQ(pg.failure, sc::GROUP_NO_MEMORY);
        }
        // Freeing must also work after a failed load, since the same pg goes on to the next case.
        sc::freeGroup(pg);
        // Nothing is left allocated either way.
        EXPECT_EQ(pc::memory::memAvail(), c.budget) << c.budget;
    }
}

TEST_F(Library, DamagedLibrariesGiveEmptyGroups) {
    auto g = group("PICS", {indexedImage(30, 10, [](int x, int y) { return (x * y) & 15; }),
                            indexedImage(7, 7, [](int, int) { return 3; })});
    const std::vector<uint8_t> lib = qrxpic::buildLibrary({g});
    // The library holds one group, so its header follows the 2-byte start and a single 32-byte
    // entry, at byte 34.
    const size_t groupAt = 2 + 32;
    auto putLong = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
    };
    // Each entry spoils one thing in a good library and names the failure expected for it. The
    // loader has to tell a bad directory, offset, header and stream apart, so the order of its
    // checks matters here.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        sc::GroupFailure want;
    } cases[] = {
        {"a directory longer than the file", [](auto& v) { v[0] = 200; }, sc::GROUP_BAD_DIRECTORY},
        {"a group offset past the end", [&](auto& v) { putLong(v, 2 + 24, uint32_t(v.size() + 5)); }, sc::GROUP_BAD_OFFSET},
        {"a negative group offset", [&](auto& v) { putLong(v, 2 + 24, 0xFFFFFFF0u); }, sc::GROUP_BAD_OFFSET},
        {"W the file cannot hold", [&](auto& v) { v[groupAt] = 0xFF; v[groupAt + 1] = 0x7F; }, sc::GROUP_BAD_HEADER},
        {"a negative unpacked size", [&](auto& v) { putLong(v, groupAt + 2, 0x80000000u); }, sc::GROUP_BAD_HEADER},
        {"an unpacked size the packed data cannot give", [&](auto& v) { putLong(v, groupAt + 2, 400000000u); }, sc::GROUP_BAD_HEADER},
        {"an image offset past the data", [&](auto& v) { putLong(v, groupAt + 14 + 4, 100000u); }, sc::GROUP_BAD_HEADER},
        {"an image that overruns the data", [&](auto& v) { putLong(v, groupAt + 14 + 4, uint32_t(g.images[0].size() + g.images[1].size() - 4)); }, sc::GROUP_BAD_HEADER},
        {"packed data cut short", [&](auto& v) { v.resize(v.size() - 20); }, sc::GROUP_BAD_STREAM},
        {"packed data overwritten", [&](auto& v) { for (size_t i = groupAt + 28 + 2; i < v.size(); i += 3) v[i] ^= 0x5A; }, sc::GROUP_BAD_STREAM},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = lib;
        c.damage(bad);
        write(bad);
        sc::PictureGroup pg;
        EXPECT_EQ(sc::loadGroup("LIB.QRX", 1, pg), 0) << c.what;
        EXPECT_EQ(pg.failure, c.want) << c.what << ": " << sc::groupFailureText(pg.failure);
        // Checked before freeGroup, so the loader itself must have let go of the block when it
        // failed.
        EXPECT_EQ(pg.data, nullptr) << c.what;
        sc::freeGroup(pg);
        // 560000 is what memAvail gives under the default budget with nothing allocated; a smaller
        // number means a failed load leaked.
        EXPECT_EQ(pc::memory::memAvail(), 560000u) << c.what;
    }
}

// Feeds 400 damaged libraries to both readers. Damage may by chance leave a group valid, so
// success is not judged; a stray access would show as a crash or in a sanitizer build.
TEST_F(Library, RandomDamageNeverReadsOutsideTheFile) {
    auto g = group("PICS", {indexedImage(40, 12, [](int x, int y) { return (x / 3 + y) & 15; }),
                            indexedImage(9, 5, [](int x, int) { return x % 2 ? -1 : 4; })});
    const std::vector<uint8_t> lib = qrxpic::buildLibrary({g, group("MORE", {}), g});
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 rng(17);
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> bad = lib;
        for (int k = 1 + rng() % 4; k > 0; --k) bad[rng() % bad.size()] = uint8_t(rng());
        // One round in five is also cut to a random shorter length, which can be 0: an empty file
        // has to be handled as well.
        if (round % 5 == 0) bad.resize(rng() % bad.size());
        // Through the tools' reader (the whole file in memory)...
        std::vector<qrxpic::ReadGroup> groups;
        std::string error;
        if (!qrxpic::readLibrary(bad, groups, error)) {
            EXPECT_FALSE(error.empty());
        }
        // Runs even when readLibrary failed, so groups it had gathered by then must be fit to use.
        for (const auto& rg : groups)
            for (size_t k = 0; k < rg.imageOffsets.size(); ++k) {
                uint32_t w, h;
                bool masked;
                std::vector<uint8_t> px;
                qrxpic::imagePixels(rg, k, w, h, px, masked);
            }
        // ...and through DOS, as the shell reads it.
        write(bad);
        sc::PictureGroup pg;
        for (uint16_t i = 1; i <= 3; ++i) {
            // A nonzero result is a promise: all the images counted must be reachable, however the
            // file was damaged.
            if (sc::loadGroup("LIB.QRX", i, pg)) {
                for (uint16_t k = 1; k <= pg.imageCount; ++k) EXPECT_NE(sc::groupImage(pg, k), nullptr);
            }
            sc::freeGroup(pg);
        }
        EXPECT_EQ(pc::memory::memAvail(), 560000u);
    }
}

}  // namespace
}  // namespace graphicstest
