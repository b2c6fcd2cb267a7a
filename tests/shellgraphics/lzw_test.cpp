// The picture decompressor: bit order, the special cases of the code, the
// input window, the check value, and streams that break the rules.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "lzw_pack.h"
#include "pc/console.h"
#include "lzw_support.h"
#include "pc/pc.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"
#include "support/run.h"

namespace graphicstest {
namespace {

namespace sc = qrx::screen;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Lzw, CheckValueIsCrc16Xmodem) {
    EXPECT_EQ(sc::crc16Xmodem(reinterpret_cast<const uint8_t*>("123456789"), 9), 0x31C3);
    EXPECT_EQ(sc::crc16Xmodem(nullptr, 0), 0);
    std::vector<uint8_t> data = bytesOf("Pellavon");
    auto u = unpackBytes(qrxpic::packLzw(data), 64);
    EXPECT_EQ(u.status, sc::LZW_DONE);
    EXPECT_EQ(u.result.check, sc::crc16Xmodem(data.data(), data.size()));
    EXPECT_EQ(u.result.count, 8u);
}

TEST(Lzw, CodesArePackedFromTheLeastSignificantBit) {
    // Clear, then the literal 41h: byte 0 = 00h, byte 1 = 83h, bit 0 of
    // byte 2 clear.
    std::vector<uint8_t> packed = qrxpic::packLzw(bytesOf("A"));
    ASSERT_GE(packed.size(), 3u);
    EXPECT_EQ(packed[0], 0x00);
    EXPECT_EQ(packed[1], 0x83);
    EXPECT_EQ(packed[2] & 1, 0);
    auto hand = CodeWriter().put(256, 9).put(0x41, 9).put(257, 9).done();
    EXPECT_EQ(packed, hand);
    auto u = unpackBytes(hand, 4);
    EXPECT_EQ(u.status, sc::LZW_DONE);
    EXPECT_EQ(u.result.count, 1u);
    EXPECT_EQ(u.data[0], 0x41);
}

TEST(Lzw, CodeOfTheStringBeingDefined) {
    // "aaa": clear, 97, 258 (not yet in the table), end.
    auto u = unpackBytes(CodeWriter().put(256, 9).put(97, 9).put(258, 9).put(257, 9).done(), 3);
    EXPECT_EQ(u.status, sc::LZW_DONE);
    EXPECT_EQ(std::string(u.data.begin(), u.data.end()), "aaa");
    EXPECT_EQ(u.result.count, 3u);
}

TEST(Lzw, WidthGrowsRightAfterCode511IsDefined) {
    // A literal, then 254 more literals define 258..511; the next code
    // comes in 10 bits.
    CodeWriter w;
    w.put(256, 9).put(0, 9);
    std::vector<uint8_t> want{0};
    for (int i = 1; i <= 254; ++i) {
        w.put(uint32_t(i), 9);
        want.push_back(uint8_t(i));
    }
    w.put(258, 10);   // the entry 0,1
    want.push_back(0);
    want.push_back(1);
    w.put(257, 10);
    auto u = unpackBytes(w.done(), uint32_t(want.size()));
    EXPECT_EQ(u.status, sc::LZW_DONE);
    EXPECT_EQ(u.data, want);
}

// Data that packs well in parts and badly in others, as pictures do.
std::vector<uint8_t> mixedData(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        switch (rng() % 4) {
            case 0: v.insert(v.end(), rng() % 300, uint8_t(rng()));  break;            // a run
            case 1: for (int i = rng() % 200; i > 0; --i) v.push_back(uint8_t(rng())); break;  // noise
            case 2: for (int i = rng() % 400; i > 0; --i) v.push_back(uint8_t(i % 7 * 17)); break;
            default: {
                size_t from = v.empty() ? 0 : rng() % v.size();
                for (int i = rng() % 100; i > 0 && from < v.size(); --i) v.push_back(v[from++]);
            }
        }
    }
    v.resize(n);
    return v;
}

