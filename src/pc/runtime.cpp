// The run time of the virtual PC: start-up, the poll point, the tick hook,
// the headless key script and the exit chain. One thread: the program's.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/dump.h"
#include "pc/front/notice.h"
#include "pc/front/text_view.h"
#include "pc/host/host.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/runtime_internal.h"
#include "pc/script.h"
#include "pc/settings.h"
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

// Everything the run time keeps between calls. Every start (boot, or a
// test's bootWithFront) begins from a fresh one, so nothing of an earlier
// start leaks into the next.
struct RunTime {
    Machine* machine = nullptr;
    std::unique_ptr<Front> front;
    bool booted = false;          // started by boot(): a program, not a test
    bool virtualTime = true;
    const char* program = "pc";
    std::string dumpDir;

    TickHook hook = nullptr;
    uint32_t hookTick = 0;
    bool inHook = false;
    unsigned spin = 0;            // headless: reads without a wait
    uint32_t lastIdleTick = 0;
    unsigned realSpins = 0;       // real time: looks within one tick
    uint32_t realSpinTick = 0;

    bool dirty = true;
    int64_t lastCheckNs = 0;
    // What was last presented, for comparing: made at the first present
    // in real time, so a headless program (or one that only writes lines)
    // never zeroes its 300 KB.
    std::unique_ptr<Shadow> shadow;

    std::vector<ExitProc> exitProcs;
    bool finished = false;
    bool ownFront = false;        // a program on its own, not one of a chain
    bool inAtexit = false;
    volatile sig_atomic_t pendingSignal = 0;
};
RunTime gRun;

// A program run by rt::runHere: where its end goes back to, and the
// run time of the caller, put aside while it runs.
struct HereRun {
    std::jmp_buf back;
    int code = 0;
    HereRun* outer = nullptr;
};
HereRun* gHere = nullptr;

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
        shadow = &gRun.shadow->planes[0][0];
        size = sizeof m.planes;
    } else if (info.mono) {
        mem = m.monoText;
        shadow = gRun.shadow->monoText;
        size = sizeof m.monoText;
    } else {
        mem = m.colorText;
        shadow = gRun.shadow->colorText;
        size = sizeof m.colorText;
    }
}

// The program's own machine, made once and kept to the end. Its storage
// comes zeroed from calloc (fresh pages from the system at this size), and
// the machine is made in it without writing its memories over: a page of
// display memory is touched only when something uses it.
Machine& defaultMachine() {
    static Machine* storage = [] {
        void* p = std::calloc(1, sizeof(Machine));
        if (!p) throw std::bad_alloc();
        return new (p) Machine;
    }();
    return *storage;
}

uint32_t ticksSinceMidnight() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    time_t t = now.tv_sec;
    localtime_r(&t, &local);
    double secs = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
    uint32_t ticks = uint32_t(secs * TICKS_PER_SECOND);
    return ticks >= TICKS_PER_DAY ? TICKS_PER_DAY - 1 : ticks;
}

[[noreturn]] void exitNow(int code) {
    std::fflush(nullptr);
    if (gHere) {
        gHere->code = code;
        std::longjmp(gHere->back, 1);
    }
    if (gRun.inAtexit) _exit(code);
    std::exit(code);
}

// A window closes with its program and headless shows nothing: what a
// program on its own, started at a terminal, leaves on a text screen
// (`vexum /?`) is written to that terminal, as DOS left it on the screen.
void leaveTextOnTerminal() {
    if (!gRun.ownFront || !gRun.machine || !gRun.front || !isatty(1)) return;
    const char* name = gRun.front->name();
    if (std::strcmp(name, "sdl") != 0 && std::strcmp(name, "headless") != 0) return;
    std::string text = dump::screenText(*gRun.machine), out;
    size_t keep = 0;   // out's length up to its last line with text
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t last = text.find_last_not_of(' ', end - 1);
        if (end > at && last != std::string::npos && last >= at) {
            out.append(text, at, last + 1 - at);
            keep = out.size() + 1;
        }
        out += '\n';
        at = end + 1;
    }
    out.resize(keep);
    std::fflush(stdout);
    for (size_t at = 0; at < out.size();) {
        ssize_t n = ::write(1, out.data() + at, out.size() - at);
        if (n <= 0) break;
        at += size_t(n);
    }
}

