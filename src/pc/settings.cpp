// The layer's settings, from the environment only (PELLAVON_*).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/clock.h"
#include "pc/front/term/term_front.h"
#include "pc/runtime_internal.h"

namespace pc::rt {

namespace {

bool envIs(const char* value, const char* name) { return value && std::strcmp(value, name) == 0; }

}  // namespace

// PELLAVON_TICKS: the tick count to start from instead of the time of day,
// so a headless run that reads the clock comes out the same every time.
void startTicksFromEnvironment(Machine& m) {
    const char* s = std::getenv("PELLAVON_TICKS");
    if (!s || !*s) return;
    char* end = nullptr;
    unsigned long v = std::strtoul(s, &end, 10);
    if (*end || s[0] == '-' || v >= TICKS_PER_DAY) settingError("PELLAVON_TICKS must be a tick count below 1573040");
    m.ticksAtStart = uint32_t(v);
}

std::unique_ptr<Front> frontFromEnvironment(const char* title) {
    const char* video = std::getenv("PELLAVON_VIDEO");
    if (video && !*video) video = nullptr;
    std::unique_ptr<Front> f;
    if (envIs(video, "sdl")) {
        f = createSdlFront(title);
        if (!f) settingError("PELLAVON_VIDEO=sdl: cannot open a window here");
    } else if (envIs(video, "terminal")) {
        f = createTermFront();
        if (!f) settingError("PELLAVON_VIDEO=terminal: standard input and output must be a terminal");
    } else if (envIs(video, "headless")) {
        f = createHeadlessFront();
    } else if (video) {
        settingError(std::string("PELLAVON_VIDEO must be sdl, terminal or headless, not '") + video + "'");
    } else {
        const char* x = std::getenv("DISPLAY");
        const char* w = std::getenv("WAYLAND_DISPLAY");
        if ((x && *x) || (w && *w)) f = createSdlFront(title);
        if (!f && isatty(0) && isatty(1)) f = createTermFront();
        // Output redirected at a terminal: a wait for a key still waits for
        // the person, unless a key script says the run is headless.
        const char* keys = std::getenv("PELLAVON_KEYS");
        if (!f && isatty(0) && !isatty(1) && !(keys && *keys)) f = createKeyboardFront();
        if (!f) f = createHeadlessFront();
    }
    return f;
}

MachineKind machineKindFromEnvironment(const Front& f) {
    const char* s = std::getenv("PELLAVON_MACHINE");
    if (s && *s) {
        static const struct { const char* name; MachineKind kind; } NAMES[] = {
            {"vga", MachineKind::Vga}, {"ega", MachineKind::Ega}, {"ega64", MachineKind::Ega64},
            {"mcga", MachineKind::Mcga}, {"cga", MachineKind::Cga}, {"hercules", MachineKind::Hercules},
            {"mda", MachineKind::Mda},
        };
        for (const auto& n : NAMES)
            if (std::strcmp(s, n.name) == 0) return n.kind;
        settingError(std::string("PELLAVON_MACHINE must be vga, ega, ega64, mcga, cga, hercules or mda, not '") + s +
                     "'");
    }
    if (std::strcmp(f.name(), "terminal") == 0) return term::terminalHasColour() ? MachineKind::Cga : MachineKind::Mda;
    return MachineKind::Vga;
}

MouseKind mouseKindFromEnvironment() {
    const char* s = std::getenv("PELLAVON_MOUSE");
    if (!s || !*s || envIs(s, "on")) return MouseKind::On;
    if (envIs(s, "off")) return MouseKind::Off;
    if (envIs(s, "iret")) return MouseKind::Iret;
    settingError(std::string("PELLAVON_MOUSE must be on, off or iret, not '") + s + "'");
}

std::string dumpDirFromEnvironment() {
    const char* d = std::getenv("PELLAVON_DUMP");
    std::string dir = (d && *d) ? d : "";
    if (!dir.empty() && ::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
        settingError("PELLAVON_DUMP: cannot create " + dir + ": " + std::strerror(errno));
    return dir;
}

}  // namespace pc::rt
