// The virtual PC's run time: start-up, the one poll point every wait of a
// program goes through, the user tick hook (the stand-in for INT 1Ch) and
// the exit chain. Everything runs on the program's one thread.
#pragma once
#include <cstdint>
#include <memory>

#include "pc/types.h"

namespace pc {

class Front;

// Starts the virtual PC for this program. Settings come from the
// environment only (PELLAVON_*, read by pc/settings.h; a bad one ends the
// program with code 2); the program's own command line is left
// untouched for it to read. Attaches to a hosting launcher when one is
// there, else opens a front-end of its own. Installs the exit chain and the
// signal handlers. Call once, first thing in main.
void boot(const char* programName);
// Starts (or starts again) the layer on a fresh headless machine of the
// given kind, without reading the environment or installing handlers
// (like boot, it first resets the whole run time):
// for tests and tools. machine() before boot does this with a vga. Its
// clock is virtual; an input script ends the program when used up only
// if one was loaded (script::load).
void bootHeadless(MachineKind kind = MachineKind::Vga, MouseKind mouse = MouseKind::On);
// The same on a front-end of the caller's (a test's stand-in for a window).
void bootWithFront(std::unique_ptr<Front> front, MachineKind kind = MachineKind::Vga,
                   MouseKind mouse = MouseKind::On);

// The poll point. Pumps host events into the keyboard buffer and the mouse
// driver, calls the tick hook once for every tick that has passed, presents
// the display when it changed, and, when nothing has happened since the
// previous call, sleeps until the next tick or host event. Every loop of a
// program that waits for input or time calls this (directly or through the
// BIOS keyboard read, the mouse driver or the clock's waits).
//
// In a headless run this is also where the key script is fed: a key or
// click token is delivered here when nothing is pending, and the virtual
// clock moves on by one tick.
void pollWait();
// Like pollWait, but never sleeps (a busy program that lets time and input
// move). Headless, it feeds no script token (it reads no input) and moves
// the virtual clock only now and then.
void pump();

// The user tick hook: called once for each tick, in order, from pollWait,
// pump and the waits; in real time also once when a key or a mouse button
// comes between two ticks, so input sampled in the hook is not held back
// to the next tick. nullptr removes it.
using TickHook = void (*)();
void setTickHook(TickHook hook);
TickHook tickHook();

// Exit chain: procedures run last-added first on every way out (normal
// return from main, halt, run-time error, SIGINT, SIGTERM, SIGHUP, Quit
// from the front-end); then the front-end is restored.
using ExitProc = void (*)();
void addExitProc(ExitProc proc);
// Ends the program with a code through the exit chain (DOS halt).
[[noreturn]] void halt(int code);
// Ends the program with a run-time error: the exit chain runs, a
// "Runtime error N" line goes to standard error, the exit code is N.
[[noreturn]] void runError(int code);

// Marks the display as changed so the next poll presents it at once.
// Writes through the BIOS and the planar layer mark it themselves; writes
// through a text-memory pointer are found anyway (the layer compares
// display memory with what it showed last, up to 60 times a second), but a
// program that has finished a screen may say so here.
void displayChanged();

}  // namespace pc
