// The layer's settings, from the environment only (PELLAVON_*).
#include "pc/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/clock.h"
#include "pc/dos.h"

namespace pc::settings {

namespace {

// An unset and an empty variable both mean the default.
const char* value(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

std::string notOneOf(const char* name, const char* allowed, const char* given) {
    return std::string(name) + " must be " + allowed + ", not '" + given + "'";
}

bool readVideo(Settings& s, std::string& error) {
    const char* v = value("PELLAVON_VIDEO");
    if (!v) return true;
    if (std::strcmp(v, "sdl") == 0) s.video = Video::Sdl;
    else if (std::strcmp(v, "terminal") == 0) s.video = Video::Terminal;
    else if (std::strcmp(v, "headless") == 0) s.video = Video::Headless;
    else return error = notOneOf("PELLAVON_VIDEO", "sdl, terminal or headless", v), false;
    return true;
}

bool readMachine(Settings& s, std::string& error) {
    const char* v = value("PELLAVON_MACHINE");
    if (!v) return true;
    static const struct { const char* name; MachineKind kind; } NAMES[] = {
        {"vga", MachineKind::Vga}, {"ega", MachineKind::Ega}, {"ega64", MachineKind::Ega64},
        {"mcga", MachineKind::Mcga}, {"cga", MachineKind::Cga}, {"hercules", MachineKind::Hercules},
        {"mda", MachineKind::Mda},
    };
    for (const auto& n : NAMES) {
        if (std::strcmp(v, n.name) != 0) continue;
        s.machineGiven = true;
        s.machine = n.kind;
        return true;
    }
    error = notOneOf("PELLAVON_MACHINE", "vga, ega, ega64, mcga, cga, hercules or mda", v);
    return false;
}

bool readMouse(Settings& s, std::string& error) {
    const char* v = value("PELLAVON_MOUSE");
    if (!v || std::strcmp(v, "on") == 0) s.mouse = MouseKind::On;
    else if (std::strcmp(v, "off") == 0) s.mouse = MouseKind::Off;
    else if (std::strcmp(v, "iret") == 0) s.mouse = MouseKind::Iret;
    else return error = notOneOf("PELLAVON_MOUSE", "on, off or iret", v), false;
    return true;
}

// Digits only: strtoul alone would take "-1", " 5" and "0x10".
bool decimal(const char* v, unsigned long long limit, unsigned long long& out) {
    if (!v || !*v || std::strlen(v) > 19) return false;
    out = 0;
    for (const char* p = v; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        out = out * 10 + unsigned(*p - '0');
    }
    return out <= limit;
}

// The tick count to start from instead of the time of day, so a headless
// run that reads the clock comes out the same every time.
bool readTicks(Settings& s, std::string& error) {
    const char* v = value("PELLAVON_TICKS");
    if (!v) return true;
    unsigned long long n;
    if (!decimal(v, TICKS_PER_DAY - 1, n)) {
        error = "PELLAVON_TICKS must be a tick count below 1573040";
        return false;
    }
    s.ticksGiven = true;
    s.ticks = uint32_t(n);
    return true;
}

bool readMemory(Settings& s, std::string& error) {
    const char* v = value("PELLAVON_MEMORY");
    if (!v) return true;
    unsigned long long n;
    if (!decimal(v, 0xFFFFFFF8ull, n)) {
        error = "PELLAVON_MEMORY must be a number of bytes";
        return false;
    }
    s.memory = v;
    return true;
}

// mkdir -p: each folder of the path that is not there yet.
bool makeFolders(const std::string& path) {
    for (size_t i = path.find('/', 1); i != std::string::npos; i = path.find('/', i + 1))
        if (::mkdir(path.substr(0, i).c_str(), 0777) != 0 && errno != EEXIST) return false;
    return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool readDump(Settings& s, std::string& error) {
    const char* v = value("PELLAVON_DUMP");
    if (!v) return true;
    if (!makeFolders(v)) {
        error = std::string("PELLAVON_DUMP: cannot create ") + v + ": " + std::strerror(errno);
        return false;
    }
    // Absolute, so the programs of a chain, each in its own folder, dump
    // into the one folder that was named.
    s.dumpDir = v;
    if (v[0] != '/')
        if (char* here = getcwd(nullptr, 0)) {
            s.dumpDir = std::string(here) + "/" + v;
            std::free(here);
        }
    return true;
}

}  // namespace

bool read(Settings& s, std::string& error) {
    s = Settings();
    if (!readVideo(s, error) || !readMachine(s, error) || !readMouse(s, error) || !readTicks(s, error) ||
        !readMemory(s, error) || !readDump(s, error))
        return false;
    if (const char* k = value("PELLAVON_KEYS")) s.keys = k;
    // A mistyped drive list would otherwise run on with the wrong disks.
    if (!dos::drivesReadable(drives())) {
        error = "PELLAVON_DRIVES must be LETTER=DIR[|DIR...][,media=360k|720k|1.2m|1.44m|hd]"
                "[,label=NAME][,lower=DIR[|DIR...]] items separated by ;";
        return false;
    }
    return true;
}

std::unique_ptr<Front> openFront(const Settings& s, const char* title, std::string& error, Output output) {
    const bool shared = output == Output::SharedScreen;
    std::unique_ptr<Front> f;
    switch (s.video) {
        case Video::Headless:
            return createHeadlessFront();
        case Video::Sdl:
            f = createSdlFront(title);
            if (!f) error = "PELLAVON_VIDEO=sdl: cannot open a window here";
            return f;
        case Video::Terminal:
            f = createTermFront();
            if (!f && shared) f = createTermFrontOnInputTerminal();
            if (!f) error = "PELLAVON_VIDEO=terminal: standard input and output must be a terminal of at least 80 x 25";
            return f;
        case Video::Automatic:
            break;
    }
    const bool windowExpected = value("DISPLAY") || value("WAYLAND_DISPLAY");
    if (windowExpected) f = createSdlFront(title);
    const bool noWindow = windowExpected && !f;
    if (!f && isatty(0) && isatty(1)) f = createTermFront();
    // Output redirected at a terminal, and no key script to say the run is
    // headless: a chain, whose every word goes to the one screen, shows that
    // screen on the terminal; a program on its own writes to the file and
    // takes its keys alone, so a wait for a key still waits for the person.
    if (!f && shared && !value("PELLAVON_KEYS")) f = createTermFrontOnInputTerminal();
    if (!f && isatty(0) && !isatty(1) && !value("PELLAVON_KEYS")) f = createKeyboardFront();
    if (!f) f = createHeadlessFront();
    // A display was there and the window was not: one line says so.
    if (noWindow) {
        const std::string where = value("DISPLAY") ? std::string("DISPLAY=") + value("DISPLAY") : "the Wayland display";
        std::fprintf(stderr, "%s: no window could be opened on %s; %s\n", program_invocation_short_name,
                     where.c_str(), std::string(f->name()) == "terminal" ? "showing the terminal instead"
                                                                        : "running without a screen");
    }
    return f;
}

MachineKind machineFor(const Settings& s, const Front& front) {
    if (s.machineGiven) return s.machine;
    return front.defaultMachine();
}

const char* drives() { return value("PELLAVON_DRIVES"); }
const char* startDirectory() { return value("PELLAVON_CWD"); }
const char* printer() { return value("PELLAVON_PRINTER"); }

bool squarePixels() {
    const char* v = value("PELLAVON_SQUARE_PIXELS");
    return v && std::strcmp(v, "0") != 0;
}

const char* sdlRender() { return value("PELLAVON_SDL_RENDER"); }

}  // namespace pc::settings
