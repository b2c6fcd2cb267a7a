// What showing a frame costs: a full 640 x 350 frame turned into pixels
// and scaled (and, with a display, sent to the window), and a full text
// frame drawn for the window and for the terminal.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/front.h"
#include "pc/front/frame.h"
#include "pc/host/power_on.h"
#include "pc/front/scaler.h"
#include "pc/front/term/term_front.h"
#include "pc/front/text_render.h"
#include "pc/front/wakeable.h"

using namespace pc;

namespace {

std::unique_ptr<Machine> egaMachine() {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    bios::setMode(*m, 0x10);
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 28000; ++i) m->planes[p][i] = uint8_t(i * 7 + p * 31);
    return m;
}

std::unique_ptr<Machine> textMachine() {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    for (int i = 0; i < 80 * 25; ++i) {
        m->colorText[2 * i] = uint8_t(32 + i % 200);
        m->colorText[2 * i + 1] = uint8_t(i % 128);
    }
    return m;
}

void BM_GraphicsFrameConvert(benchmark::State& state) {
    auto m = egaMachine();
    frame::Picture p;
    for (auto _ : state) {
        frame::render(*m, p, true, true);
        benchmark::DoNotOptimize(p.pixels.data());
    }
}
BENCHMARK(BM_GraphicsFrameConvert)->Unit(benchmark::kMillisecond);

// Rendered and scaled into a window-sized picture of its own (no window):
// what a frame costs before it is sent.
void convertAndScale(benchmark::State& state, std::unique_ptr<Machine> m) {
    frame::Picture p;
    frame::Scaler scaler;
    int w = int(state.range(0)), h = int(state.range(1));
    std::vector<uint32_t> window(size_t(w) * h);
    for (auto _ : state) {
        frame::render(*m, p, true, true);
        scaler.setUp(p.width, p.height, frame::fit(p.width, p.height, w, h, false));
        scaler.scale(p.pixels.data(), window.data(), w, 0, 0, p.width, p.height);
        benchmark::DoNotOptimize(window.data());
    }
}

void BM_GraphicsFrameConvertAndScale(benchmark::State& state) { convertAndScale(state, egaMachine()); }
BENCHMARK(BM_GraphicsFrameConvertAndScale)->Args({960, 720})->Args({1440, 1080})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_TextFrameConvertAndScale(benchmark::State& state) { convertAndScale(state, textMachine()); }
BENCHMARK(BM_TextFrameConvertAndScale)->Args({1440, 1080})->Unit(benchmark::kMillisecond);

void BM_TextFrameForTheWindow(benchmark::State& state) {
    auto m = textMachine();
    std::vector<uint32_t> out(720 * 400);
    for (auto _ : state) {
        textview::renderText(*m, out.data(), true, true);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TextFrameForTheWindow)->Unit(benchmark::kMicrosecond);

void BM_TextFrameForTheTerminal(benchmark::State& state) {
    auto m = textMachine();
    term::Painter painter(state.range(0) ? term::Painter::Colours::TrueColour : term::Painter::Colours::Ansi16);
    term::Painter::Frame f;
    f.cells = m->colorText;
    for (int i = 0; i < 16; ++i) f.rgb[i] = textview::textRgb(*m, uint8_t(i));
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        painter.invalidate();
        out.clear();
        painter.paint(f, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TextFrameForTheTerminal)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Through the window itself (needs DISPLAY; under Xvfb the picture is
// scaled by the CPU and sent as a whole, as on a machine without a graphics
// card). Arguments: the window's size, 0 x 0 for the default size on this
// screen. Each frame is waited for until it is on the window. "CPU" is the
// program's thread; process_ms counts every thread of the process.
void presentInWindow(benchmark::State& state, std::unique_ptr<Machine> m) {
    const char* d = getenv("DISPLAY");
    if (!d || !*d) {
        state.SkipWithError("no DISPLAY (run under xvfb-run)");
        return;
    }
    char dir[] = "/tmp/bench-window-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::string config = std::string(dir) + "/pellavon";
    mkdir(config.c_str(), 0755);
    if (state.range(0) > 0) {
        FILE* f = fopen((config + "/window").c_str(), "w");
        if (f) {
            fprintf(f, "x = 0\ny = 0\nwidth = %d\nheight = %d\nfullscreen = 0\n", int(state.range(0)),
                    int(state.range(1)));
            fclose(f);
        }
    }
    setenv("XDG_CONFIG_HOME", dir, 1);
    auto front = createSdlFront("bench");
    auto* w = dynamic_cast<Wakeable*>(front.get());
    if (!front || !w) {
        state.SkipWithError("no window");
        return;
    }
    HostEvent e;
    timespec t0, t1;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    for (auto _ : state) {
        // Every colour changes, so every present is a whole new frame.
        for (auto& c : m->video.palette) c ^= 0x08;
        front->present(*m);
        w->flush();
        while (front->pollEvent(e)) {}
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    double ms = (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    state.counters["process_ms"] = state.iterations() ? ms / double(state.iterations()) : 0;
    front->restore();
    unsetenv("XDG_CONFIG_HOME");
    system(("rm -rf " + std::string(dir)).c_str());
}

void BM_GraphicsFrameInTheWindow(benchmark::State& state) {
    presentInWindow(state, egaMachine());
}
BENCHMARK(BM_GraphicsFrameInTheWindow)->Args({0, 0})->Args({1440, 1080})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_TextFrameInTheWindow(benchmark::State& state) {
    presentInWindow(state, textMachine());
}
BENCHMARK(BM_TextFrameInTheWindow)->Args({0, 0})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
