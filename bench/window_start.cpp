// Opening a window and showing its first frame, once: a text screen
// presented and waited for until it is on the window. Prints the time
// from main to that moment in microseconds, the process's peak resident
// memory in KB and the largest of its children's (the renderer probe, 0
// when none ran) (bench/window_start.sh runs it many times, on a
// display of its own). No Google Benchmark loop: what counts is the first
// time, in a fresh process.
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "pc/front.h"
#include "pc/host/power_on.h"
#include "pc/front/wakeable.h"

using namespace pc;

int main() {
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    for (int i = 0; i < 80 * 25; ++i) {
        m->colorText[2 * i] = uint8_t('A' + i % 26);
        m->colorText[2 * i + 1] = uint8_t(1 + i % 15);
    }
    auto front = createSdlFront("bench");
    auto* w = dynamic_cast<Wakeable*>(front.get());
    if (!front || !w) {
        std::fprintf(stderr, "no window (DISPLAY?)\n");
        return 1;
    }
    front->present(*m);
    w->flush();
    clock_gettime(CLOCK_MONOTONIC, &t1);
    front->restore();
    rusage u{}, c{};
    getrusage(RUSAGE_SELF, &u);
    getrusage(RUSAGE_CHILDREN, &c);
    std::printf("%ld %ld %ld\n", (t1.tv_sec - t0.tv_sec) * 1000000L + (t1.tv_nsec - t0.tv_nsec) / 1000L, u.ru_maxrss,
                c.ru_maxrss);
    return 0;
}
