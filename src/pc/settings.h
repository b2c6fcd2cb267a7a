// The virtual PC's settings. Every PELLAVON_ variable of the environment
// is read here and nowhere else. A program on its own (boot) and a host
// for a chain of programs (Host::create, the launcher) take them through
// the same functions, so a bad value is refused alike, with one message.
// For the layer and the launcher; program code never includes this.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "pc/front.h"
#include "pc/types.h"

namespace pc::settings {

enum class Video : uint8_t { Automatic, Sdl, Terminal, Headless };

struct Settings {
    Video video = Video::Automatic;          // PELLAVON_VIDEO
    bool machineGiven = false;               // PELLAVON_MACHINE, else the front-end's default
    MachineKind machine = MachineKind::Vga;
    MouseKind mouse = MouseKind::On;         // PELLAVON_MOUSE
    bool ticksGiven = false;                 // PELLAVON_TICKS, else ticks since local midnight
    uint32_t ticks = 0;
    std::string dumpDir;                     // PELLAVON_DUMP, created when missing; "" when unset
    std::string keys;                        // PELLAVON_KEYS: inline script or @file; "" when unset
    std::string memory;                      // PELLAVON_MEMORY: free bytes; "" for the default
};

// Reads every setting of the machine. False with the message for the
// first bad one (for example "PELLAVON_MACHINE must be vga, ... not 'VGA'");
// the caller ends with it (the layer's programs and the launcher: code 2).
bool read(Settings& s, std::string& error);

// Where DOS standard output goes: a program on its own writes to the
// host's standard output when that is redirected; a chain's host shows
// everything on its one screen.
enum class Output : uint8_t { ProgramOwn, SharedScreen };

// The front-end the settings name: by default a window when a display is
// there, else the terminal when standard input and output are terminals.
// When only the output is redirected and no key script is given: for the
// shared screen, the terminal front-end on the terminal of standard input
// (which becomes standard output too); for a program's own output, keys
// alone from the terminal. Else headless. nullptr with the reason when the
// one asked for cannot start here.
std::unique_ptr<Front> openFront(const Settings& s, const char* title, std::string& error,
                                 Output output = Output::ProgramOwn);
// The machine to power on: the setting, else vga in a window and headless,
// cga in a colour terminal, mda in one without colour.
MachineKind machineFor(const Settings& s, const Front& front);

// The DOS drives and the printer, read when the DOS layer configures
// itself (nullptr when unset). PELLAVON_DRIVES is checked by read().
const char* drives();
const char* startDirectory();   // PELLAVON_CWD
const char* printer();          // PELLAVON_PRINTER

// The window's own choices: pixels as the monitor showed them (default)
// or square (PELLAVON_SQUARE_PIXELS other than 0), and the SDL renderer
// asked for (PELLAVON_SDL_RENDER: cpu, gpu, or ask -- the card asked about
// even on a display that offers no direct rendering; nullptr when unset).
bool squarePixels();
const char* sdlRender();

}  // namespace pc::settings
