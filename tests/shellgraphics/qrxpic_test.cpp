// The picture tool end to end: PNG -> .QRX -> PNG, its listing, and its
// refusals.
#include <gtest/gtest.h>
#include <png.h>

#include "library.h"
#include "png_file.h"
#include "support/run.h"

namespace graphicstest {
namespace {

using testsupport::runProgram;

// Takes the pixels row by row from the top. A colour is one number with red in the top byte and
// alpha in the lowest, so 0xAA0000FF is opaque red. A failed write ends only this helper; the
// calling test goes on.
void writeRgba(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& rgba) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgba(x, y);
            px.push_back(uint8_t(c >> 24));
            px.push_back(uint8_t(c >> 16));
            px.push_back(uint8_t(c >> 8));
            px.push_back(uint8_t(c));
        }
    // libpng's simplified interface wants the struct zeroed and its version set. The zero stride
    // in the call below means rows without padding, which is how px was filled.
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = uint32_t(w);
    img.height = uint32_t(h);
    img.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
}

// The colour of every pixel as RGBA (0 where transparent).
std::vector<uint32_t> colours(const std::string& path) {
    qrxpic::PngImage p;
    std::string error;
    EXPECT_TRUE(qrxpic::readPng(path, p, error)) << error;
    std::vector<uint32_t> out;
    for (size_t i = 0; i < size_t(p.width) * p.height; ++i) {
        // Both branches reduce alpha to clear or opaque, so an indexed file and an RGBA one
        // showing the same picture give equal vectors. A palette entry is clear only at alpha 0,
        // an RGBA pixel at anything below 128.
        if (p.indexed) {
            uint8_t k = p.index[i];
            if (p.paletteAlpha[k] == 0) out.push_back(0);
            else out.push_back(uint32_t(p.paletteRgb[3 * k]) << 24 | uint32_t(p.paletteRgb[3 * k + 1]) << 16 |
                               uint32_t(p.paletteRgb[3 * k + 2]) << 8 | 0xFF);
        } else {
            const uint8_t* c = &p.rgba[4 * i];
            out.push_back(c[3] < 128 ? 0 : uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | 0xFF);
        }
    }
    return out;
}

