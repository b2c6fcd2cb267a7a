// The graphics layer's heaviest operations, as the graphics shell uses
// them for every screen: a bar over the whole screen, a full-screen
// picture, and showing the composed back page. The reference in the same
// run is a plain memset of the four planes (what the bar must at least
// touch).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pc/machine.h"
#include "pc/pc.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"

namespace sc = qrx::screen;

namespace {

void enterModeTen() {
    pc::bootHeadless(pc::MachineKind::Vga);
    sc::display = sc::DisplayState{};
    sc::registerFonts();
    sc::setVideoMode(0x10, 0xFF);
    sc::selectBackPage(false);
}

std::vector<uint8_t> fullScreenImage() {
    std::vector<uint8_t> img(sc::planarImageBytes(640, 350));
    img[0] = 640 & 0xFF;
    img[1] = 640 >> 8;
    img[2] = 350 & 0xFF;
    img[3] = 350 >> 8;
    uint32_t seed = 7;
    for (size_t i = 4; i < img.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        img[i] = uint8_t(seed >> 16);
    }
    return img;
}

}  // namespace

static void BM_PlaneMemsetReference(benchmark::State& state) {
    enterModeTen();
    pc::Machine& m = pc::machine();
    for (auto _ : state) {
        for (auto& plane : m.planes) std::memset(plane + 0x8000, 0x55, 28000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlaneMemsetReference)->Unit(benchmark::kMicrosecond);

static void BM_FillBarWholeScreen(benchmark::State& state) {
    enterModeTen();
    uint16_t pattern = uint16_t(state.range(0));
    for (auto _ : state) {
        sc::fillBar(0, 0, 639, 349, 9, pattern);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillBarWholeScreen)->Arg(0xFFFF)->Arg(0x55AA)->Unit(benchmark::kMicrosecond);

static void BM_PutImageFullScreen(benchmark::State& state) {
    enterModeTen();
    std::vector<uint8_t> img = fullScreenImage();
    sc::WriteOp op = sc::WriteOp(state.range(0));
    for (auto _ : state) {
        sc::putImage(0, 0, img.data(), op);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutImageFullScreen)->Arg(sc::WRITE_COPY)->Arg(sc::WRITE_XOR)->Unit(benchmark::kMicrosecond);

// The same picture off the byte grid: every byte is shifted and the edges
// go through the bit mask.
static void BM_PutImageShifted(benchmark::State& state) {
    enterModeTen();
    std::vector<uint8_t> img = fullScreenImage();
    for (auto _ : state) {
        sc::putImage(3, 0, img.data(), sc::WRITE_COPY);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutImageShifted)->Unit(benchmark::kMicrosecond);

static void BM_ShowBackPage(benchmark::State& state) {
    enterModeTen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sc::showBackPage());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShowBackPage)->Unit(benchmark::kMicrosecond);

static void BM_DrawTextLine(benchmark::State& state) {
    enterModeTen();
    uint16_t w, h;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    const char* line = "The quick brown fox jumps over the lazy dog, and the reader turns the page.";
    for (auto _ : state) {
        sc::drawTextAt(3, 100, 15, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
