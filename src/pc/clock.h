// The BIOS tick count and waits.
#pragma once
#include <cstdint>

namespace pc {

constexpr double TICKS_PER_SECOND = 1193182.0 / 65536.0;  // about 18.2
constexpr uint32_t TICKS_PER_DAY = 0x1800B0;

// The BIOS tick count (BDA 0x6C): counted from local midnight when the
// machine started (or from PELLAVON_TICKS), monotonic within a run.
uint32_t biosTicks();
// Waits ms milliseconds, pumping the machine (ticks run, input is queued).
void delayMs(unsigned ms);
// Waits until the tick count has moved on by n ticks.
void waitTicks(unsigned n);

}  // namespace pc
