// PNG files of the picture tools, through libpng: any PNG in, 8-bit
// indexed PNG (with a transparent entry where needed) out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qrxpic {

struct PngImage {
    uint32_t width = 0, height = 0;
    bool indexed = false;
    // Indexed: one palette index a pixel, the palette (RGB) and the alpha
    // of each entry (255 where the file gives none).
    std::vector<uint8_t> index;
    std::vector<uint8_t> paletteRgb;
    std::vector<uint8_t> paletteAlpha;
    // Not indexed: 4 bytes a pixel, RGBA.
    std::vector<uint8_t> rgba;
};

// False with a message in `error` when the file cannot be read as a PNG.
bool readPng(const std::string& path, PngImage& out, std::string& error);
// Writes an 8-bit indexed PNG; alpha may be shorter than the palette
// (entries past it are opaque). False with a message on failure.
bool writeIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t>& index, const std::vector<uint8_t>& paletteRgb,
                     const std::vector<uint8_t>& alpha, std::string& error);

}  // namespace qrxpic
