// The run time of the virtual PC: start-up, the poll point, the tick hook,
// the headless key script and the exit chain. One thread: the program's.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/dump.h"
#include "pc/front/notice.h"
#include "pc/host.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/runtime_internal.h"
#include "pc/script.h"
#include "pc/speaker.h"
#include "pc/video.h"

namespace pc {

namespace {

constexpr int64_t NS_PER_MS = 1000000;
constexpr int64_t PRESENT_INTERVAL_NS = 16 * NS_PER_MS;
constexpr uint32_t EXHAUSTED_AFTER_TICKS = 182;
constexpr unsigned SPIN_LIMIT = 1000;
// Real time: looks at the keyboard or the clock within one tick before a
// program that never waits is put to sleep until the next tick.
constexpr unsigned REAL_SPIN_LIMIT = 500;

Machine* gMachine = nullptr;
std::unique_ptr<Front> gFront;
bool gBooted = false;
bool gVirtual = true;
const char* gProgram = "pc";
std::string gDumpDir;

TickHook gHook = nullptr;
uint32_t gHookTick = 0;
bool gInHook = false;
unsigned gSpin = 0;
uint32_t gLastIdleTick = 0;
unsigned gRealSpins = 0;
uint32_t gRealSpinTick = 0;

bool gDirty = true;
int64_t gLastCheckNs = 0;

std::vector<ExitProc> gExitProcs;
bool gFinished = false;
bool gInAtexit = false;
volatile sig_atomic_t gPendingSignal = 0;

// What the shown picture depends on besides display memory.
struct DisplayKey {
    uint8_t mode, overscan, cgaPaletteId, cgaBackground, cursorStart, cursorEnd;
    uint8_t palette[16];
    uint16_t displayStart;
    uint8_t bda[0x64 - 0x49];
    uint8_t rows;
    uint8_t mouseShown;
    int16_t mouseX, mouseY;
};

struct Shadow {
    DisplayKey key;
    uint8_t planes[4][65536];
    uint8_t colorText[32768];
    uint8_t monoText[4096];
};
Shadow* gShadow = nullptr;

DisplayKey keyOf(const Machine& m) {
    DisplayKey k;
    std::memset(&k, 0, sizeof k);
    k.mode = m.video.mode;
    k.overscan = m.video.overscan;
    k.cgaPaletteId = m.video.cgaPaletteId;
    k.cgaBackground = m.video.cgaBackground;
    k.cursorStart = m.video.cursorStart;
    k.cursorEnd = m.video.cursorEnd;
    std::memcpy(k.palette, m.video.palette, 16);
    k.displayStart = m.video.displayStart;
    std::memcpy(k.bda, m.bda + 0x49, sizeof k.bda);
    k.rows = m.bda[BDA_ROWS_MINUS_1];
    k.mouseShown = m.mouse.driverLoaded && m.mouse.hideCounter == 0;
    k.mouseX = m.mouse.x;
    k.mouseY = m.mouse.y;
    return k;
}

// The stretch of display memory the current mode shows.
void shownMemory(Machine& m, uint8_t*& mem, uint8_t*& shadow, size_t& size) {
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode, info)) info.segment = 0xB800, info.text = true, info.mono = false;
    if (info.segment == 0xA000) {
        mem = &m.planes[0][0];
        shadow = &gShadow->planes[0][0];
        size = sizeof m.planes;
    } else if (info.mono) {
        mem = m.monoText;
        shadow = gShadow->monoText;
        size = sizeof m.monoText;
    } else {
        mem = m.colorText;
        shadow = gShadow->colorText;
        size = sizeof m.colorText;
    }
}

Machine& defaultMachine() {
    static Machine* storage = new Machine;
    return *storage;
}

void startClock(Machine& m) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    time_t t = now.tv_sec;
    localtime_r(&t, &local);
    double secs = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
    uint32_t ticks = uint32_t(secs * TICKS_PER_SECOND);
    m.ticksAtStart = ticks >= TICKS_PER_DAY ? TICKS_PER_DAY - 1 : ticks;
    m.startNs = rt::hostNowNs();
    m.virtualNs = 0;
}

[[noreturn]] void exitNow(int code) {
    std::fflush(nullptr);
    if (gInAtexit) _exit(code);
    std::exit(code);
}

