// Reading the screen dumps of headless runs (RGB PNGs) in scenario tests.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Png {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    // 0xRRGGBB of a pixel.
    uint32_t at(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    bool operator==(const Png& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};

// False (out empty) when the file is missing or no PNG.
inline bool readPng(const std::string& path, Png& out) {
    out = Png{};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return true;
    out = Png{};
    return false;
}

}  // namespace testsupport