void finishRun() {
    if (gRun.finished) return;
    gRun.finished = true;
    console::flush();
    if (gRun.machine) {
        speaker::noSound();
        if (gRun.virtualTime && !gRun.dumpDir.empty()) dump::writeScreen(*gRun.machine, gRun.dumpDir, "final");
    }
    if (gRun.front) {
        if (!gRun.virtualTime) rt::presentIfChanged(true);
        gRun.front->restore();
    }
    leaveTextOnTerminal();
}

void runExitChain() {
    // An exit procedure that halts goes on with the rest of the chain.
    while (!gRun.exitProcs.empty()) {
        ExitProc p = gRun.exitProcs.back();
        gRun.exitProcs.pop_back();
        p();
    }
    finishRun();
}

void atexitHandler() {
    gRun.inAtexit = true;
    runExitChain();
}

void onEndSignal(int sig) {
    if (gRun.pendingSignal) {
        // The program did not come back to the layer: leave at once.
        if (gRun.front) gRun.front->restore();
        _exit(128 + sig);
    }
    gRun.pendingSignal = sig;
}

struct sigaction gOldFatal[32];

void onFatalSignal(int sig) {
    if (gRun.front) gRun.front->restore();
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
    std::fprintf(stderr, "%s: %s\n", gRun.program, what.c_str());
    if (gRun.front) gRun.front->restore();
    if (gHere) exitNow(2);
    std::fflush(nullptr);
    _exit(2);
}

}  // namespace rt

namespace {

// Ctrl+F9 or the window closed: the program ends through its exit chain,
// and a chain of programs around it ends too.
[[noreturn]] void quitRun() {
    endChain();
    halt(0);
}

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
                std::fprintf(stderr, "%s: PELLAVON_KEYS: unknown token '%s'\n", gRun.program, t.text.c_str());
                halt(2);
            case script::Token::Key: {
                // Ctrl+F9 is the front-ends' hotkey, never a key of the program.
                if (t.scan == keys::SC_F1 + 8 && (t.mods & SHIFT_CTRL) && !(t.mods & SHIFT_ALT)) quitRun();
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
                if (!gRun.dumpDir.empty()) dump::writeScreen(m, gRun.dumpDir, t.text);
                break;
        }
    }
}

// Counts the ticks a headless program waits for input after its script
// ran out, and ends it when no more can come.
void noteIdle(Machine& m) {
    // A test on bootHeadless without a script may tick as long as it likes.
    if (!gRun.booted && !m.scriptLoaded) return;
    if (!bios::keyBufferEmpty() || m.mouse.buttons) return;
    uint32_t now = rt::ticksAtNs(m, rt::elapsedNs(m));
    if (holding(m, now) || !scriptUsedUp(m)) return;
    if (now == gRun.lastIdleTick) return;
    gRun.lastIdleTick = now;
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
            quitRun();
        default:
            break;
    }
}

void adoptConsoleSize(Machine& m) {
    if (m.modeSetByProgram || console::redirected()) return;
    int columns = 0, rows = 0;
    gRun.front->consoleSize(columns, rows);
    if (columns <= 0 || rows <= 0) return;
    rt::bdaPutWord(m, BDA_COLUMNS, uint16_t(columns > 255 ? 255 : columns));
    m.bda[BDA_ROWS_MINUS_1] = uint8_t(rows > 256 ? 255 : rows - 1);
}

// The one start of the run time: on a machine already powered on (its
// own, or a host's), shown by front.
void startOn(Machine& m, std::unique_ptr<Front> front) {
    gRun.machine = &m;
    gRun.front = std::move(front);
    gRun.virtualTime = gRun.front->virtualTime();
    gRun.hookTick = rt::ticksAtNs(m, rt::elapsedNs(m));
    gRun.lastIdleTick = gRun.hookTick - 1;
    gRun.dirty = true;
}

