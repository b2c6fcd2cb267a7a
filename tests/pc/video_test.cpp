#include "pc/video.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/bios.h"
#include "pc/machine.h"
#include "pc/pc.h"

using namespace pc;

namespace {

struct Planar : ::testing::Test {
    void SetUp() override {
        bootHeadless(MachineKind::Vga);
        bios::setVideoMode(0x10);
        ASSERT_EQ(bios::videoMode(), 0x10);
    }
    Machine& m = machine();
    uint8_t planes(uint16_t off) {  // the 4 plane bits of bit 7 as a colour index
        uint8_t c = 0;
        for (int p = 0; p < 4; ++p) c |= uint8_t(((m.planes[p][off] >> 7) & 1) << p);
        return c;
    }
};

}  // namespace

TEST_F(Planar, WriteModesUnderMasks) {
    struct Case {
        const char* what;
        uint8_t before[4];      // plane bytes at the offset
        uint8_t mapMask, enableSetReset, setReset, rotate, mode, bitMask, value;
        uint8_t after[4];
    };
    const Case cases[] = {
        {"mode 0 plain", {0, 0, 0, 0}, 0x0F, 0, 0, 0x00, 0, 0xFF, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
        {"mode 0 map mask", {0, 0, 0, 0}, 0x05, 0, 0, 0x00, 0, 0xFF, 0xA5, {0xA5, 0, 0xA5, 0}},
        {"mode 0 bit mask keeps latch", {0xFF, 0, 0xFF, 0}, 0x0F, 0, 0, 0x00, 0, 0x0F, 0x00, {0xF0, 0, 0xF0, 0}},
        {"mode 0 set/reset", {0, 0xFF, 0, 0}, 0x0F, 0x0F, 0x09, 0x00, 0, 0xF0, 0x00, {0xF0, 0x0F, 0, 0xF0}},
        {"mode 0 partial set/reset", {0, 0, 0, 0}, 0x0F, 0x01, 0x00, 0x00, 0, 0xFF, 0x3C, {0x00, 0x3C, 0x3C, 0x3C}},
        {"mode 0 rotate", {0, 0, 0, 0}, 0x01, 0, 0, 0x04, 0, 0xFF, 0x0F, {0xF0, 0, 0, 0}},
        {"mode 0 AND", {0xFF, 0xFF, 0, 0}, 0x0F, 0, 0, 0x08, 0, 0xFF, 0x3C, {0x3C, 0x3C, 0, 0}},
        {"mode 0 OR", {0x01, 0, 0, 0}, 0x0F, 0, 0, 0x10, 0, 0xFF, 0x80, {0x81, 0x80, 0x80, 0x80}},
        {"mode 0 XOR", {0xFF, 0, 0, 0}, 0x0F, 0, 0, 0x18, 0, 0xFF, 0x0F, {0xF0, 0x0F, 0x0F, 0x0F}},
        {"mode 2 colour under mask", {0xFF, 0xFF, 0xFF, 0xFF}, 0x0F, 0, 0, 0x00, 2, 0x18, 0x05, {0xFF, 0xE7, 0xFF, 0xE7}},
        {"mode 2 XOR", {0x0F, 0, 0, 0}, 0x0F, 0, 0, 0x18, 2, 0xFF, 0x01, {0xF0, 0, 0, 0}},
        {"mode 2 colour is not rotated", {0, 0, 0, 0}, 0x0F, 0, 0, 0x01, 2, 0xFF, 0x01, {0xFF, 0, 0, 0}},
        {"mode 3 value masks set/reset", {0, 0, 0, 0}, 0x0F, 0, 0x03, 0x00, 3, 0xF0, 0xFF, {0xF0, 0xF0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (int p = 0; p < 4; ++p) m.planes[p][100] = c.before[p];
        video::outSequencer(2, c.mapMask);
        video::outGraphics(1, c.enableSetReset);
        video::outGraphics(0, c.setReset);
        video::outGraphics(3, c.rotate);
        video::outGraphics(5, c.mode);
        video::outGraphics(8, c.bitMask);
        video::planarRead(100);  // load the latches, as a drawing loop does
        video::planarWrite(100, c.value);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(m.planes[p][100], c.after[p]) << c.what << ", plane " << p;
    }
}

TEST_F(Planar, ReadModes) {
    m.planes[0][7] = 0xF0;
    m.planes[1][7] = 0xCC;
    m.planes[2][7] = 0xAA;
    m.planes[3][7] = 0x00;
    video::outGraphics(4, 2);
    EXPECT_EQ(video::planarRead(7), 0xAA);
    // Read mode 1: bits whose colour is 3 (planes 0 and 1 set, 2 and 3 clear).
    video::outGraphics(5, 0x08);
    video::outGraphics(2, 0x03);
    video::outGraphics(7, 0x0F);
    EXPECT_EQ(video::planarRead(7), 0x40);
    // Planes left out of the comparison: colour 3 or 7 both match.
    video::outGraphics(7, 0x03);
    EXPECT_EQ(video::planarRead(7), 0xC0);
}

TEST_F(Planar, LatchCopyMovesAllFourPlanesAndRestoresTheWriteMode) {
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 80; ++i) m.planes[p][i] = uint8_t(p * 50 + i);
    video::outSequencer(2, 0x0F);
    video::outGraphics(5, 2);
    video::planarCopy(0x8000, 0, 80);
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 80; ++i) ASSERT_EQ(m.planes[p][0x8000 + i], uint8_t(p * 50 + i)) << p << " " << i;
    EXPECT_EQ(m.video.gcMode & 3, 2);
    // The map mask still applies to the copy.
    video::outSequencer(2, 0x01);
    video::planarCopy(0x9000, 0, 1);
    EXPECT_EQ(m.planes[0][0x9000], 0);
    EXPECT_EQ(m.planes[1][0x9000], 0);
    video::outSequencer(2, 0x0F);
    m.planes[0][0] = 9;
    video::planarCopy(0x9000, 0, 1);
    EXPECT_EQ(m.planes[0][0x9000], 9);
}

// The copy as the latches make it, one byte after the other: where it
// runs into bytes it has yet to read it repeats them, and addresses wrap
// at the end of the planes (at 32 KB on a 64 KB card).
TEST_F(Planar, LatchCopyIsByteAfterByteWhereItOverlapsOrWraps) {
    struct Case { const char* what; MachineKind kind; uint16_t to, from, count; uint8_t mapMask; } cases[] = {
        {"apart", MachineKind::Vga, 0x8000, 0x0000, 28000, 0x0F},
        {"down into itself", MachineKind::Vga, 0x0100, 0x0150, 400, 0x0F},
        {"up into itself: repeats", MachineKind::Vga, 0x0150, 0x0100, 400, 0x0F},
        {"onto itself", MachineKind::Vga, 0x0200, 0x0200, 50, 0x0F},
        {"source wraps", MachineKind::Vga, 0x1000, 0xFF00, 0x200, 0x0F},
        {"target wraps", MachineKind::Vga, 0xFFF0, 0x2000, 0x40, 0x0F},
        {"two planes", MachineKind::Vga, 0x4000, 0x0000, 1000, 0x05},
        {"64 KB card wraps at 32 KB", MachineKind::Ega64, 0x7F00, 0x1000, 0x200, 0x0F},
    };
    for (const Case& c : cases) {
        bootHeadless(c.kind);
        bios::setVideoMode(0x10);
        Machine& mm = machine();
        uint16_t mask = c.kind == MachineKind::Ega64 ? 0x7FFF : 0xFFFF;
        for (int p = 0; p < 4; ++p)
            for (size_t i = 0; i < sizeof mm.planes[p]; ++i) mm.planes[p][i] = uint8_t(i * 7 + i / 251 + p * 61);
        std::vector<std::vector<uint8_t>> want(4);
        for (int p = 0; p < 4; ++p) {
            want[p].assign(mm.planes[p], mm.planes[p] + sizeof mm.planes[p]);
            if (!(c.mapMask & (1 << p))) continue;
            for (uint16_t i = 0; i < c.count; ++i)
                want[p][uint16_t(c.to + i) & mask] = want[p][uint16_t(c.from + i) & mask];
        }
        video::outSequencer(2, c.mapMask);
        video::planarCopy(c.to, c.from, c.count);
        for (int p = 0; p < 4; ++p) {
            EXPECT_TRUE(std::equal(want[p].begin(), want[p].end(), mm.planes[p])) << c.what << ", plane " << p;
            EXPECT_EQ(mm.video.latch[p], want[p][uint16_t(c.from + c.count - 1) & mask]) << c.what << ", latch " << p;
        }
    }
}

TEST_F(Planar, RenderShowsThePageAtTheDisplayStart) {
    int w, h;
    ASSERT_TRUE(video::graphicsSize(0x10, w, h));
    ASSERT_EQ(w * h, 640 * 350);
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    // Back page: first pixel colour 9 (planes 0 and 3); front page blank.
    m.planes[0][0x8000] = 0x80;
    m.planes[3][0x8000] = 0x80;
    m.planes[2][0x8000 + 80 * 349 + 79] = 0x01;  // last pixel of the page: colour 4
    ASSERT_TRUE(video::renderGraphics(m, px.data()));
    EXPECT_EQ(px[0], 0xFF000000u);
    video::setDisplayStart(0x8000);
    ASSERT_TRUE(video::renderGraphics(m, px.data()));
    EXPECT_EQ(px[0], 0xFF5555FFu);               // palette 9 = 39h
    EXPECT_EQ(px[1], 0xFF000000u);
    EXPECT_EQ(px[size_t(w) * h - 1], 0xFFAA0000u);
    // A palette register change shows at once.
    uint8_t regs[17] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0};
    bios::setAllPalette(regs);
    ASSERT_TRUE(video::renderGraphics(m, px.data()));
    EXPECT_EQ(px[0], 0xFFFFFFFFu);
}

