#include "pc/front/host_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/script.h"
#include "pc/front/term/term_front.h"

namespace pc::hostlink {

namespace {

int64_t monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint32_t ticksSinceMidnight() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    time_t t = now.tv_sec;
    tm local;
    localtime_r(&t, &local);
    double secs = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
    uint32_t ticks = uint32_t(secs * TICKS_PER_SECOND);
    return ticks >= TICKS_PER_DAY ? TICKS_PER_DAY - 1 : ticks;
}

}  // namespace

bool parseMachineKind(const char* s, MachineKind& kind) {
    if (!s) return false;
    static const struct { const char* name; MachineKind kind; } NAMES[] = {
        {"vga", MachineKind::Vga}, {"ega", MachineKind::Ega}, {"ega64", MachineKind::Ega64},
        {"mcga", MachineKind::Mcga}, {"cga", MachineKind::Cga},
        {"hercules", MachineKind::Hercules}, {"mda", MachineKind::Mda},
    };
    for (const auto& n : NAMES)
        if (strcasecmp(s, n.name) == 0) { kind = n.kind; return true; }
    return false;
}

bool parseMouseKind(const char* s, MouseKind& kind) {
    if (!s) return false;
    if (strcasecmp(s, "on") == 0) { kind = MouseKind::On; return true; }
    if (strcasecmp(s, "off") == 0) { kind = MouseKind::Off; return true; }
    if (strcasecmp(s, "iret") == 0) { kind = MouseKind::Iret; return true; }
    return false;
}

MachineKind machineKindFor(const Front& front) {
    if (std::strcmp(front.name(), "terminal") == 0)
        return term::terminalHasColour() ? MachineKind::Cga : MachineKind::Mda;
    return MachineKind::Vga;
}

void powerOn(Machine& m, MachineKind kind, MouseKind mouse) {
    bios::powerOn(m, kind, mouse);
    m.ticksAtStart = ticksSinceMidnight();
    m.startNs = monotonicNs();
    m.virtualNs = 0;
}

bool loadScript(Machine& m, const char* spec, std::string* error) {
    std::string why;
    if (script::load(m, spec, why)) return true;
    if (error) *error = "PELLAVON_KEYS: " + why;
    return false;
}

}  // namespace pc::hostlink
