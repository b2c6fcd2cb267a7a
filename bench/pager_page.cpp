// One article page of the pager: clearing the text area, drawing a page of
// display lines with their styles and the indicator, and showing it (what
// every page turn costs). The references in the same run are the page copy
// alone and the text shell's page of the same article.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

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

std::string sampleIssue() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    return (std::filesystem::path(buf).parent_path() / ".." / "issue" / "disk").lexically_normal().string();
}

// A headless VGA with the sample issue as drive C, in mode 10h.
void bootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    std::string drives = "C=" + sampleIssue();
    setenv("PELLAVON_VIDEO", "headless", 1);
    setenv("PELLAVON_DRIVES", drives.c_str(), 1);
    setenv("PELLAVON_CWD", "C:\\", 1);
    setenv("PELLAVON_MACHINE", "vga", 1);
    setenv("PELLAVON_PRINTER", "/dev/null", 1);
    pc::boot("bench_pager_page");
    const char* argv[] = {"qrx"};
    qrx::core::startShell(1, argv);
}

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
    qrx::core::usePixelSet();
    sc::selectBackPage(false);
    openArticle();
    for (auto _ : state) rd::pagerOps->drawArticlePage();
    state.SetLabel(std::to_string(rd::lineStore.pageLength) + " lines");
}
BENCHMARK(BM_PagePixels)->Unit(benchmark::kMicrosecond);

// The show alone, the part no page can do without.
static void BM_PageCopy(benchmark::State& state) {
    bootOnce();
    qrx::core::usePixelSet();
    for (auto _ : state) sc::showBackPage();
}
BENCHMARK(BM_PageCopy)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
