// Picture libraries as the tools see them: groups of images built from PNG
// files, written as a .QRX file, and read back (through the shell's own
// reader) to list them or unpack them to PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "png_file.h"

namespace qrxpic {

// The fixed colours 8-15 of every picture palette (EGA palette codes).
extern const uint8_t FIXED_COLOURS[8];
// The palette a group gets where its pictures leave slots free.
extern const uint8_t DEFAULT_PALETTE[8];
// A 6-bit EGA palette code as RGB bytes, and back (false for a colour that
// is not close to one of the 64).
void codeToRgb(uint8_t code, uint8_t rgb[3]);
bool rgbToCode(const uint8_t rgb[3], uint8_t& code);

struct Group {
    std::string name;
    uint8_t palette[8] = {};
    // Each image a PlanarImage or a masked image, in order.
    std::vector<std::vector<uint8_t>> images;
};

// Turns the PNG files of one group into its images and palette. An indexed
// PNG's indices 0-15 are taken as they stand (the first indexed file gives
// the palette of colours 0-7); an RGB one is matched to the group's colours,
// new ones taking free slots (black is always colour 0). Transparent pixels
// make a masked image. False with a message naming the file, the pixel and
// the colour when an image needs a colour the group cannot give.
bool groupFromPngs(const std::string& name, const std::vector<std::string>& files, Group& out,
                   std::string& error);
// The same for images already read (the file names only label messages).
bool groupFromImages(const std::string& name, const std::vector<PngImage>& pngs,
                     const std::vector<std::string>& labels, Group& out, std::string& error);

// The bytes of a .QRX library of the groups, in order.
std::vector<uint8_t> buildLibrary(const std::vector<Group>& groups);

// A group as read back from a library.
struct ReadGroup {
    std::string name;
    int32_t offset = 0;
    uint16_t imageCount = 0;
    uint32_t unpackedSize = 0;
    uint8_t palette[8] = {};
    uint16_t crc = 0;
    std::vector<uint32_t> imageOffsets;
    std::vector<uint8_t> data;   // the unpacked bytes
};
// Reads every group of a library with the shell's reading rules. False
// with a message when the library is damaged.
bool readLibrary(const std::vector<uint8_t>& file, std::vector<ReadGroup>& groups,
                 std::string& error);

// Image k (0-based) of a read group as palette indices (16 = transparent)
// and its size; the kind (plain or masked) is told by the room the image
// takes in the group's data. False when it does not fit.
bool imagePixels(const ReadGroup& g, size_t k, uint32_t& width, uint32_t& height,
                 std::vector<uint8_t>& pixels, bool& masked);

}  // namespace qrxpic
