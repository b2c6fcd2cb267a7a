// A fresh headless VGA in mode 10h for each graphics test, and the planar
// memory read back as one colour number a pixel.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine.h"
#include "pc/pc.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"

namespace graphicstest {

namespace sc = qrx::screen;

constexpr int W = 640, H = 350;

struct GraphicsTest : ::testing::Test {
    void SetUp() override {
        pc::bootHeadless(pc::MachineKind::Vga);
        sc::display = sc::DisplayState{};
        sc::registerFonts();
        sc::setVideoMode(0x10, 0xFF);
        sc::display.drawPage = 0;
        sc::resetGraphics();
    }
};

inline int pixel(int x, int y, uint16_t page = 0) {
    const pc::Machine& m = pc::machine();
    uint16_t at = uint16_t(page + y * 80 + x / 8);
    int c = 0;
    for (int p = 0; p < 4; ++p)
        if (m.planes[p][at] & (0x80 >> (x & 7))) c |= 1 << p;
    return c;
}

// The whole page, W * H colours.
inline std::vector<uint8_t> screen(uint16_t page = 0) {
    std::vector<uint8_t> s(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) s[size_t(y) * W + x] = uint8_t(pixel(x, y, page));
    return s;
}

// A background no operation leaves alone by chance: every pixel differs
// from its neighbours.
inline void paintBackground(uint16_t page = 0) {
    pc::Machine& m = pc::machine();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int c = (x + 3 * y + x / 8) & 15;
            uint16_t at = uint16_t(page + y * 80 + x / 8);
            for (int p = 0; p < 4; ++p) {
                uint8_t bit = uint8_t(0x80 >> (x & 7));
                if (c & (1 << p)) m.planes[p][at] |= bit;
                else m.planes[p][at] &= uint8_t(~bit);
            }
        }
}

// Images in the layout of the picture files.
inline std::vector<uint8_t> makeImage(int w, int h, const std::function<int(int, int)>& colour,
                                      bool masked = false) {
    int r = (w - 1) / 8 + 1;
    size_t plane = size_t(r) * h;
    int planes = masked ? 5 : 4;
    std::vector<uint8_t> img(4 + plane * planes, 0);
    img[0] = uint8_t(w);
    img[1] = uint8_t(w >> 8);
    img[2] = uint8_t(h);
    img[3] = uint8_t(h >> 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = colour(x, y);
            size_t byte = size_t(y) * r + x / 8;
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            if (c < 0) {   // transparent
                img[4 + byte] |= bit;
                continue;
            }
            for (int p = 0; p < 4; ++p)
                if (c & (1 << p)) img[4 + plane * size_t(planes - 1 - p) + byte] |= bit;
        }
    return img;
}

}  // namespace graphicstest