TEST(Qrxpic, PngToLibraryToPngRoundTrips) {
    testsupport::TempDir d;
    // A picture in six colours, two of them fixed ones (white, light grey),
    // and a sprite with transparent pixels.
    const uint32_t six[6] = {0x000000FF, 0xAA0000FF, 0x55FF55FF, 0xFFFF55FF, 0xFFFFFFFF, 0xAAAAAAFF};
    writeRgba(d / "pic.png", 37, 21, [&](int x, int y) { return six[(x / 4 + y / 3) % 6]; });
    writeRgba(d / "sprite.png", 11, 9, [&](int x, int y) { return (x + y) % 3 ? six[(x + 2 * y) % 6] : 0u; });
    // Groups are numbered in the order given here. EMPTY takes number 2 although it has no
    // pictures, so ONE is 3 in the listing and in the unpacked file names.
    auto packed = runProgram("qrxpic", {"pack", d / "T.QRX", "SHOW=" + d / "pic.png" + "," + d / "sprite.png", "EMPTY=",
                                          "ONE=" + d / "pic.png"}, {});
    ASSERT_EQ(packed.exitCode, 0) << packed.err;

    auto listed = runProgram("qrxpic", {"list", d / "T.QRX"}, {});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    // Black takes colour 0, the two fixed colours keep 14 and 15, the other
    // three the next free slots.
    EXPECT_NE(listed.out.find("  1  SHOW"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("2 images"), std::string::npos) << listed.out;
    // The entries are EGA colour numbers: black is 00, then AA0000 is 04, 55FF55 is 3A and FFFF55
    // is 3E. White and light grey use none of these eight slots, so only the first four are taken
    // by the pictures.
    EXPECT_NE(listed.out.find("palette 00 04 3A 3E 04 05 06 07"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("  2  EMPTY"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("0 images"), std::string::npos) << listed.out;
    // The space after the word checks the singular: "1 images" would not match.
    EXPECT_NE(listed.out.find("  3  ONE                          1 image "), std::string::npos) << listed.out;

    auto unpacked = runProgram("qrxpic", {"unpack", d / "T.QRX", d / "out"}, {});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
    EXPECT_EQ(colours(d / "out/1-1.png"), colours(d / "pic.png"));
    EXPECT_EQ(colours(d / "out/1-2.png"), colours(d / "sprite.png"));

    // The unpacked files pack to the same library, byte for byte.
    auto again = runProgram("qrxpic", {"pack", d / "U.QRX", "SHOW=" + d / "out/1-1.png," + d / "out/1-2.png", "EMPTY=",
                                         "ONE=" + d / "out/3-1.png"}, {});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(testsupport::readFile(d / "U.QRX"), testsupport::readFile(d / "T.QRX"));

    auto raw = runProgram("qrxpic", {"unpack", "--raw", d / "T.QRX", d / "raw"}, {});
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    std::string bin = testsupport::readFile(d / "raw/1.bin");
    // Each picture has a 4-byte header. The first has 4 planes of 21 rows at (37 + 7) / 8 = 5
    // bytes; the sprite has a fifth plane, its mask, and 9 rows of 2 bytes. Together 4 + 420 + 4 +
    // 90 = 518.
    EXPECT_EQ(bin.size(), 4u + 4 * 5 * 21 + 4 + 5 * 2 * 9);
    EXPECT_EQ(uint8_t(bin[0]), 37);
}

TEST(Qrxpic, RefusalsNameTheProblem) {
    testsupport::TempDir d;
    // Nine colours of their own: one more than a group can give.
    writeRgba(d / "many.png", 9, 1, [](int x, int) {
        // White and light grey are left out because they have fixed places. The first eight
        // colours fill the group's palette, so the ninth, at x = 8, is refused although 005500 is
        // itself an EGA colour.
        const uint32_t c[9] = {0x000000FF, 0x0000AAFF, 0x00AA00FF, 0xAA0000FF, 0xAA00AAFF,
                               0x5555FFFF, 0xFF5555FF, 0x550000FF, 0x005500FF};
        return c[x];
    });
    auto r = runProgram("qrxpic", {"pack", d / "X.QRX", "G=" + d / "many.png"}, {});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("many.png: pixel (8, 0): colour #005500"), std::string::npos) << r.err;

    // An EGA colour channel is 00, 55, AA or FF, so 80 has no match however many slots are free.
    writeRgba(d / "odd.png", 2, 1, [](int x, int) { return x ? 0x808080FFu : 0x000000FFu; });
    r = runProgram("qrxpic", {"pack", d / "X.QRX", "G=" + d / "odd.png"}, {});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("pixel (1, 0): colour #808080 (no EGA colour)"), std::string::npos) << r.err;

    r = runProgram("qrxpic", {"pack", d / "X.QRX", "G=" + d / "missing.png"}, {});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("missing.png"), std::string::npos) << r.err;

    // A damaged library: a clear message and a failing exit, never a crash.
    writeRgba(d / "ok.png", 40, 30, [](int x, int y) { return (x ^ y) & 4 ? 0xFFFFFFFFu : 0x000000FFu; });
    ASSERT_EQ(runProgram("qrxpic", {"pack", d / "L.QRX", "G=" + d / "ok.png"}, {}).exitCode, 0);
    std::string lib = testsupport::readFile(d / "L.QRX");
    testsupport::writeFile(d / "cut.QRX", lib.substr(0, lib.size() - 10));
    for (const char* cmd : {"list", "unpack"}) {
        std::vector<std::string> args{cmd, d / "cut.QRX"};
        if (std::string(cmd) == "unpack") args.push_back(d / "o");
        r = runProgram("qrxpic", args, {});
        // Exactly 1, where the refusals above take any failing code, so that a run ending some
        // other way does not pass for a refusal.
        EXPECT_EQ(r.exitCode, 1) << cmd;
        EXPECT_NE(r.err.find("damaged library: group 1 (G)"), std::string::npos) << r.err;
    }
    testsupport::writeFile(d / "tiny.QRX", "\x05");
    r = runProgram("qrxpic", {"list", d / "tiny.QRX"}, {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not a picture library"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace graphicstest
