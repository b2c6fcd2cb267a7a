// Setting up a fresh machine for a host: what boot() does for a program
// that runs on its own, done once by the host for the whole chain.
#pragma once
#include <string>

#include "pc/front.h"
#include "pc/machine.h"

namespace pc::hostlink {

// The machine a front-end gets by default: vga in a window and headless,
// cga in a colour terminal, mda in one without colour. PELLAVON_MACHINE
// overrides it.
MachineKind machineKindFor(const Front& front);
// Reads PELLAVON_MACHINE / PELLAVON_MOUSE; false (out untouched) when unset
// or unknown.
bool parseMachineKind(const char* text, MachineKind& kind);
bool parseMouseKind(const char* text, MouseKind& kind);

// Puts the machine as it stands after power-on for its kind: mode 3 (7 on
// mda/hercules) with blank text memory, the data area filled, the clock
// started from local midnight.
void powerOn(Machine& m, MachineKind kind, MouseKind mouse);
// Loads PELLAVON_KEYS (inline text or @file) into the machine's script
// False with a reason when the file cannot be read or is too long.
bool loadScript(Machine& m, const char* spec, std::string* error);

}  // namespace pc::hostlink
