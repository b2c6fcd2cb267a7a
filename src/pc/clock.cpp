// The BIOS tick count and the waits.
#include "pc/clock.h"

#include <time.h>

#include "pc/pc.h"
#include "pc/runtime_internal.h"

namespace pc {

uint32_t biosTicks() {
    Machine& m = machine();
    rt::noteSpin();
    uint32_t now = rt::ticksAtNs(m, rt::elapsedNs(m));
    rt::bdaPutWord(m, BDA_TICKS, uint16_t(now));
    rt::bdaPutWord(m, BDA_TICKS + 2, uint16_t(now >> 16));
    return now;
}

void delayMs(unsigned ms) {
    Machine& m = machine();
    rt::checkSignals();
    rt::resetSpin();
    int64_t length = int64_t(ms) * 1000000;
    if (rt::virtualTime()) {
        if (!rt::inTickHook()) rt::advanceVirtual(length);
        return;
    }
    if (rt::inTickHook()) {
        // The hook must not run itself again: just let the time go by.
        timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000};
        while (nanosleep(&ts, &ts) != 0) {}
        return;
    }
    int64_t deadline = rt::hostNowNs() + length;
    for (;;) {
        rt::pumpEvents();
        rt::presentIfChanged(false);
        int64_t now = rt::hostNowNs();
        if (now >= deadline) break;
        int64_t nextTick = rt::nsOfTick(m, rt::ticksAtNs(m, rt::elapsedNs(m)) + 1) - rt::elapsedNs(m);
        int64_t wait = deadline - now < nextTick ? deadline - now : nextTick;
        // Wake up in time to show what the program drew before it waited.
        if (wait > 16000000) wait = 16000000;
        Front* f = rt::front();
        int waitMs = int((wait + 999999) / 1000000);
        if (f) f->waitEvent(waitMs < 1 ? 1 : waitMs);
    }
    rt::pumpEvents();
}

void waitTicks(unsigned n) {
    uint32_t start = biosTicks();
    rt::resetSpin();
    while (biosTicks() - start < n) {
        if (rt::inTickHook()) return;
        if (rt::virtualTime()) {
            rt::checkSignals();
            rt::advanceOneTick();
        } else {
            delayMs(1);
        }
        rt::resetSpin();
    }
}

}  // namespace pc
