// Picture files for the tests that put pictures on a disk: planar images
// of one colour and a library packed by the picture tool's packer (only for
// the test programs linked with it).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library.h"
#include "shell/screen/graphics.h"
#include "support/run.h"

namespace testsupport {

// A plain (or all-opaque masked) w x h image of one colour.
inline std::vector<uint8_t> solidImage(uint16_t w, uint16_t h, uint8_t colour, bool masked = false) {
    std::vector<uint8_t> img = {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    uint16_t row = qrx::screen::imageRowBytes(w);
    // Bits past the width stay 0 in the colour planes, and the mask is
    // transparent (1) there.
    uint8_t last = uint8_t(0xFF << ((8 - w % 8) % 8));
    if (masked)
        for (uint16_t y = 0; y < h; ++y)
            for (uint16_t b = 0; b < row; ++b) img.push_back(b + 1 == row ? uint8_t(~last) : 0x00);
    for (int p = 3; p >= 0; --p)
        for (uint16_t y = 0; y < h; ++y)
            for (uint16_t b = 0; b < row; ++b)
                img.push_back((colour >> p) & 1 ? (b + 1 == row ? last : 0xFF) : 0x00);
    return img;
}

// A group of a library: its name, images and palette.
struct LibraryGroup {
    std::string name;
    std::vector<std::vector<uint8_t>> images;
    uint8_t palette[8] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07};
};

// Packs the groups into a library file at path.
inline void writeLibraryFile(const std::string& path, const std::vector<LibraryGroup>& groups) {
    std::vector<qrxpic::Group> out;
    for (const LibraryGroup& g : groups) {
        qrxpic::Group q;
        q.name = g.name;
        std::memcpy(q.palette, g.palette, 8);
        q.images = g.images;
        out.push_back(q);
    }
    std::vector<uint8_t> bytes = qrxpic::buildLibrary(out);
    writeFile(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace testsupport
