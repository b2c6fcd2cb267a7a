/*
 * Builds picture libraries from PNG images and reads them back. When packing, groupFromPngs reads
 * the files, groupFromImages maps their pixels to the group's sixteen colours and encodes bit
 * planes, and buildLibrary lays out the directory and the packed groups. Going back, readLibrary
 * unpacks the groups and imagePixels turns one image into colour indices again. Both directions
 * share the index 16 for a transparent pixel and the same plane order, so a change to encodeImage
 * needs its counterpart in imagePixels.
 */
#include "library.h"

#include <algorithm>
#include <cstdio>

#include "lzw_pack.h"
#include "shell/screen/graphics.h"
#include "shell/screen/picture_library.h"

namespace qrxpic {

const uint8_t FIXED_COLOURS[8] = {0x14, 0x26, 0x36, 0x18, 0x03, 0x1B, 0x07, 0x3F};
const uint8_t DEFAULT_PALETTE[8] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};

namespace {

// One past the highest colour index, so it cannot be mistaken for a colour that fits in four
// planes.
constexpr uint8_t TRANSPARENT = 16;
// How far a channel may lie from one of the EGA's four levels.
constexpr int LEVEL_TOLERANCE = 24;

// Low byte first: 1234h is stored as 34h 12h.
void putWord(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void putLong(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
// Overwrites four bytes that must already exist; buildLibrary uses it to fill in an offset it
// could not know earlier.
void setLong(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

std::string hex2(unsigned v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02Xh", v & 0xFF);
    return b;
}
std::string rgbText(const uint8_t* c) {
    char b[16];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", c[0], c[1], c[2]);
    return b;
}
std::string at(const std::string& file, uint32_t x, uint32_t y) {
    return file + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Colour indices (16 = transparent) to a PlanarImage or, with any
// transparent pixel, a masked image.
std::vector<uint8_t> encodeImage(uint32_t w, uint32_t h, const std::vector<uint8_t>& px) {
    // A single transparent pixel makes the whole image masked, at the cost of a fifth plane.
    bool masked = std::find(px.begin(), px.end(), TRANSPARENT) != px.end();
    uint32_t r = qrx::screen::imageRowBytes(uint16_t(w));
    uint32_t plane = r * h;
    int planes = masked ? 5 : 4;
    // Four header bytes hold width and height, low byte first, and whole planes follow. Starting
    // from zero means that only set bits need writing. In a masked image the mask is plane 0,
    // colour bit 3 is plane 1 and colour bit 0 is plane 4; without a mask, bit 3 is plane 0 and
    // bit 0 is plane 3.
    std::vector<uint8_t> img(4 + plane * planes, 0);
    img[0] = uint8_t(w);
    img[1] = uint8_t(w >> 8);
    img[2] = uint8_t(h);
    img[3] = uint8_t(h >> 8);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t c = px[size_t(y) * w + x];
            // The leftmost pixel is the highest bit: x = 10 lands in byte 1 of its row with bit
            // 20h.
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            size_t byte = size_t(y) * r + x / 8;
            if (masked && c == TRANSPARENT) {
                // A transparent pixel sets its mask bit and leaves the colour planes 0; an opaque
                // one leaves the mask bit 0.
                img[4 + byte] |= bit;
                continue;
            }
            // Stored planes run 3, 2, 1, 0 after the mask (if any).
            for (int p = 0; p < 4; ++p)
                if (c & (1 << p)) img[4 + plane * size_t(planes - 1 - p) + byte] |= bit;
        }
    return img;
}

// Hands out the group's eight free colours while its images are converted. A slot marked in used
// belongs to a colour that pixels may already refer to, so its code must not change afterwards.
struct PaletteBuilder {
    uint8_t codes[8];
    bool used[8] = {};
    bool fixedByFile = false;   // an indexed PNG gave all eight
    PaletteBuilder() { std::copy(DEFAULT_PALETTE, DEFAULT_PALETTE + 8, codes); }

    // The colour index of a code, taking a free slot when there is one.
    int indexOf(uint8_t code) {
        for (int i = 0; i < 8; ++i)
            if (used[i] && codes[i] == code) return i;
        // The fixed colours are searched before a slot is taken, so a colour found among 8 to 15
        // does not use up one of the eight.
        for (int i = 0; i < 8; ++i)
            if (FIXED_COLOURS[i] == code) return 8 + i;
        if (fixedByFile) {
            for (int i = 0; i < 8; ++i)
                if (codes[i] == code) return i;
            return -1;
        }
        // The lowest unused slot is taken, replacing its default code.
        for (int i = 0; i < 8; ++i)
            if (!used[i]) {
                used[i] = true;
                codes[i] = code;
                return i;
            }
        return -1;
    }
};

}  // namespace

// Each channel has two bits, a high one worth AAh and a low one worth 55h. Code 0Ch has red's high
// bit and blue's low bit, giving AAh, 00h, 55h.
void codeToRgb(uint8_t code, uint8_t rgb[3]) {
    auto channel = [](bool hi, bool lo) { return uint8_t((hi ? 0xAA : 0) + (lo ? 0x55 : 0)); };
    rgb[0] = channel(code & 0x04, code & 0x20);
    rgb[1] = channel(code & 0x02, code & 0x10);
    rgb[2] = channel(code & 0x01, code & 0x08);
}

// On false, code may hold the bits of the channels already matched, so it must not be used.
bool rgbToCode(const uint8_t rgb[3], uint8_t& code) {
    static const uint8_t HI[3] = {0x04, 0x02, 0x01}, LO[3] = {0x20, 0x10, 0x08};
    code = 0;
    for (int c = 0; c < 3; ++c) {
        // Adding half a step rounds to the nearest level: B0h gives level 2 and is 6 away from
        // AAh, which is accepted. 80h also gives level 2 but is 42 away, beyond the tolerance, and
        // is refused.
        int level = (rgb[c] + 0x2A) / 0x55;   // nearest of 00h 55h AAh FFh
        if (std::abs(int(rgb[c]) - level * 0x55) > LEVEL_TOLERANCE) return false;
        if (level & 2) code |= HI[c];
        if (level & 1) code |= LO[c];
    }
    return true;
}

// Needs a label for every image, since labels[n] is read without a test. The palette is settled
// first and the pixels converted after it; on failure out may already hold some images, but not
// the palette.
bool groupFromImages(const std::string& name, const std::vector<PngImage>& pngs,
                     const std::vector<std::string>& labels, Group& out, std::string& error) {
    out = Group{};
    out.name = name;
    // The length byte and 23 characters fill bytes 0 to 23 of a directory entry, right up to the
    // offset at byte 24.
    if (name.empty() || name.size() > qrx::screen::GROUP_NAME_MAX) {
        error = "group name \"" + name + "\" must have 1 to 23 characters";
        return false;
    }
    if (pngs.size() > qrx::screen::MAX_GROUP_IMAGES) {
        error = "group " + name + " has more than " + std::to_string(qrx::screen::MAX_GROUP_IMAGES) +
                " images";
        return false;
    }
    PaletteBuilder pal;
    // The first indexed file gives the group's colours 0-7.
    for (const PngImage& png : pngs) {
        if (!png.indexed) continue;
        // A short palette ends the loop early. An entry that is missing or is no EGA colour leaves
        // the default code in place, and an EGA mismatch becomes an error only if an opaque pixel
        // uses it.
        for (size_t i = 0; i < 8 && 3 * i + 2 < png.paletteRgb.size(); ++i) {
            uint8_t code;
            if (rgbToCode(&png.paletteRgb[3 * i], code)) pal.codes[i] = code;
        }
        // With every slot taken, RGB images in the same group can only match these colours and
        // cannot add new ones.
        std::fill(pal.used, pal.used + 8, true);
        pal.fixedByFile = true;
        break;
    }
    if (!pal.fixedByFile) {
        // Black is colour 0, the colour every cleared screen shows.
        pal.codes[0] = 0x00;
        // Claiming the slot keeps indexOf from giving index 0 to another colour.
        pal.used[0] = true;
    }
    // RGB colours take their slots in the order they first appear, image by image and row by row,
    // so reordering the images can change the palette.
    for (size_t n = 0; n < pngs.size(); ++n) {
        const PngImage& png = pngs[n];
        const std::string& file = labels[n];
        std::vector<uint8_t> px(size_t(png.width) * png.height);
        for (uint32_t y = 0; y < png.height; ++y)
            for (uint32_t x = 0; x < png.width; ++x) {
                size_t i = size_t(y) * png.width + x;
                if (png.indexed) {
                    uint8_t k = png.index[i];
                    // The alpha list may be shorter than the palette; indices past its end are
                    // opaque. This test comes before the range test, so a transparent index above
                    // 15 is accepted.
                    bool clear = k < png.paletteAlpha.size() && png.paletteAlpha[k] < 128;
                    if (clear) {
                        px[i] = TRANSPARENT;
                    } else if (k < 16) {
                        // The index stands, so the file must show the colour
                        // the index gives in the shell.
                        uint8_t want = k < 8 ? pal.codes[k] : FIXED_COLOURS[k - 8];
                        uint8_t code = 0;
                        // An index past the end of the file's palette has no colour to compare and
                        // is taken as it stands. Otherwise a second indexed file whose entry 3
                        // differs from the first one's fails at its first opaque pixel of index 3.
                        if (3u * k + 2 < png.paletteRgb.size() &&
                            (!rgbToCode(&png.paletteRgb[3u * k], code) || code != want)) {
                            uint8_t rgb[3];
                            codeToRgb(want, rgb);
                            error = at(file, x, y) + ": index " + std::to_string(k) + " is colour " +
                                    rgbText(&png.paletteRgb[3u * k]) + " in the file, but colour " +
                                    std::to_string(k) + " of the group " + name + " is " + rgbText(rgb) +
                                    " (EGA " + hex2(want) + ")";
                            return false;
                        }
                        px[i] = k;
                    } else {
                        error = at(file, x, y) + ": palette index " + std::to_string(k) +
                                " is not one of the colours 0 to 15";
                        return false;
                    }
                    continue;
                }
                const uint8_t* c = &png.rgba[4 * i];
                if (c[3] < 128) {
                    px[i] = TRANSPARENT;
                    continue;
                }
                uint8_t code;
                // Both a colour off the EGA levels and a full palette end as -1; the message calls
                // rgbToCode again to tell them apart.
                int k = rgbToCode(c, code) ? pal.indexOf(code) : -1;
                if (k < 0) {
                    error = at(file, x, y) + ": colour " + rgbText(c) +
                            (rgbToCode(c, code) ? " (EGA " + hex2(code) + ")" : " (no EGA colour)") +
                            " is not one the group " + name + " can give";
                    return false;
                }
                px[i] = uint8_t(k);
            }
        out.images.push_back(encodeImage(png.width, png.height, px));
    }
    // Copied last, because RGB pixels may have added codes up to the final image.
    std::copy(pal.codes, pal.codes + 8, out.palette);
    return true;
}

// All files are read before any is converted, since an indexed file late in the list still sets
// the palette for RGB files before it.
bool groupFromPngs(const std::string& name, const std::vector<std::string>& files, Group& out,
                   std::string& error) {
    std::vector<PngImage> pngs(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        if (!readPng(files[i], pngs[i], error)) return false;
    return groupFromImages(name, pngs, files, out, error);
}

// The layout is a group count, one directory entry per group, then the group blocks. The count is
// stored in 16 bits, so the caller must keep it within 65535.
std::vector<uint8_t> buildLibrary(const std::vector<Group>& groups) {
    std::vector<uint8_t> file;
    putWord(file, uint16_t(groups.size()));
    for (const Group& g : groups) {
        size_t start = file.size();
        // Entries are zero-filled here; the offsets follow once each block's place is known.
        file.resize(start + qrx::screen::DIRECTORY_ENTRY_BYTES, 0);
        file[start] = uint8_t(g.name.size());
        std::copy(g.name.begin(), g.name.end(), file.begin() + long(start) + 1);
    }
    for (size_t n = 0; n < groups.size(); ++n) {
        const Group& g = groups[n];
        // The block starts at the present end of the file. For the second group the offset field
        // is at 2 + 32 + 24 = 58.
        setLong(file, 2 + 32 * n + 24, uint32_t(file.size()));
        std::vector<uint8_t> data;
        std::vector<uint32_t> offsets;
        for (const auto& img : g.images) {
            // Offsets count from the start of the unpacked data, not from the file or the packed
            // stream.
            offsets.push_back(uint32_t(data.size()));
            data.insert(data.end(), img.begin(), img.end());
        }
        // The bytes before the packed data are 20 plus 4 per image, so 28 for a group of two.
        putWord(file, uint16_t(g.images.size()));
        putLong(file, uint32_t(data.size()));
        file.insert(file.end(), g.palette, g.palette + 8);
        for (uint32_t o : offsets) putLong(file, o);
        file.insert(file.end(), 6, 0);
        if (!g.images.empty()) {
            std::vector<uint8_t> packed = packLzw(data);
            file.insert(file.end(), packed.begin(), packed.end());
        }
    }
    return file;
}

bool readLibrary(const std::vector<uint8_t>& file, std::vector<ReadGroup>& groups,
                 std::string& error) {
    using namespace qrx::screen;
    groups.clear();
    MemorySource mem{file.data(), file.size()};
    ByteSource source = memorySource(mem);
    // The reader takes a 32-bit size, so a larger file is cut to the highest value instead of
    // wrapping to a small one.
    uint32_t size = file.size() > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(file.size());
    if (file.size() < 2) {
        error = "not a picture library: shorter than its group count";
        return false;
    }
    uint16_t count = uint16_t(file[0] | file[1] << 8);
    std::vector<LibraryEntry> entries(count);
    if (!readLibraryDirectory(source, size, count, entries.data(), count)) {
        error = "damaged library: a directory of " + std::to_string(count) +
                " groups is longer than the file";
        return false;
    }
    PictureGroup* pg = new PictureGroup;
    bool ok = true;
    // Stops at the first damaged group; those read before it stay in groups even though the result
    // is false.
    for (uint16_t i = 0; i < count && ok; ++i) {
        ReadGroup g;
        g.name = std::string(entries[i].name.view());
        g.offset = entries[i].offset;
        loadGroupFrom(source, size, g.offset, *pg);
        std::copy(pg->palette, pg->palette + 8, g.palette);
        // A group without images is not damage: it comes back with an image count and check value
        // of 0.
        if (pg->failure != GROUP_LOADED && pg->failure != GROUP_NO_IMAGES) {
            error = "damaged library: group " + std::to_string(i + 1) + " (" + g.name +
                    "): " + groupFailureText(pg->failure);
            ok = false;
        } else if (pg->failure == GROUP_LOADED && pg->unpackResult != LZW_DONE) {
            error = "damaged library: group " + std::to_string(i + 1) + " (" + g.name +
                    "): the packed data ends early";
            ok = false;
        } else {
            g.imageCount = pg->imageCount;
            g.unpackedSize = pg->unpackedSize;
            // The bytes are copied because the same PictureGroup is freed and loaded again for the
            // next group.
            if (pg->data) g.data.assign(pg->data, pg->data + pg->unpackedSize);
            g.imageOffsets.assign(pg->imageOffset, pg->imageOffset + pg->imageCount);
            g.crc = pg->failure == GROUP_LOADED ? pg->lzw.check : 0;
            groups.push_back(std::move(g));
        }
        // Runs after a failure too, which is why the branches above clear ok rather than return.
        freeGroup(*pg);
    }
    delete pg;
    return ok;
}

bool imagePixels(const ReadGroup& g, size_t k, uint32_t& width, uint32_t& height,
                 std::vector<uint8_t>& pixels, bool& masked) {
    using namespace qrx::screen;
    if (k >= g.imageOffsets.size()) return false;
    uint32_t start = g.imageOffsets[k];
    // The sum is made in 64 bits, so an offset near the 32-bit limit cannot wrap round and pass.
    if (uint64_t(start) + 4 > g.data.size()) return false;
    // The image runs up to the next image that starts after it, or the end.
    uint64_t end = g.data.size();
    for (uint32_t o : g.imageOffsets)
        if (o > start && o < end) end = o;
    const uint8_t* img = g.data.data() + start;
    width = imageWidth(img);
    height = imageHeight(img);
    uint64_t room = end - start;
    // Nothing in the image says whether it has a mask, so its room decides. At one byte a row, an
    // 8 by 8 image takes 4 + 32 = 36 bytes plain and 4 + 40 = 44 masked. An image of no size needs
    // the same room either way and counts as plain.
    masked = room >= maskedImageBytes(uint16_t(width), uint16_t(height)) && width && height;
    if (room < planarImageBytes(uint16_t(width), uint16_t(height))) return false;
    // No picture of the shell comes near this; a damaged header might.
    if (uint64_t(width) * height > (64u << 20)) return false;
    uint32_t r = imageRowBytes(uint16_t(width));
    // With a width or height of 0 this is empty and the result is still true; callers must look at
    // the size.
    pixels.assign(size_t(width) * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            size_t byte = size_t(y) * r + x / 8;
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            if (masked && (maskedMask(img)[byte] & bit)) {
                pixels[size_t(y) * width + x] = TRANSPARENT;
                continue;
            }
            uint8_t c = 0;
            for (int p = 0; p < 4; ++p)
                if ((masked ? maskedPlane(img, p) : imagePlane(img, p))[byte] & bit) c |= uint8_t(1 << p);
            pixels[size_t(y) * width + x] = c;
        }
    return true;
}

}  // namespace qrxpic
