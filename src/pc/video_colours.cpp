// The PC's colours as RGB: palette register codes and the text colours.
// Kept apart from the rest of the video layer so the art tools that need
// them (gameart) link these alone, not the whole virtual PC.
#include "pc/video.h"

namespace pc::video {

uint32_t paletteCodeToRgb(uint8_t code) {
    auto channel = [](bool hi, bool lo) { return uint32_t((hi ? 0xAA : 0) + (lo ? 0x55 : 0)); };
    uint32_t r = channel(code & 0x04, code & 0x20);
    uint32_t g = channel(code & 0x02, code & 0x10);
    uint32_t b = channel(code & 0x01, code & 0x08);
    return r << 16 | g << 8 | b;
}

uint32_t textColourRgb(uint8_t index) {
    static constexpr uint32_t COLOURS[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return COLOURS[index & 15];
}

uint32_t colourOfCode(uint8_t mode, uint8_t code) {
    // 200-line modes drive a CGA-type monitor: bits 0-2 are RGB and bit 4
    // the intensity, so code 6 shows brown.
    bool lines200 = mode <= 6 || mode == 0x0D || mode == 0x0E;
    if (lines200) return textColourRgb(uint8_t((code & 7) | ((code & 0x10) ? 8 : 0)));
    return paletteCodeToRgb(code);
}

}  // namespace pc::video