void finishRun() {
    if (gFinished) return;
    gFinished = true;
    if (gMachine) {
        speaker::noSound();
        if (gVirtual && !gDumpDir.empty()) dump::writeScreen(*gMachine, gDumpDir, "final");
    }
    if (gFront) {
        if (!gVirtual) rt::presentIfChanged(true);
        gFront->restore();
    }
}

void runExitChain() {
    // An exit procedure that halts goes on with the rest of the chain.
    while (!gExitProcs.empty()) {
        ExitProc p = gExitProcs.back();
        gExitProcs.pop_back();
        p();
    }
    finishRun();
}

void atexitHandler() {
    gInAtexit = true;
    runExitChain();
}

void onEndSignal(int sig) {
    if (gPendingSignal) {
        // The program did not come back to the layer: leave at once.
        if (gFront) gFront->restore();
        _exit(128 + sig);
    }
    gPendingSignal = sig;
}

struct sigaction gOldFatal[32];

void onFatalSignal(int sig) {
    if (gFront) gFront->restore();
    // Hand the signal to whoever had it before (a sanitizer, the default).
    sigaction(sig, &gOldFatal[sig], nullptr);
    raise(sig);
}

void installSignals() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = onEndSignal;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    sa.sa_handler = onFatalSignal;
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, &gOldFatal[sig]);
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace

namespace rt {

[[noreturn]] void settingError(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", gProgram, what.c_str());
    if (gFront) gFront->restore();
    std::fflush(nullptr);
    _exit(2);
}

}  // namespace rt

namespace {

// Driver coordinates of a click token: column/row in text modes, pixels in
// graphics modes (320-wide modes report x doubled).
void clickPosition(const Machine& m, int x, int y, int16_t& dx, int16_t& dy) {
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode, info)) info.text = true, info.columns = 80;
    if (info.text) {
        int cell = info.columns ? 640 / info.columns : 8;
        dx = int16_t((x > 0 ? x - 1 : 0) * cell);
        dy = int16_t((y > 0 ? y - 1 : 0) * 8);
    } else {
        dx = int16_t(info.width == 320 ? x * 2 : x);
        dy = int16_t(y);
    }
    if (dx < m.mouse.minX) dx = m.mouse.minX;
    if (dx > m.mouse.maxX) dx = m.mouse.maxX;
    if (dy < m.mouse.minY) dy = m.mouse.minY;
    if (dy > m.mouse.maxY) dy = m.mouse.maxY;
}

bool holding(const Machine& m, uint32_t now) {
    return m.scriptHoldTicks != 0 && int32_t(now - m.scriptHoldTicks) < 0;
}

bool scriptUsedUp(Machine& m) {
    uint32_t pos = m.scriptPos;
    return script::next(std::string_view(m.script, m.scriptLength), pos).kind == script::Token::End;
}

// Feeds the next script token when the program reads input and nothing is
// pending. True when a key or a click edge was delivered.
bool deliverScript(Machine& m) {
    if (!bios::keyBufferEmpty()) return false;
    uint32_t now = rt::ticksAtNs(m, rt::elapsedNs(m));
    if (holding(m, now)) return false;
    if (m.mouse.buttons) {
        // The release of a scripted click, a tick after its press.
        m.mouse.buttons = 0;
        m.scriptHoldTicks = now + 1;
        return true;
    }
    std::string_view text(m.script, m.scriptLength);
    for (;;) {
        uint32_t pos = m.scriptPos;
        script::Token t = script::next(text, pos);
        m.scriptPos = pos;
        switch (t.kind) {
            case script::Token::End:
                return false;
            case script::Token::Error:
                std::fprintf(stderr, "%s: PELLAVON_KEYS: unknown token '%s'\n", gProgram, t.text.c_str());
                halt(2);
            case script::Token::Key: {
                m.bda[BDA_SHIFT_STATE] = uint8_t((m.bda[BDA_SHIFT_STATE] & 0xF0) | (t.mods & 0x0F));
                uint16_t word = keys::wordFor(t.scan, t.mods, t.ch);
                if (word) bios::keyStuff(word);
                return true;
            }
            case script::Token::Click:
                clickPosition(m, t.x, t.y, m.mouse.x, m.mouse.y);
                m.mouse.buttons = 1;
                m.scriptHoldTicks = now + 1;
                return true;
            case script::Token::Wait:
                m.scriptHoldTicks = now + t.ticks;
                if (t.ticks) return false;
                break;
            case script::Token::Swap:
                dos::swapDisk(0);
                break;
            case script::Token::Dump:
                if (!gDumpDir.empty()) dump::writeScreen(m, gDumpDir, t.text);
                break;
        }
    }
}