TEST(Lzw, FullScreenOutputAcrossManyWindowsAndTableResets) {
    std::vector<uint8_t> data = mixedData(112004, 7);
    std::vector<uint8_t> packed = qrxpic::packLzw(data);
    ASSERT_GT(packed.size(), 3u * 8192);   // several refills of the window
    std::vector<uint8_t> ref;
    ASSERT_TRUE(referenceDecode(packed, ref));
    EXPECT_EQ(ref, data);
    // The stream behind a header, read in the window whole and in short reads.
    std::vector<uint8_t> file(100, 0xAB);
    file.insert(file.end(), packed.begin(), packed.end());
    for (uint32_t limit : {0u, 1000u, 8187u}) {
        auto u = unpackBytes(file, 112004, 100, limit);
        ASSERT_EQ(u.status, sc::LZW_DONE) << limit;
        EXPECT_EQ(u.result.count, 112004u);
        EXPECT_TRUE(u.data == data) << limit;
        EXPECT_EQ(u.result.check, sc::crc16Xmodem(data.data(), data.size()));
    }
}

TEST(Lzw, RefillKeepsACodeThatStraddlesByte8187) {
    // Codes of 9 bits from the start: code k begins at bit 9k, so the first
    // code at byte 8187 or later is read after moving the window.
    CodeWriter w;
    w.put(256, 9);
    std::vector<uint8_t> want;
    for (int k = 1; k < 8000; ++k) {
        w.put(256, 9);   // clears keep every code 9 bits wide
        w.put(uint32_t(k % 256), 9);
        want.push_back(uint8_t(k % 256));
    }
    w.put(257, 9);
    std::vector<uint8_t> stream = w.done();
    ASSERT_GT(stream.size(), 2u * 8192);
    auto u = unpackBytes(stream, uint32_t(want.size()));
    EXPECT_EQ(u.status, sc::LZW_DONE);
    EXPECT_TRUE(u.data == want);
}

std::vector<uint8_t> drawnScreen() {
    pc::bootHeadless(pc::MachineKind::Vga);
    sc::display = sc::DisplayState{};
    sc::registerFonts();
    sc::setVideoMode(0x10, 0xFF);
    sc::fillBar(0, 0, 639, 349, 1, 0xFFFF);
    sc::fillBar(0, 0, 639, 40, 9, 0x55AA);
    uint16_t w, h;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    for (int y = 50; y < 340; y += 13)
        sc::drawTextAt(10, int16_t(y), 14, "A page of an article, drawn and saved as a picture.");
    for (int i = 0; i < 30; ++i) sc::drawLineSegment(0, 349, int16_t(i * 21), 45, uint16_t(i & 15));
    std::vector<uint8_t> img(sc::imageSize(0, 0, 639, 349));
    sc::getImage(0, 0, 639, 349, img.data());
    return img;
}

TEST(Lzw, OurPackerKeepsTheDecodersRulesAndRoundTrips) {
    std::vector<std::vector<uint8_t>> inputs;
    inputs.push_back({});
    inputs.push_back(bytesOf("a"));
    inputs.push_back(std::vector<uint8_t>(100000, 0x55));   // long strings, many clears
    std::mt19937 rng(3);
    std::vector<uint8_t> noise(70000);
    for (auto& b : noise) b = uint8_t(rng());
    inputs.push_back(noise);                               // tables filling fast
    inputs.push_back(mixedData(300000, 11));
    std::string text = testsupport::readFile(testsupport::sourcePath("README.md"));
    inputs.push_back(bytesOf(text + text + text));
    // Pictures: a packed PNG (much like noise), and a drawn screen saved
    // as the shell saves one.
    inputs.push_back(bytesOf(testsupport::readFile(testsupport::sourcePath("docs/fonts-specimen.png"))));
    inputs.push_back(drawnScreen());
    for (const auto& in : inputs) {
        std::vector<uint8_t> packed = qrxpic::packLzw(in);
        std::vector<uint8_t> ref;
        ASSERT_TRUE(referenceDecode(packed, ref)) << in.size();
        EXPECT_TRUE(ref == in) << in.size();
        auto u = unpackBytes(packed, uint32_t(in.size()));
        EXPECT_EQ(u.status, sc::LZW_DONE) << in.size();
        EXPECT_TRUE(u.data == in) << in.size();
    }
}

