// One article page of the pager: clearing the text area, drawing a page of
// display lines with their styles and the indicator, and showing it (what
// every page turn costs). The references in the same run are the page copy
// alone and the text shell's page of the same article.
#include <benchmark/benchmark.h>

#include <string>

#include "sample_shell.h"

#include "pc/pc.h"
#include "shell/core/shell_main.h"
#include "shell/core/shell_sets.h"
#include "shell/reader/line_store.h"
#include "shell/reader/pager.h"
#include "shell/reader/title.h"
#include "shell/screen/display.h"

namespace sc = qrx::screen;
namespace rd = qrx::reader;

namespace {

void bootOnce() { benchshell::bootSampleShell("bench_pager_page"); }

// The sample's longest article on its second page.
void openArticle() {
    rd::loadStandardPictures();
    rd::computePageLength();
    rd::loadArticle("COLUMNS.TXT");
    rd::articlePage() = rd::lineStore.lastPage > 0 ? 1 : 0;
}

}  // namespace

static void BM_PageText(benchmark::State& state) {
    bootOnce();
    qrx::core::useTextSet();
    openArticle();
    for (auto _ : state) rd::pagerOps->drawArticlePage();
    state.SetLabel(std::to_string(rd::lineStore.pageLength) + " lines");
}
BENCHMARK(BM_PageText)->Unit(benchmark::kMicrosecond);

static void BM_PagePixels(benchmark::State& state) {
    bootOnce();
    qrx::core::usePixelsSet();
    sc::selectBackPage(false);
    openArticle();
    for (auto _ : state) rd::pagerOps->drawArticlePage();
    state.SetLabel(std::to_string(rd::lineStore.pageLength) + " lines");
}
BENCHMARK(BM_PagePixels)->Unit(benchmark::kMicrosecond);

// The show alone, the part no page can do without.
static void BM_PageCopy(benchmark::State& state) {
    bootOnce();
    qrx::core::usePixelsSet();
    for (auto _ : state) sc::showBackPage();
}
BENCHMARK(BM_PageCopy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
