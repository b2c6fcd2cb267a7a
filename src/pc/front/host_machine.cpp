#include "pc/front/host_machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "pc/clock.h"
#include "pc/front/term/term_front.h"

namespace pc::hostlink {

namespace {

void putWord(Machine& m, uint16_t off, uint16_t v) {
    m.bda[off] = uint8_t(v);
    m.bda[off + 1] = uint8_t(v >> 8);
}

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
    m.kind = kind;
    m.mouseKind = mouse;
    bool mono = kind == MachineKind::Mda || kind == MachineKind::Hercules;
    std::memset(m.bda, 0, sizeof m.bda);
    for (size_t i = 0; i + 1 < sizeof m.colorText; i += 2) { m.colorText[i] = ' '; m.colorText[i + 1] = 0x07; }
    for (size_t i = 0; i + 1 < sizeof m.monoText; i += 2) { m.monoText[i] = ' '; m.monoText[i + 1] = 0x07; }
    m.video = VideoState{};
    m.video.mode = mono ? 7 : 3;
    m.video.cursorStart = mono ? 11 : 6;
    m.video.cursorEnd = mono ? 12 : 7;
    m.bda[BDA_VIDEO_MODE] = m.video.mode;
    putWord(m, BDA_COLUMNS, 80);
    putWord(m, BDA_PAGE_SIZE, 4096);
    putWord(m, BDA_PAGE_START, 0);
    putWord(m, BDA_CURSOR_SHAPE, uint16_t(m.video.cursorStart << 8 | m.video.cursorEnd));
    putWord(m, BDA_CRTC_PORT, mono ? 0x3B4 : 0x3D4);
    m.bda[BDA_ROWS_MINUS_1] = 24;
    uint16_t charHeight = kind == MachineKind::Vga || kind == MachineKind::Mcga ? 16
                          : kind == MachineKind::Cga                           ? 8
                                                                               : 14;
    putWord(m, BDA_CHAR_HEIGHT, charHeight);
    putWord(m, BDA_KBD_HEAD, BDA_KBD_BUFFER);
    putWord(m, BDA_KBD_TAIL, BDA_KBD_BUFFER);
    m.modeSetByProgram = false;
    m.mouse = MouseState{};
    m.speakerHz = 0;
    std::memset(m.diskIndex, 0, sizeof m.diskIndex);
    m.ticksAtStart = ticksSinceMidnight();
    m.startNs = monotonicNs();
    m.virtualNs = 0;
    uint32_t t = m.ticksAtStart;
    for (int i = 0; i < 4; ++i) m.bda[BDA_TICKS + i] = uint8_t(t >> (8 * i));
}

bool loadScript(Machine& m, const char* spec, std::string* error) {
    m.scriptLoaded = false;
    m.scriptLength = m.scriptPos = m.scriptHoldTicks = m.idleTicksAfterScript = 0;
    if (!spec) return true;
    std::string text;
    if (spec[0] == '@') {
        int fd = open(spec + 1, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            if (error) *error = std::string("cannot read the key script ") + (spec + 1) + ": " + strerror(errno);
            return false;
        }
        char buf[8192];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
        close(fd);
    } else {
        text = spec;
    }
    if (text.size() >= Machine::SCRIPT_CAPACITY) {
        if (error) *error = "the key script is longer than 65535 bytes";
        return false;
    }
    std::memcpy(m.script, text.data(), text.size());
    m.script[text.size()] = 0;
    m.scriptLength = uint32_t(text.size());
    m.scriptLoaded = true;
    return true;
}

}  // namespace pc::hostlink