// Counts the ticks a headless program waits for input after its script
// ran out, and ends it when no more can come.
void noteIdle(Machine& m) {
    // A test on bootHeadless without a script may tick as long as it likes.
    if (!gBooted && !m.scriptLoaded) return;
    if (!bios::keyBufferEmpty() || m.mouse.buttons) return;
    uint32_t now = rt::ticksAtNs(m, rt::elapsedNs(m));
    if (holding(m, now) || !scriptUsedUp(m)) return;
    if (now == gLastIdleTick) return;
    gLastIdleTick = now;
    if (++m.idleTicksAfterScript >= EXHAUSTED_AFTER_TICKS) {
        std::fputs("input script exhausted\n", stderr);
        halt(124);
    }
}

void handleEvent(Machine& m, const HostEvent& e) {
    auto clampMouse = [&](int16_t x, int16_t y) {
        m.mouse.x = x < m.mouse.minX ? m.mouse.minX : x > m.mouse.maxX ? m.mouse.maxX : x;
        m.mouse.y = y < m.mouse.minY ? m.mouse.minY : y > m.mouse.maxY ? m.mouse.maxY : y;
    };
    switch (e.type) {
        case HostEvent::KeyDown: {
            m.bda[BDA_SHIFT_STATE] = e.mods;
            uint16_t word = keys::wordFor(e.scan, e.mods, e.ch);
            if (word) bios::keyStuff(word);
            break;
        }
        case HostEvent::KeyUp:
            m.bda[BDA_SHIFT_STATE] = e.mods;
            break;
        case HostEvent::MouseMove:
            clampMouse(e.x, e.y);
            break;
        case HostEvent::MouseButton:
            clampMouse(e.x, e.y);
            mouse::buttonsFromHost(m, e.buttons);
            break;
        case HostEvent::ReleaseAll:
            m.bda[BDA_SHIFT_STATE] &= uint8_t(SHIFT_SCROLL_LOCK | SHIFT_NUM_LOCK | SHIFT_CAPS_LOCK | SHIFT_INSERT);
            m.mouse.buttons = 0;
            break;
        case HostEvent::SwapDisk:
            dos::swapDisk(0);
            notice::diskInDriveA(m);
            rt::markDirty();  // shown with the next frame
            break;
        case HostEvent::Quit:
            halt(0);
        default:
            break;
    }
}

void adoptConsoleSize(Machine& m) {
    if (m.modeSetByProgram || console::redirected()) return;
    int columns = 0, rows = 0;
    gFront->consoleSize(columns, rows);
    if (columns <= 0 || rows <= 0) return;
    rt::bdaPutWord(m, BDA_COLUMNS, uint16_t(columns > 255 ? 255 : columns));
    m.bda[BDA_ROWS_MINUS_1] = uint8_t(rows > 256 ? 255 : rows - 1);
}

void commonStart() {
    gVirtual = gFront->virtualTime();
    Machine& m = *gMachine;
    gHookTick = rt::ticksAtNs(m, rt::elapsedNs(m));
    gLastIdleTick = gHookTick - 1;
    if (!gShadow) gShadow = new Shadow;
    gDirty = true;
}

// Sleeps until the next tick or host event. Headless never comes here.
void sleepToNextTick(Machine& m) {
    rt::presentIfChanged(true);
    int64_t untilTick = rt::nsOfTick(m, rt::ticksAtNs(m, rt::elapsedNs(m)) + 1) - rt::elapsedNs(m);
    int ms = int((untilTick + NS_PER_MS - 1) / NS_PER_MS);
    gFront->waitEvent(ms < 1 ? 1 : ms);
    rt::pumpEvents();
}

// A program that checks for a key or reads the clock in a loop of its own
// (the way DOS programs wait) would keep a host core busy: nothing it
// looks at can change before the next tick or host event, so once it has
// looked often enough within one tick it sleeps until then.
void realSpin(bool activity) {
    Machine& m = *gMachine;
    uint32_t now = rt::ticksAtNs(m, rt::elapsedNs(m));
    if (activity || now != gRealSpinTick) {
        gRealSpinTick = now;
        gRealSpins = 0;
        return;
    }
    if (++gRealSpins < REAL_SPIN_LIMIT) return;
    gRealSpins = 0;
    sleepToNextTick(m);
}

}  // namespace