TEST(Video, SmallEgaHasOnePage) {
    bootHeadless(MachineKind::Ega64);
    bios::setVideoMode(0x10);
    ASSERT_EQ(bios::videoMode(), 0x10);
    video::outSequencer(2, 0x0F);
    video::outGraphics(5, 0);
    video::outGraphics(8, 0xFF);
    video::planarWrite(0x8005, 0x3C);
    EXPECT_EQ(machine().planes[0][0x0005], 0x3C);  // the back page is the front page
}

TEST(Video, PaletteCodesAndCgaColours) {
    struct { uint8_t code; uint32_t rgb; } codes[] = {
        {0x00, 0x000000}, {0x01, 0x0000AA}, {0x02, 0x00AA00}, {0x04, 0xAA0000}, {0x07, 0xAAAAAA},
        {0x08, 0x000055}, {0x10, 0x005500}, {0x20, 0x550000}, {0x14, 0xAA5500}, {0x38, 0x555555},
        {0x3F, 0xFFFFFF}, {0x3A, 0x55FF55}, {0x3D, 0xFF55FF},
    };
    for (auto& c : codes) EXPECT_EQ(video::paletteCodeToRgb(c.code), c.rgb) << std::hex << int(c.code);
    EXPECT_EQ(video::textColourRgb(6), 0xAA5500u);
    EXPECT_EQ(video::textColourRgb(14), 0xFFFF55u);
    // 200-line modes read bit 4 as intensity: 06h is brown, 16h yellow.
    EXPECT_EQ(video::colourOfCode(0x0D, 0x06), 0xAA5500u);
    EXPECT_EQ(video::colourOfCode(0x0D, 0x16), 0xFFFF55u);
    EXPECT_EQ(video::colourOfCode(0x10, 0x06), 0xAAAA00u);
}

TEST(Video, CgaMemoryInterleavesOddLines) {
    bootHeadless(MachineKind::Cga);
    bios::setVideoMode(4);
    ASSERT_EQ(bios::videoMode(), 4);
    uint8_t* mem = video::cgaMemory();
    mem[0] = 0xC0;           // line 0, pixel 0: colour 3
    mem[0x2000 + 1] = 0x10;  // line 1, pixel 5: colour 1
    mem[80] = 0x02;          // line 2, pixel 3: colour 2
    std::vector<uint32_t> px(320 * 200);
    ASSERT_TRUE(video::renderGraphics(machine(), px.data()));
    EXPECT_EQ(px[0], 0xFFFFFFFFu);             // palette 1 intense: white
    EXPECT_EQ(px[320 + 5], 0xFF55FFFFu);       // light cyan
    EXPECT_EQ(px[640 + 3], 0xFFFF55FFu);       // light magenta
    EXPECT_EQ(px[1], 0xFF000000u);
    bios::setCgaPalette(0);
    ASSERT_TRUE(video::renderGraphics(machine(), px.data()));
    EXPECT_EQ(px[0], 0xFFFFFF55u);             // yellow
}
