// Graphics modes in a terminal: the bytes and the CPU of a whole 640 x 350
// frame as a sixel and as a kitty picture, and of one changed line of
// text, against the window's work for the same frame (scaling it to
// 960 x 720) in the same run. The screens are real ones, dumped headless
// by bench/term_pictures.sh (PELLAVON_BENCH_SCREENS=DIR holds menu.png,
// glyfall.png ...); without them a generated EGA screen stands in.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/front/frame.h"
#include "pc/front/scaler.h"
#include "pc/front/term/term_graphics.h"

using namespace pc;

namespace {

struct Screen {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
};

Screen load(const char* name) {
    Screen s;
    const char* dir = getenv("PELLAVON_BENCH_SCREENS");
    if (dir) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        std::string path = std::string(dir) + "/" + name + ".png";
        if (png_image_begin_read_from_file(&image, path.c_str())) {
            image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in memory order on little-endian
            s.w = int(image.width);
            s.h = int(image.height);
            s.px.resize(size_t(s.w) * size_t(s.h));
            if (png_image_finish_read(&image, nullptr, s.px.data(), 0, nullptr)) return s;
        }
    }
    // A stand-in: bands of the 16 colours, a frame, a text-like pattern.
    static const uint32_t EGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    s.w = 640;
    s.h = 350;
    s.px.resize(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x)
            s.px[size_t(y) * 640 + x] = 0xFF000000u | EGA[(y / 22) % 16 == 0 && (x * y) % 5 == 0 ? 15 : (y / 22) % 16];
    return s;
}

// A terminal of 100 x 40 cells of 9 x 18 pixels: 640 x 480 at scale 1.
term::Layout layoutFor(const Screen& s) { return term::layoutPicture(s.w, s.h, 100, 40, 9, 18, 0, 0); }

void wholeFrame(benchmark::State& state, const char* name, term::Graphics g) {
    Screen s = load(name);
    term::Layout l = layoutFor(s);
    term::PicturePainter p(g, 256);
    std::string out;
    for (auto _ : state) {
        out.clear();
        p.invalidate();
        p.paint(l, s.px.data(), 0xFF000000, false, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(out.size());
}

// One line of text (8 PC rows, 200 pixels) changes colour, as a blink.
void oneLine(benchmark::State& state, const char* name) {
    Screen s = load(name);
    Screen t = s;
    for (int y = 320; y < 328; ++y)
        for (int x = 260; x < 460; ++x) t.px[size_t(y) * s.w + x] ^= 0x00FFFFFF;
    term::Layout l = layoutFor(s);
    term::PicturePainter p(term::Graphics::Sixel, 256);
    std::string out;
    p.paint(l, s.px.data(), 0xFF000000, false, out);
    bool flip = false;
    size_t most = 0;  // the larger of the two ways
    for (auto _ : state) {
        out.clear();
        flip = !flip;
        p.paint(l, flip ? t.px.data() : s.px.data(), 0xFF000000, false, out);
        benchmark::DoNotOptimize(out.data());
        most = std::max(most, out.size());
    }
    state.counters["bytes"] = double(most);
}

// The reference: the window's software path scales the same frame.
void windowScale(benchmark::State& state, const char* name) {
    Screen s = load(name);
    frame::Scaler scaler;
    std::vector<uint32_t> window(960 * 720);
    scaler.setUp(s.w, s.h, frame::fit(s.w, s.h, 960, 720, false));
    for (auto _ : state) {
        scaler.scale(s.px.data(), window.data(), 960, 0, 0, s.w, s.h);
        benchmark::DoNotOptimize(window.data());
    }
}

}  // namespace

BENCHMARK_CAPTURE(windowScale, menu, "menu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, menu_sixel, "menu", term::Graphics::Sixel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, menu_kitty, "menu", term::Graphics::Kitty)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(oneLine, menu_line_sixel, "menu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(windowScale, glyfall, "glyfall")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, glyfall_sixel, "glyfall", term::Graphics::Sixel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(wholeFrame, glyfall_kitty, "glyfall", term::Graphics::Kitty)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
