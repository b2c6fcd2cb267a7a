// The picture decompressor against giflib's decoder on the same data in
// the same run: GIF's raster data is the same LZW code (8-bit literals,
// clear 256, end 257), so both unpack the same bytes. Throughput is bytes
// of output a second.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lzw_pack.h"
#include "pc/pc.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"
#include "shell/screen/lzw.h"

namespace sc = qrx::screen;

namespace {

constexpr int GIF_WIDTH = 1024;

// A full-screen picture as the shell stores it: a screen of bars, frames
// and text saved with getImage (112,004 bytes).
std::vector<uint8_t> screenPicture() {
    pc::bootHeadless(pc::MachineKind::Vga);
    sc::display = sc::DisplayState{};
    sc::registerFonts();
    sc::setVideoMode(0x10, 0xFF);
    sc::fillBar(0, 0, 639, 349, 1, 0xFFFF);
    sc::fillBar(0, 0, 639, 30, 9, 0x55AA);
    for (int i = 0; i < 12; ++i) sc::drawRectangle(int16_t(20 + i * 50), 50, int16_t(60 + i * 50), 90, uint16_t(i + 2), i % 2);
    uint16_t w, h;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    for (int y = 110; y < 340; y += 13)
        sc::drawTextAt(12, int16_t(y), 15, "The reader turns the page and the picture unpacks again, line by line.");
    for (int i = 0; i < 40; ++i) sc::drawLineSegment(int16_t(i * 16), 349, 639, int16_t(i * 8), uint16_t(i & 15));
    std::vector<uint8_t> img(sc::imageSize(0, 0, 639, 349));
    sc::getImage(0, 0, 639, 349, img.data());
    return img;
}

// A megabyte of text, runs, gradients and noise.
std::vector<uint8_t> mixedMegabyte() {
    std::mt19937 rng(42);
    const std::string text = "Pellavon brings you the news of the month, the programs and the games. ";
    std::vector<uint8_t> v;
    while (v.size() < (1u << 20)) {
        switch (rng() % 4) {
            case 0: v.insert(v.end(), text.begin(), text.end()); break;
            case 1: v.insert(v.end(), 50 + rng() % 400, uint8_t(rng())); break;
            case 2: for (int i = 0; i < 256; ++i) v.push_back(uint8_t(i)); break;
            default: for (int i = rng() % 300; i > 0; --i) v.push_back(uint8_t(rng())); break;
        }
    }
    v.resize(1u << 20);
    return v;
}

int collect(GifFileType* gif, const GifByteType* bytes, int n) {
    static_cast<std::vector<uint8_t>*>(gif->UserData)->insert(
        static_cast<std::vector<uint8_t>*>(gif->UserData)->end(), bytes, bytes + n);
    return n;
}

// The data as the pixels of a 256-colour GIF, GIF_WIDTH wide (the last
// row padded with zeros).
std::vector<uint8_t> asGif(const std::vector<uint8_t>& data) {
    int rows = int((data.size() + GIF_WIDTH - 1) / GIF_WIDTH);
    std::vector<uint8_t> px(data);
    px.resize(size_t(rows) * GIF_WIDTH, 0);
    std::vector<uint8_t> file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, collect, &error);
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = GifColorType{GifByteType(i), GifByteType(i), GifByteType(i)};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    EGifPutScreenDesc(gif, GIF_WIDTH, rows, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, GIF_WIDTH, rows, false, nullptr);
    for (int y = 0; y < rows; ++y) EGifPutLine(gif, px.data() + size_t(y) * GIF_WIDTH, GIF_WIDTH);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return file;
}

struct MemoryGif {
    const std::vector<uint8_t>* file;
    size_t at = 0;
};
int readMemory(GifFileType* gif, GifByteType* buf, int n) {
    auto* m = static_cast<MemoryGif*>(gif->UserData);
    size_t left = m->file->size() - m->at;
    size_t k = size_t(n) < left ? size_t(n) : left;
    std::memcpy(buf, m->file->data() + m->at, k);
    m->at += k;
    return int(k);
}

// Unpacks the GIF's image into out with giflib, a row at a time.
bool giflibDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>& out) {
    MemoryGif m{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&m, readMemory, &error);
    if (!gif) return false;
    GifRecordType type;
    bool ok = false;
    while (DGifGetRecordType(gif, &type) == GIF_OK && type != TERMINATE_RECORD_TYPE) {
        if (type != IMAGE_DESC_RECORD_TYPE) break;
        if (DGifGetImageDesc(gif) != GIF_OK) break;
        int w = gif->Image.Width, h = gif->Image.Height;
        out.resize(size_t(w) * h);
        ok = true;
        for (int y = 0; y < h && ok; ++y) ok = DGifGetLine(gif, out.data() + size_t(y) * w, w) == GIF_OK;
        break;
    }
    DGifCloseFile(gif, &error);
    return ok;
}

void ours(benchmark::State& state, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> packed = qrxpic::packLzw(data);
    std::vector<uint8_t> out(data.size()), work(sc::LZW_WORK_BYTES);
    for (auto _ : state) {
        sc::MemorySource m{packed.data(), packed.size()};
        sc::LzwResult r;
        uint16_t status = sc::unpackLzw(sc::memorySource(m), out.data(), uint32_t(out.size()), 0, r,
                                        work.data(), 13);
        if (status != sc::LZW_DONE || r.count != data.size()) state.SkipWithError("did not unpack");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != data) state.SkipWithError("wrong bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.counters["packed"] = double(packed.size());
}

void giflib(benchmark::State& state, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> file = asGif(data), out;
    for (auto _ : state) {
        if (!giflibDecode(file, out)) state.SkipWithError("giflib failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (!std::equal(data.begin(), data.end(), out.begin())) state.SkipWithError("wrong bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["packed"] = double(file.size());
}

}  // namespace

static void BM_UnpackScreenPicture(benchmark::State& s) { ours(s, screenPicture()); }
static void BM_GiflibScreenPicture(benchmark::State& s) { giflib(s, screenPicture()); }
static void BM_UnpackMixedMegabyte(benchmark::State& s) { ours(s, mixedMegabyte()); }
static void BM_GiflibMixedMegabyte(benchmark::State& s) { giflib(s, mixedMegabyte()); }
BENCHMARK(BM_UnpackScreenPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GiflibScreenPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnpackMixedMegabyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GiflibMixedMegabyte)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