// Sleeps until the next tick or host event. Headless never comes here.
void sleepToNextTick(Machine& m) {
    rt::presentIfChanged(true);
    int64_t untilTick = rt::nsOfTick(m, rt::ticksAtNs(m, rt::elapsedNs(m)) + 1) - rt::elapsedNs(m);
    int ms = int((untilTick + NS_PER_MS - 1) / NS_PER_MS);
    gRun.front->waitEvent(ms < 1 ? 1 : ms);
    rt::pumpEvents();
}

// A program that checks for a key or reads the clock in a loop of its own
// (the way DOS programs wait) would keep a host core busy: nothing it
// looks at can change before the next tick or host event, so once it has
// looked often enough within one tick it sleeps until then.
void realSpin(bool activity) {
    Machine& m = *gRun.machine;
    uint32_t now = rt::ticksAtNs(m, rt::elapsedNs(m));
    if (activity || now != gRun.realSpinTick) {
        gRun.realSpinTick = now;
        gRun.realSpins = 0;
        return;
    }
    if (++gRun.realSpins < REAL_SPIN_LIMIT) return;
    gRun.realSpins = 0;
    sleepToNextTick(m);
}

}  // namespace

// --- Shared with the other files of the layer ---

namespace rt {

Front* front() { return gRun.front.get(); }
bool virtualTime() { return gRun.virtualTime; }
bool inTickHook() { return gRun.inHook; }
const char* dumpDir() { return gRun.dumpDir.c_str(); }

int64_t hostNowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t elapsedNs(const Machine& m) {
    if (gRun.virtualTime) return m.virtualNs;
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
    if (gRun.inHook) return false;
    bool passed = int32_t(now - gRun.hookTick) > 0;
    while (int32_t(now - gRun.hookTick) > 0) {
        ++gRun.hookTick;
        if (gRun.hook) {
            gRun.inHook = true;
            gRun.hook();
            gRun.inHook = false;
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

void markDirty() { gRun.dirty = true; }

namespace {

// The first and the last byte at which a and b differ; false when none does.
bool differingRange(const uint8_t* a, const uint8_t* b, size_t n, size_t& first, size_t& last) {
    constexpr size_t CHUNK = 256;
    size_t lo = 0;
    while (lo < n && std::memcmp(a + lo, b + lo, std::min(CHUNK, n - lo)) == 0) lo += CHUNK;
    if (lo >= n) return false;
    while (a[lo] == b[lo]) ++lo;
    size_t hi = n;
    while (hi - lo > CHUNK && std::memcmp(a + hi - CHUNK, b + hi - CHUNK, CHUNK) == 0) hi -= CHUNK;
    while (a[hi - 1] == b[hi - 1]) --hi;
    first = lo;
    last = hi - 1;
    return true;
}

// The rows of the shown picture that bytes [first, last] of the shown
// memory lie on (see shownMemory); false when that is not simply said (a
// wrap, CGA's interleaved lines, a mode the layer does not know).
bool rowsOf(const Machine& m, size_t first, size_t last, int16_t& top, int16_t& bottom) {
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode & 0x7F, info)) return false;
    long start, perRow, rows;
    if (info.segment == 0xA000) {
        start = m.video.displayStart;
        perRow = info.bytesPerLine;
        rows = info.height;
    } else if (info.text) {
        textview::TextView v;
        if (!textview::textView(m, v)) return false;
        start = long(v.cells - (info.mono ? m.monoText : m.colorText));
        perRow = long(v.columns) * 2;
        rows = v.rows;
    } else {
        return false;
    }
    if (long(first) < start) return false;
    long t = (long(first) - start) / perRow, b = (long(last) - start) / perRow + 1;
    top = int16_t(std::min(t, rows));
    bottom = int16_t(std::min(b, rows));
    return true;
}

}  // namespace

bool presentIfChanged(bool force) {
    if (!gRun.front || gRun.virtualTime) return false;
    if (!gRun.shadow) gRun.shadow = std::make_unique<Shadow>();
    int64_t now = hostNowNs();
    if (!force && now - gRun.lastCheckNs < PRESENT_INTERVAL_NS) return false;
    gRun.lastCheckNs = now;
    Machine& m = machine();
    DisplayKey key = keyOf(m);
    uint8_t *mem, *shadow;
    size_t size;
    shownMemory(m, mem, shadow, size);
    bool whole = std::memcmp(&key, &gRun.shadow->key, sizeof key) != 0;
    // The four planes lie one after another, an offset the same pixels in
    // each: the span is of offsets in any of them.
    size_t part = size == sizeof m.planes ? sizeof m.planes[0] : size;
    size_t first = part, last = 0;
    bool memoryChanged = false;
    for (size_t at = 0; at < size; at += part) {
        size_t f, l;
        if (!differingRange(mem + at, shadow + at, part, f, l)) continue;
        memoryChanged = true;
        first = std::min(first, f);
        last = std::max(last, l);
        std::memcpy(shadow + at + f, mem + at + f, l + 1 - f);
    }
    bool dirty = gRun.dirty;
    gRun.dirty = false;
    if (!whole && !memoryChanged && !dirty) return false;
    // The rows changed go with the present, so a front-end renders and
    // sends only those.
    // Marked changed with nothing found that did: presented all the same,
    // with no rows (a notice may wait for the present).
    m.changedTop = 0;
    m.changedBottom = whole ? Machine::CHANGED_ALL : 0;
    if (!whole && memoryChanged && !rowsOf(m, first, last, m.changedTop, m.changedBottom)) {
        m.changedTop = 0;
        m.changedBottom = Machine::CHANGED_ALL;
    }
    gRun.shadow->key = key;
    ++m.frameSerial;
    gRun.front->present(m);
    return true;
}

void checkSignals() {
    int sig = gRun.pendingSignal;
    if (!sig) return;
    gRun.pendingSignal = 0;
    runExitChain();
    std::fflush(nullptr);
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

bool pumpEvents() {
    checkSignals();
    if (gRun.inHook || !gRun.front) return false;
    Machine& m = machine();
    bool any = false, pressed = false;
    HostEvent e;
    while (gRun.front->pollEvent(e)) {
        any = true;
        pressed = pressed || e.type == HostEvent::KeyDown || e.type == HostEvent::MouseButton;
        handleEvent(m, e);
    }
    if (any) gRun.dirty = gRun.dirty || m.mouse.hideCounter == 0;
    bool ticked = runDueTicks();
    // A program that takes its input in the tick hook would see a key only
    // at the next tick, up to 55 ms on: in real time the hook runs once
    // more as the key comes (the clock does not move), so the key is acted
    // on at once. A virtual clock has no such wait to cut.
    if (pressed && !ticked && !gRun.virtualTime && gRun.hook && !gRun.inHook) {
        gRun.inHook = true;
        gRun.hook();
        gRun.inHook = false;
    }
    return ticked || any;
}

void inputPoint(bool scriptMayDeliver) {
    // Whoever reads the output may be waiting for the prompt before it.
    console::flush();
    if (gRun.inHook) return;
    Machine& m = machine();
    if (!gRun.virtualTime) {
        bool activity = pumpEvents();
        // A key script in a window plays at the clock's pace, and after it
        // the person goes on: nothing ends the run when it runs out.
        if (scriptMayDeliver && m.scriptLoaded && deliverScript(m)) activity = true;
        presentIfChanged(false);
        if (gRun.front) realSpin(activity || !bios::keyBufferEmpty());
        return;
    }
    pumpEvents();
    if (scriptMayDeliver && deliverScript(m)) { gRun.spin = 0; return; }
    noteIdle(m);
    // A program that spins on a key check without ever waiting would stop
    // the virtual clock: let it move now and then.
    if (++gRun.spin >= SPIN_LIMIT) {
        gRun.spin = 0;
        advanceOneTick();
    }
}

void noteSpin() {
    if (gRun.inHook) return;
    if (!gRun.virtualTime) {
        if (gRun.front) realSpin(false);
        return;
    }
    if (++gRun.spin >= SPIN_LIMIT) {
        gRun.spin = 0;
        advanceOneTick();
    }
}

void resetSpin() {
    gRun.spin = 0;
    gRun.realSpins = 0;
}

}  // namespace rt

// --- The public run time ---

namespace rt {

void startMachine(Machine& m, MachineKind kind, MouseKind mouse, const uint32_t* ticks) {
    bios::powerOn(m, kind, mouse);
    m.ticksAtStart = ticks ? *ticks : ticksSinceMidnight();
    m.startNs = hostNowNs();
    m.virtualNs = 0;
}

void reset() {
    // The old front-end goes first: it may still look at the machine.
    gRun.front.reset();
    gRun = RunTime();
}

int runHere(int (*entry)(int, char**), int argc, char** argv) {
    HereRun here;
    here.outer = gHere;
    RunTime caller = std::move(gRun);
    gRun = RunTime();
    gHere = &here;
    // Nothing with a destructor lives in this frame across the jump: the
    // program's end comes back here from however deep it was.
    if (setjmp(here.back) == 0) halt(entry(argc, argv));
    gHere = here.outer;
    gRun.front.reset();
    gRun = std::move(caller);
    return here.code;
}

}  // namespace rt

Machine& machine() {
    if (!gRun.machine) bootHeadless(MachineKind::Vga, MouseKind::On);
    return *gRun.machine;
}

void bootHeadless(MachineKind kind, MouseKind mouse) { bootWithFront(createHeadlessFront(), kind, mouse); }

void bootWithFront(std::unique_ptr<Front> front, MachineKind kind, MouseKind mouse) {
    rt::reset();
    Machine& m = defaultMachine();
    rt::startMachine(m, kind, mouse, nullptr);
    std::string error;
    script::load(m, nullptr, error);
    startOn(m, std::move(front));
}

void boot(const char* programName) {
    if (gRun.booted) return;
    rt::reset();
    gRun.booted = true;
    if (programName && *programName) gRun.program = programName;
    signal(SIGPIPE, SIG_IGN);
    settings::Settings s;
    std::string error;
    if (!settings::read(s, error)) rt::settingError(error);
    gRun.dumpDir = s.dumpDir;
    memory::configure(s.memory.c_str());

    std::unique_ptr<Front> hostFront;
    if (Machine* attached = attachToHost(hostFront); attached && hostFront) {
        // The host set the machine up from the same settings.
        startOn(*attached, std::move(hostFront));
    } else {
        std::unique_ptr<Front> front = settings::openFront(s, gRun.program, error);
        if (!front) rt::settingError(error);
        Machine& m = defaultMachine();
        rt::startMachine(m, settings::machineFor(s, *front), s.mouse, s.ticksGiven ? &s.ticks : nullptr);
        if (!script::load(m, s.keys.empty() ? nullptr : s.keys.c_str(), error)) rt::settingError("PELLAVON_KEYS: " + error);
        startOn(m, std::move(front));
        gRun.ownFront = true;
        adoptConsoleSize(m);
    }
    if (!gHere) {
        installSignals();
        std::atexit(atexitHandler);
    }
    gRun.front->setTitle(gRun.program);
    rt::presentIfChanged(true);
}

void pollWait() {
    console::flush();
    rt::checkSignals();
    if (gRun.inHook) return;
    Machine& m = machine();
    gRun.spin = 0;
    if (gRun.virtualTime) {
        rt::pumpEvents();
        if (!deliverScript(m)) {
            rt::advanceOneTick();
            noteIdle(m);
        }
        return;
    }
    gRun.realSpins = 0;
    bool active = rt::pumpEvents();
    if (m.scriptLoaded && deliverScript(m)) return;
    bool presented = rt::presentIfChanged(false);
    if (active || presented) return;
    sleepToNextTick(m);
}

void pump() {
    rt::checkSignals();
    if (gRun.inHook) return;
    machine();
    if (gRun.virtualTime) {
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
    gRun.hook = hook;
    gRun.hookTick = rt::ticksAtNs(m, rt::elapsedNs(m));
}

TickHook tickHook() { return gRun.hook; }

void addExitProc(ExitProc proc) {
    if (proc) gRun.exitProcs.push_back(proc);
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

void displayChanged() { gRun.dirty = true; }

}  // namespace pc
