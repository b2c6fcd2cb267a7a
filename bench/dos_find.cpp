// Listing one large directory through find first / find next against a
// plain readdir + stat of it (what du does per directory).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/dos.h"

namespace {

const std::string& bigDir() {
    static std::string dir = [] {
        const char* env = std::getenv("BENCH_DIR");
        // BENCH_UPPER=1: names DOS keeps as they are; else long lower-case
        // names that all need an alias (the costly case).
        bool upper = std::getenv("BENCH_UPPER") != nullptr;
        std::string d = env ? env : upper ? "/tmp/pellavon_bench_find_upper" : "/tmp/pellavon_bench_find";
        ::mkdir(d.c_str(), 0755);
        auto name = [&](int i) {
            char n[32];
            std::snprintf(n, sizeof n, upper ? "F%05d.DAT" : "file_%d.dat", i);
            return d + "/" + n;
        };
        if (access(name(99999).c_str(), F_OK) != 0)
            for (int i = 0; i < 100000; ++i) {
                std::string p = name(i);
                int fd = ::open(p.c_str(), O_CREAT | O_WRONLY, 0644);
                if (fd >= 0) ::close(fd);
            }
        return d;
    }();
    return dir;
}

void BM_ReaddirStat(benchmark::State& state) {
    const std::string& d = bigDir();
    for (auto _ : state) {
        uint64_t total = 0, n = 0;
        DIR* dir = opendir(d.c_str());
        while (dirent* e = readdir(dir)) {
            struct stat st;
            if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) total += uint64_t(st.st_size), ++n;
        }
        closedir(dir);
        benchmark::DoNotOptimize(total);
        state.counters["entries"] = double(n);
    }
}

void BM_FindFirstNext(benchmark::State& state) {
    std::string drives = "C=" + bigDir();
    pc::dos::configure(drives.c_str(), "C:\\");
    for (auto _ : state) {
        pc::dos::configure(drives.c_str(), "C:\\");   // no cached listing: a cold walk's cost
        uint64_t total = 0, n = 0;
        pc::dos::FindData f;
        for (uint16_t e = pc::dos::findFirst("C:\\*.*", pc::dos::ATTR_ALL, f); e == 0; e = pc::dos::findNext(f))
            total += f.size, ++n;
        benchmark::DoNotOptimize(total);
        state.counters["entries"] = double(n);
    }
}

}  // namespace

BENCHMARK(BM_ReaddirStat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindFirstNext)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
