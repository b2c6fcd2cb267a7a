// qrx figures: start-up to the first menu frame (a whole headless run that
// quits at the first key), and opening a 28,000-byte article (the reflow
// into display lines, in-process).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/ui/box.h"
#include "shell/reader/line_store.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct MemoryLines : qrx::issue::LineSource {
    const std::vector<std::string>* lines = nullptr;
    size_t next = 0;
    bool atEnd() override { return next >= lines->size(); }
    void readLine(pc::String255& line) override {
        line.clear();
        if (next < lines->size()) line = (*lines)[next++];
    }
};

// Paragraphs of ordinary prose, styles now and then, up to the size asked.
std::vector<std::string> articleOf(size_t bytes) {
    std::vector<std::string> lines = {"A long article"};
    size_t total = 0;
    int n = 0;
    while (total < bytes) {
        std::string l = (++n % 9 == 0) ? "" : "The reader turns the ^Bpage^B and the words flow on to line " +
                                                  std::to_string(n) + " of this text.";
        total += l.size() + 2;
        lines.push_back(l);
    }
    return lines;
}

void BM_LoadArticle28000(benchmark::State& state) {
    static qrx::reader::LineStore store;
    std::vector<std::string> lines = articleOf(28000);
    qrx::reader::LoadRules rules;
    rules.textWidth = 49;
    rules.measure = &qrx::issue::measureText;
    for (auto _ : state) {
        MemoryLines src;
        src.lines = &lines;
        qrx::reader::loadArticleLines(store, src, rules);
        benchmark::DoNotOptimize(store.articleLineCount);
    }
    state.counters["lines"] = store.articleLineCount;
}
BENCHMARK(BM_LoadArticle28000)->Unit(benchmark::kMicrosecond);

std::string binDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return fs::path(buf).parent_path().string();
}

void writeDos(const fs::path& p, const std::vector<std::string>& lines) {
    std::ofstream out(p, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
}

// A small issue; keys quit at the first menu frame (or open the article first).
int runQrx(const fs::path& issue, const char* keys) {
    std::string qrx = binDir() + "/qrx";
    std::vector<std::string> env = {"PELLAVON_VIDEO=headless", "PELLAVON_DRIVES=A=" + issue.string(),
                                    "PELLAVON_CWD=A:\\", std::string("PELLAVON_KEYS=") + keys};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("PELLAVON_", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    char* argv[] = {qrx.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, qrx.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path makeIssue() {
    fs::path dir = fs::temp_directory_path() / ("qrx-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    writeDos(dir / "MENU.QRY", {"MENU", "header", "1E:Long article,LONG.TXT,", "1SR:Games", "1E:One,ONE.TXT,ONE",
                                "1Z:Back", "1:Other,OTHER.TXT,"});
    writeDos(dir / "CONTENTS.QRY", {"CONTENTS", "Long", "A long article to read.", "", "Games", "Games.", ""});
    writeDos(dir / "LONG.TXT", articleOf(28000));
    return dir;
}

void resetStatus(const fs::path& dir) {
    writeDos(dir / "STATUS.QRY", {"Status file for ZENTROVA PUBLISHING", "text", "5", "Bench", "1", "1", "0", "0", "May 1993"});
}

void BM_StartupToFirstMenu(benchmark::State& state) {
    fs::path dir = makeIssue();
    for (auto _ : state) {
        state.PauseTiming();
        resetStatus(dir);
        state.ResumeTiming();
        if (runQrx(dir, "Esc y") != 0) state.SkipWithError("qrx failed");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupToFirstMenu)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupOpenLongArticle(benchmark::State& state) {
    fs::path dir = makeIssue();
    for (auto _ : state) {
        state.PauseTiming();
        resetStatus(dir);
        state.ResumeTiming();
        if (runQrx(dir, "Enter End Esc Esc y") != 0) state.SkipWithError("qrx failed");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartupOpenLongArticle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
