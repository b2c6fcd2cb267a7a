// Inside the virtual PC: the run time's state that its modules share.
// Program code never includes this.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc/front.h"
#include "pc/machine.h"

namespace pc::rt {

// The front-end in use; nullptr until boot (or bootHeadless).
Front* front();
// The clock is virtual (headless): it moves only when the program waits.
bool virtualTime();
// True while the user tick hook runs: the layer then neither delivers
// script input nor pumps, so the hook sees the machine as it stands.
bool inTickHook();

// Host CLOCK_MONOTONIC in nanoseconds.
int64_t hostNowNs();
// Nanoseconds since the machine's clock started (virtual or host time).
int64_t elapsedNs(const Machine& m);
// Tick count at a moment of elapsedNs, and the first nanosecond of a tick.
uint32_t ticksAtNs(const Machine& m, int64_t ns);
int64_t nsOfTick(const Machine& m, uint32_t tick);

// Runs the tick hook once for every tick that has passed since it last
// ran; stores the tick count in the data area. True when a tick passed.
bool runDueTicks();
// Headless: moves the virtual clock on by ns, running the ticks on the way.
void advanceVirtual(int64_t ns);
// Headless: moves the virtual clock to the start of the next tick.
void advanceOneTick();

// A read of input by program code that found nothing waiting: pumps the
// host's events, and in a headless run feeds the next script token (unless
// scriptMayDeliver is false: a mouse query moves time but takes no token).
void inputPoint(bool scriptMayDeliver = true);
// Events and due ticks without sleeping; the common part of pump().
bool pumpEvents();

// Headless: a program that only looks at the clock or the keyboard (never
// waits) gets a tick now and then, so it cannot stop time. pollWait and
// the waits start the count again.
void noteSpin();
void resetSpin();

// Marks the shown picture as changed.
void markDirty();
// Presents when the picture changed (checked at most ~60 times a second
// unless force). True when it presented.
bool presentIfChanged(bool force);

// A pending SIGINT/SIGTERM/SIGHUP ends the program here, through the chain.
void checkSignals();

// The host directory of PELLAVON_DUMP, "" when unset.
const char* dumpDir();

// Powers the machine on for its kind with the clock started: at ticks
// when given, else at the time of day. The one power-on of a program's
// own machine and of a host's.
void startMachine(Machine& m, MachineKind kind, MouseKind mouse, const uint32_t* ticks);
// Forgets everything of an earlier start (front-end, hook, exit chain,
// counters); every start begins with it.
void reset();

// Runs a program's entry (its main) on this thread, for a host that keeps
// its programs in its own process: the caller's run time is put aside and
// the program boots a fresh one; its end -- halt, a run-time error or the
// entry returning, each through the exit chain -- comes back here instead
// of ending the process, and the caller's run time returns. The program's
// exit code. The frames the end leaves are not unwound, so a program's
// blocks still held there are lost (the programs keep their state in
// module globals, which their own start resets).
int runHere(int (*entry)(int, char**), int argc, char** argv);

// A bad setting ends the program: "program: what" on standard error and
// exit code 2.
[[noreturn]] void settingError(const std::string& what);

}  // namespace pc::rt

namespace pc::rt {

inline uint16_t bdaGetWord(const Machine& m, uint16_t off) {
    return uint16_t(m.bda[off] | (m.bda[off + 1] << 8));
}
inline void bdaPutWord(Machine& m, uint16_t off, uint16_t v) {
    m.bda[off] = uint8_t(v);
    m.bda[off + 1] = uint8_t(v >> 8);
}

}  // namespace pc::rt