// --- Shared with the other files of the layer ---

namespace rt {

Front* front() { return gFront.get(); }
bool virtualTime() { return gVirtual; }
bool inTickHook() { return gInHook; }
const char* dumpDir() { return gDumpDir.c_str(); }

int64_t hostNowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t elapsedNs(const Machine& m) {
    if (gVirtual) return m.virtualNs;
    int64_t e = hostNowNs() - m.startNs;
    return e < 0 ? 0 : e;
}

uint32_t ticksAtNs(const Machine& m, int64_t ns) {
    if (ns < 0) ns = 0;
    unsigned __int128 t = (unsigned __int128)uint64_t(ns) * 1193182u / 65536000000000ull;
    return uint32_t(m.ticksAtStart + uint32_t(t));
}

int64_t nsOfTick(const Machine& m, uint32_t tick) {
    uint32_t k = tick - m.ticksAtStart;
    unsigned __int128 n = (unsigned __int128)k * 65536000000000ull + 1193181u;
    return int64_t(n / 1193182u);
}

bool runDueTicks() {
    Machine& m = machine();
    uint32_t now = ticksAtNs(m, elapsedNs(m));
    bdaPutWord(m, BDA_TICKS, uint16_t(now));
    bdaPutWord(m, BDA_TICKS + 2, uint16_t(now >> 16));
    if (gInHook) return false;
    bool passed = int32_t(now - gHookTick) > 0;
    while (int32_t(now - gHookTick) > 0) {
        ++gHookTick;
        if (gHook) {
            gInHook = true;
            gHook();
            gInHook = false;
        }
    }
    return passed;
}

void advanceVirtual(int64_t ns) {
    Machine& m = machine();
    int64_t target = m.virtualNs + (ns > 0 ? ns : 0);
    for (;;) {
        int64_t next = nsOfTick(m, ticksAtNs(m, m.virtualNs) + 1);
        if (next > target) break;
        m.virtualNs = next;
        runDueTicks();
    }
    m.virtualNs = target;
    runDueTicks();
}

void advanceOneTick() {
    Machine& m = machine();
    m.virtualNs = nsOfTick(m, ticksAtNs(m, m.virtualNs) + 1);
    runDueTicks();
}

void markDirty() { gDirty = true; }

bool presentIfChanged(bool force) {
    if (!gFront || gVirtual || !gShadow) return false;
    int64_t now = hostNowNs();
    if (!force && now - gLastCheckNs < PRESENT_INTERVAL_NS) return false;
    gLastCheckNs = now;
    Machine& m = machine();
    DisplayKey key = keyOf(m);
    uint8_t *mem, *shadow;
    size_t size;
    shownMemory(m, mem, shadow, size);
    bool changed = gDirty || std::memcmp(&key, &gShadow->key, sizeof key) != 0 || std::memcmp(mem, shadow, size) != 0;
    gDirty = false;
    if (!changed) return false;
    gShadow->key = key;
    std::memcpy(shadow, mem, size);
    ++m.frameSerial;
    gFront->present(m);
    return true;
}

void checkSignals() {
    int sig = gPendingSignal;
    if (!sig) return;
    gPendingSignal = 0;
    runExitChain();
    std::fflush(nullptr);
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

bool pumpEvents() {
    checkSignals();
    if (gInHook || !gFront) return false;
    Machine& m = machine();
    bool any = false;
    HostEvent e;
    while (gFront->pollEvent(e)) {
        any = true;
        handleEvent(m, e);
    }
    if (any) gDirty = gDirty || m.mouse.hideCounter == 0;
    return runDueTicks() || any;
}

void inputPoint(bool scriptMayDeliver) {
    if (gInHook) return;
    Machine& m = machine();
    if (!gVirtual) {
        bool activity = pumpEvents();
        presentIfChanged(false);
        if (gFront) realSpin(activity || !bios::keyBufferEmpty());
        return;
    }
    pumpEvents();
    if (scriptMayDeliver && deliverScript(m)) { gSpin = 0; return; }
    noteIdle(m);
    // A program that spins on a key check without ever waiting would stop
    // the virtual clock: let it move now and then.
    if (++gSpin >= SPIN_LIMIT) {
        gSpin = 0;
        advanceOneTick();
    }
}

void noteSpin() {
    if (gInHook) return;
    if (!gVirtual) {
        if (gFront) realSpin(false);
        return;
    }
    if (++gSpin >= SPIN_LIMIT) {
        gSpin = 0;
        advanceOneTick();
    }
}

void resetSpin() {
    gSpin = 0;
    gRealSpins = 0;
}

}  // namespace rt

// --- The public run time ---

Machine& machine() {
    if (!gMachine) bootHeadless(MachineKind::Vga, MouseKind::On);
    return *gMachine;
}

void bootHeadless(MachineKind kind, MouseKind mouse) { bootWithFront(createHeadlessFront(), kind, mouse); }

void bootWithFront(std::unique_ptr<Front> front, MachineKind kind, MouseKind mouse) {
    if (!gMachine) gMachine = &defaultMachine();
    gFront = std::move(front);
    bios::powerOn(*gMachine, kind, mouse);
    startClock(*gMachine);
    std::string error;
    script::load(*gMachine, nullptr, error);
    gExitProcs.clear();
    gHook = nullptr;
    gInHook = false;
    gSpin = 0;
    commonStart();
}

void boot(const char* programName) {
    if (gBooted) return;
    gBooted = true;
    if (programName && *programName) gProgram = programName;
    signal(SIGPIPE, SIG_IGN);
    gDumpDir = rt::dumpDirFromEnvironment();
    memory::configure(std::getenv("PELLAVON_MEMORY"));
    if (!memory::configured()) rt::settingError("PELLAVON_MEMORY must be a number of bytes");
    // A mistyped drive list would otherwise run on with the wrong disks.
    if (!dos::drivesReadable(std::getenv("PELLAVON_DRIVES")))
        rt::settingError("PELLAVON_DRIVES must be LETTER=DIR[|DIR...][,media=360k|720k|1.2m|1.44m|hd]"
                         "[,label=NAME] items separated by ;");

    std::unique_ptr<Front> hostFront;
    Machine* attached = attachToHost(hostFront);
    if (attached && hostFront) {
        gMachine = attached;
        gFront = std::move(hostFront);
        commonStart();
    } else {
        gFront.reset();
        gFront = rt::frontFromEnvironment(gProgram);
        gMachine = &defaultMachine();
        bios::powerOn(*gMachine, rt::machineKindFromEnvironment(*gFront), rt::mouseKindFromEnvironment());
        startClock(*gMachine);
        rt::startTicksFromEnvironment(*gMachine);
        std::string error;
        if (!script::load(*gMachine, std::getenv("PELLAVON_KEYS"), error)) rt::settingError("PELLAVON_KEYS: " + error);
        commonStart();
        adoptConsoleSize(*gMachine);
    }
    installSignals();
    std::atexit(atexitHandler);
    gFront->setTitle(gProgram);
    rt::presentIfChanged(true);
}

void pollWait() {
    rt::checkSignals();
    if (gInHook) return;
    Machine& m = machine();
    gSpin = 0;
    if (gVirtual) {
        rt::pumpEvents();
        if (!deliverScript(m)) {
            rt::advanceOneTick();
            noteIdle(m);
        }
        return;
    }
    gRealSpins = 0;
    bool active = rt::pumpEvents();
    bool presented = rt::presentIfChanged(false);
    if (active || presented) return;
    sleepToNextTick(m);
}

void pump() {
    rt::checkSignals();
    if (gInHook) return;
    machine();
    if (gVirtual) {
        // Headless time moves only when the program waits; a busy loop of
        // pumps gets a tick now and then. No script key comes here: a pump
        // is no read of input.
        rt::pumpEvents();
        rt::noteSpin();
        return;
    }
    rt::pumpEvents();
    rt::presentIfChanged(false);
}

void setTickHook(TickHook hook) {
    Machine& m = machine();
    gHook = hook;
    gHookTick = rt::ticksAtNs(m, rt::elapsedNs(m));
}

TickHook tickHook() { return gHook; }

void addExitProc(ExitProc proc) {
    if (proc) gExitProcs.push_back(proc);
}

void halt(int code) {
    runExitChain();
    exitNow(code);
}

void runError(int code) {
    runExitChain();
    std::fprintf(stderr, "Runtime error %d\n", code);
    exitNow(code);
}

void displayChanged() {
    gDirty = true;
    if (gMachine) ++gMachine->frameSerial;
}

}  // namespace pc
