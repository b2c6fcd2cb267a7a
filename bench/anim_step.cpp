// One animation step of the graphics shell: put back the saved background,
// save the next one, draw the masked sprite, show the back page. Measured
// against the page copy alone (the show every step ends with), so the
// figure reads as a ratio on any machine.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/pc.h"
#include "shell/issue/line_source.h"
#include "shell/menu/script_player.h"
#include "shell/screen/animation.h"
#include "shell/screen/display.h"
#include "shell/screen/graphics.h"
#include "shell/screen/large_block.h"

namespace sc = qrx::screen;

namespace {

struct NoLines : qrx::issue::LineSource {
    bool atEnd() override { return true; }
    void readLine(pc::String255& line) override { line.clear(); }
};

std::vector<uint8_t> sprite;

// Mode 10h on the back page, a patterned screen, a 32 x 32 masked sprite
// as image 1, and channel 1 read from `line`.
void setUp(const char* line) {
    static bool booted = false;
    if (!booted) {
        booted = true;
        pc::bootHeadless(pc::MachineKind::Vga);
        sc::clearChunkTable();
    }
    sc::setVideoMode(0x10, 0xFF);
    sc::selectBackPage(false);
    sc::fillBar(0, 0, 639, 349, 5, 0x55AA);
    sc::channelDrawing = sc::graphicsChannelDrawing();
    sc::animation.normalClip = sc::display.fullScreenRect;
    sprite.assign(sc::maskedImageBytes(32, 32), 0);
    sprite[0] = 32;
    sprite[2] = 32;
    for (size_t i = 4 + 4 * 32; i < sprite.size(); i += 3) sprite[i] = 0xA5;   // some colour
    qrx::menu::releaseScriptPictures();
    sc::clearChannels();
    sc::animation.images[1] = sprite.data();
    sc::animation.imageIsMasked[1] = true;
    NoLines none;
    qrx::menu::parseChannelLine(1, line, none);
    sc::animation.channelsInUse = 1;
    // Skipping: the step draws and shows but waits for no tick.
    sc::animation.skip = true;
}

void BM_StepInPlace(benchmark::State& state) {
    setUp("T#1 30000 100 100 0 B");
    for (auto _ : state) {
        sc::stepInPlace(1);
        benchmark::ClobberMemory();
    }
    qrx::menu::releaseScriptPictures();
}
BENCHMARK(BM_StepInPlace)->Unit(benchmark::kMicrosecond);

void BM_StepAlongLine(benchmark::State& state) {
    setUp("L#1 30000 3 100 603 100 100 0 B");   // x = 3 + 6k: never on a byte edge
    for (auto _ : state) {
        sc::animation.channels[1].position = sc::animation.channels[1].origin;
        sc::stepAlongLine(1);
        benchmark::ClobberMemory();
    }
    qrx::menu::releaseScriptPictures();
}
BENCHMARK(BM_StepAlongLine)->Unit(benchmark::kMicrosecond);

// The reference: the back page copied onto the front page.
void BM_ShowBackPage(benchmark::State& state) {
    setUp("P 0 0");
    for (auto _ : state) {
        sc::showBackPage();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShowBackPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
