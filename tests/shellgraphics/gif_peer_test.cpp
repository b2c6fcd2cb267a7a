// A peer for the decoder: GIF's raster data is the same LZW code with
// 8-bit literals (clear 256, end 257, codes from 9 bits, least significant
// bit first). Images encoded by Debian's giflib must unpack to their pixels.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <random>

#include "lzw_support.h"

namespace graphicstest {
namespace {

namespace sc = qrx::screen;

int collect(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), bytes, bytes + n);
    return n;
}

// A GIF of the pixels (w x h, one byte each, 256 colours).
std::vector<uint8_t> encodeGif(const std::vector<uint8_t>& pixels, int w, int h) {
    std::vector<uint8_t> file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, collect, &error);
    EXPECT_NE(gif, nullptr);
    if (!gif) return file;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = GifColorType{GifByteType(i), GifByteType(i), GifByteType(i)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EXPECT_EQ(EGifPutScreenDesc(gif, w, h, 8, 0, map), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr), GIF_OK);
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::copy(pixels.begin() + long(y) * w, pixels.begin() + long(y + 1) * w, row.begin());
        EXPECT_EQ(EGifPutLine(gif, row.data(), w), GIF_OK);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);
    return file;
}

// The code stream of the first image: its sub-blocks joined; the minimum
// code size byte must be 8 (literals of 8 bits).
std::vector<uint8_t> rasterStream(const std::vector<uint8_t>& gif) {
    std::vector<uint8_t> codes;
    size_t at = 13;
    if (gif.size() < 13) return codes;
    if (gif[10] & 0x80) at += 3u * (2u << (gif[10] & 7));
    while (at < gif.size()) {
        uint8_t kind = gif[at++];
        if (kind == 0x21) {   // an extension: label, then sub-blocks
            ++at;
            while (at < gif.size() && gif[at]) at += gif[at] + 1u;
            ++at;
        } else if (kind == 0x2C) {
            uint8_t flags = gif[at + 8];
            at += 9;
            if (flags & 0x80) at += 3u * (2u << (flags & 7));
            EXPECT_EQ(gif[at], 8);
            ++at;
            while (at < gif.size() && gif[at]) {
                codes.insert(codes.end(), gif.begin() + long(at) + 1, gif.begin() + long(at) + 1 + gif[at]);
                at += gif[at] + 1u;
            }
            return codes;
        } else {
            break;
        }
    }
    return codes;
}

TEST(GifPeer, GiflibStreamsUnpackToTheirPixels) {
    std::mt19937 rng(2024);
    struct Image { const char* what; int w, h; std::function<uint8_t(int, int)> px; } images[] = {
        {"flat", 64, 40, [](int, int) { return uint8_t(7); }},
        {"stripes", 320, 100, [](int x, int y) { return uint8_t((x / 5 + y / 3) % 16); }},
        {"gradient", 256, 60, [](int x, int y) { return uint8_t(x ^ y); }},
        {"noise", 200, 150, [&](int, int) { return uint8_t(rng()); }},
        {"a screen of blocks", 640, 350, [](int x, int y) { return uint8_t(((x / 40) * 7 + (y / 25) * 3) & 15); }},
        {"sparse noise", 300, 200, [&](int, int) { return uint8_t(rng() % 23 == 0 ? rng() : 0); }},
    };
    for (const Image& im : images) {
        std::vector<uint8_t> pixels(size_t(im.w) * im.h);
        for (int y = 0; y < im.h; ++y)
            for (int x = 0; x < im.w; ++x) pixels[size_t(y) * im.w + x] = im.px(x, y);
        std::vector<uint8_t> codes = rasterStream(encodeGif(pixels, im.w, im.h));
        ASSERT_FALSE(codes.empty()) << im.what;
        auto u = unpackBytes(codes, uint32_t(pixels.size()));
        EXPECT_EQ(u.status, sc::LZW_DONE) << im.what;
        EXPECT_EQ(u.result.count, pixels.size()) << im.what;
        EXPECT_TRUE(u.data == pixels) << im.what;
    }
}

}  // namespace
}  // namespace graphicstest
