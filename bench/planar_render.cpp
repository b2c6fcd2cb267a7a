// Turning a 640 x 350 planar page into RGBA pixels, as a front-end does
// for every frame it shows.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/bios.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/video.h"

static void BM_RenderPlanarPage(benchmark::State& state) {
    pc::bootHeadless(pc::MachineKind::Vga);
    pc::bios::setVideoMode(0x10);
    pc::Machine& m = pc::machine();
    // A busy picture: every byte of every plane different.
    uint32_t seed = 12345;
    for (auto& plane : m.planes)
        for (auto& b : plane) {
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 16);
        }
    std::vector<uint32_t> pixels(640 * 350);
    for (auto _ : state) {
        pc::video::renderGraphics(m, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 640 * 350);
}
BENCHMARK(BM_RenderPlanarPage)->Unit(benchmark::kMicrosecond);

// The one-pass latch copy of a whole back page onto the front page.
static void BM_LatchPageCopy(benchmark::State& state) {
    pc::bootHeadless(pc::MachineKind::Vga);
    pc::bios::setVideoMode(0x10);
    for (auto _ : state) {
        pc::video::planarCopy(0, 0x8000, 28000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LatchPageCopy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