TEST(Lzw, StreamsThatBreakTheRulesEndCleanly) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        uint32_t destSize;
        uint16_t want;
    };
    std::vector<uint8_t> good = qrxpic::packLzw(mixedData(20000, 5));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<Case> cases = {
        {"a code past the next free one", CodeWriter().put(256, 9).put(65, 9).put(300, 9).put(257, 9).done(), 100, sc::LZW_DAMAGED},
        {"a table code right after a clear", CodeWriter().put(256, 9).put(258, 9).put(257, 9).done(), 100, sc::LZW_DAMAGED},
        {"the end code missing", truncated, 20000, sc::LZW_DAMAGED},
        {"more output than the block holds", good, 19999, sc::LZW_DAMAGED},
        {"no clear first: a literal starts", CodeWriter().put(66, 9).put(258, 9).put(257, 9).done(), 3, sc::LZW_DONE},
        {"an empty stream", {}, 10, sc::LZW_DAMAGED},
    };
    for (const Case& c : cases) {
        auto u = unpackBytes(c.stream, c.destSize);
        EXPECT_EQ(u.status, c.want) << c.what;
    }
    // Random bytes, with and without a leading clear: never a read or write
    // outside the buffers (the sanitizer build watches), always an end.
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> junk(rng() % 20000);
        for (auto& b : junk) b = uint8_t(rng());
        if (i % 2 && junk.size() > 2) junk[0] = 0, junk[1] |= 1;
        auto u = unpackBytes(junk, rng() % 70000);
        EXPECT_TRUE(u.status == sc::LZW_DONE || u.status == sc::LZW_DAMAGED);
        if (u.status == sc::LZW_DONE) {
            EXPECT_LE(u.result.count, u.data.size());
        }
    }
}

TEST(Lzw, ATableThatFillsWithoutAClearStopsGrowing) {
    // 8000 codes after a clear without another: the table stops at 8191,
    // later codes still decode.
    CodeWriter w;
    w.put(256, 9).put(1, 9);
    int width = 9;
    uint32_t next = 258;
    std::vector<uint8_t> want{1};
    for (int i = 0; i < 9000; ++i) {
        w.put(uint32_t(i % 2 + 1), width);
        want.push_back(uint8_t(i % 2 + 1));
        if (next < 8192) {
            ++next;
            if (next == (1u << width) && width < 13) ++width;
        }
    }
    w.put(257, width);
    auto u = unpackBytes(w.done(), uint32_t(want.size()));
    EXPECT_EQ(u.status, sc::LZW_DONE);
    EXPECT_TRUE(u.data == want);
}

TEST(Lzw, AReadErrorStopsWithTheDecompressorsMessage) {
    sc::ByteSource failing;
    failing.seek = [](void*, uint32_t) { return true; };
    failing.read = [](void*, uint8_t*, uint32_t, uint32_t& got) { got = 0; return false; };
    std::vector<uint8_t> dest(10), work(sc::LZW_WORK_BYTES);
    sc::LzwResult r;
    r.count = 1234;
    pc::console::resetForTest(1);   // standard output redirected: the bytes reach the host's
    testing::internal::CaptureStdout();
    EXPECT_EQ(sc::unpackLzw(failing, dest.data(), 10, 0, r, work.data(), 13), sc::LZW_DISK_ERROR);
    pc::console::flush();   // as the program's next read of a key does
    std::string said = testing::internal::GetCapturedStdout();
    pc::console::resetForTest(-1);
    EXPECT_EQ(r.count, 1234u);   // the result record is not written
    EXPECT_EQ(said,
              "\r\n\n\aSEVERE DISK I/O ERROR IN MODULE: DECOMPRESS\r\n\n"
              "CLEANING UP AND RETURNING TO CALLING ROUTINE\r\n\n\a");
}

}  // namespace
}  // namespace graphicstest
