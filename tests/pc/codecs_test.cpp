// PNG files and zlib streams come from pellavon-codecs.so, opened at the
// first one written: what it writes reads back whole, and the programs
// themselves do not link the libraries (so their start does not load them).
#include "pc/codecs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "pc/dump.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

TEST(Codecs, WhatTheModuleWritesReadsBackWhole) {
    // A zlib stream of bytes that repeat (as a printout's do) and of some
    // that do not.
    std::vector<uint8_t> bytes(50000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i < 40000 ? "0 0 8 16 re\n"[i % 12] : i * 7919 >> 3);
    std::vector<uint8_t> z;
    ASSERT_TRUE(pc::codecs::zlibCompress(bytes.data(), bytes.size(), 9, z));
    EXPECT_LT(z.size(), bytes.size() / 2);
    std::vector<uint8_t> back(bytes.size() + 16);
    uLongf n = back.size();
    ASSERT_EQ(uncompress(back.data(), &n, z.data(), uLong(z.size())), Z_OK);
    back.resize(n);
    EXPECT_EQ(back, bytes);
    // Nothing at all is a stream too.
    ASSERT_TRUE(pc::codecs::zlibCompress(nullptr, 0, 6, z));
    EXPECT_FALSE(z.empty());

    // A PNG file: 0xAARRGGBB in, RGB out, the alpha left behind.
    testsupport::TempDir tmp;
    const uint32_t px[6] = {0xFF000000, 0xFFFFFFFF, 0xFFAA5500, 0x0055FF55, 0xFF0000AA, 0xFF123456};
    ASSERT_TRUE(pc::dump::writePng(tmp / "p.png", px, 3, 2));
    testsupport::Png png;
    ASSERT_TRUE(testsupport::readPng(tmp / "p.png", png));
    ASSERT_EQ(png.width, 3);
    ASSERT_EQ(png.height, 2);
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(png.rgb[size_t(i) * 3 + c], uint8_t(px[i] >> (16 - 8 * c))) << i;
    EXPECT_FALSE(pc::dump::writePng(tmp / "no-such-folder/p.png", px, 3, 2));
}

// What the dynamic linker loads at a program's start: the programs name
// neither library, the module both.
TEST(Codecs, OnlyTheModuleLinksLibpngAndZlib) {
    auto needed = [](const std::string& file) {
        testsupport::RunResult r = testsupport::runProgram("/usr/bin/readelf", {"-d", file}, {});
        EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
        return r.out;
    };
    for (const char* program : {"vexum", "pellavon", "pcdemo"}) {
        std::string d = needed(std::string(PELLAVON_BIN_DIR) + "/" + program);
        EXPECT_EQ(d.find("libpng"), std::string::npos) << program;
        EXPECT_EQ(d.find("[libz."), std::string::npos) << program;
    }
    std::string module = needed(std::string(PELLAVON_BIN_DIR) + "/pellavon-codecs.so");
    EXPECT_NE(module.find("libpng"), std::string::npos);
    EXPECT_NE(module.find("[libz."), std::string::npos);
}

}  // namespace
