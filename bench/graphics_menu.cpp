// The graphics menu screen: composing and showing it whole (what every
// return from an article or a drop menu costs), and the shell's own part
// of start to the first menu frame (status, menu and contents, both
// picture libraries, the screen). The reference in the same run is the
// text shell's menu screen on the same issue.
#include <benchmark/benchmark.h>

#include <string>

#include "sample_shell.h"

#include "pc/pc.h"
#include "shell/core/shell_main.h"
#include "shell/core/shell_sets.h"
#include "shell/disk/status.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"
#include "shell/reader/title.h"
#include "shell/screen/display.h"
#include "shell/ui/box.h"
#include "shell/ui/buttons.h"

namespace sc = qrx::screen;
namespace mn = qrx::menu;

namespace {

void bootOnce() { benchshell::bootSampleShell("bench_graphics_menu"); }

void readIssue() {
    qrx::disk::readStatus();
    qrx::issue::readIssueMenu(&qrx::ui::measure, qrx::ui::textWidth());
    qrx::reader::loadStandardPictures();
    mn::menuPos() = 1;
    mn::menu.dropPos = 1;
    mn::setButtonStates(qrx::issue::current.entryTable[1].flags);
}

void showMenu() {
    mn::menuOps->menuInit();
    qrx::ui::buttonOps->drawPointer();
    mn::menuOps->setShellPalette();
    qrx::ui::showScreen();
}

}  // namespace

static void BM_MenuScreenText(benchmark::State& state) {
    bootOnce();
    qrx::core::useTextSet();
    readIssue();
    for (auto _ : state) showMenu();
}
BENCHMARK(BM_MenuScreenText)->Unit(benchmark::kMicrosecond);

static void BM_MenuScreenPixels(benchmark::State& state) {
    bootOnce();
    qrx::core::usePixelsSet();
    sc::selectBackPage(false);
    readIssue();
    for (auto _ : state) showMenu();
}
BENCHMARK(BM_MenuScreenPixels)->Unit(benchmark::kMicrosecond);

// The parts of the screen, to see where its time goes.
static void BM_MenuPartsPixels(benchmark::State& state) {
    bootOnce();
    qrx::core::usePixelsSet();
    sc::selectBackPage(false);
    readIssue();
    mn::menuOps->menuInit();
    int part = int(state.range(0));
    for (auto _ : state) {
        if (part == 0) mn::menuOps->drawMenuColumn();
        if (part == 1) mn::menuOps->drawMainWindow();
        if (part == 2) mn::menuOps->drawEntries();
        if (part == 3) sc::showBackPage();
    }
    const char* names[] = {"menu column", "main window", "entries", "show"};
    state.SetLabel(names[part]);
}
BENCHMARK(BM_MenuPartsPixels)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// From the status file to the first graphics menu frame, pictures read
// from the libraries afresh each time.
static void BM_FirstMenuFramePixels(benchmark::State& state) {
    bootOnce();
    for (auto _ : state) {
        qrx::core::usePixelsSet();   // forgets the pictures read before
        sc::selectBackPage(false);
        readIssue();
        showMenu();
    }
}
BENCHMARK(BM_FirstMenuFramePixels)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
