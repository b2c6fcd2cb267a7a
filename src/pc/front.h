// The front-end interface: how the virtual PC is shown to a person and how
// their keys and pointer reach it. Three implementations: an SDL2 window,
// a terminal, and a headless one for tests (and keys alone from a terminal
// when the output is redirected); a program attached to a host (host/host.h)
// gets one that passes everything to the host's. Keep it this narrow.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/machine.h"

namespace pc {

class Front {
public:
    virtual ~Front() = default;
    virtual const char* name() const = 0;

    // Show the machine's display as it stands (mode, display memory,
    // palette, cursor, pointer). Called when it may have changed.
    virtual void present(const Machine& m) = 0;
    // The next pending host event; false when there is none.
    virtual bool pollEvent(HostEvent& e) = 0;
    // Block until an event may be pending or timeoutMs have passed.
    virtual void waitEvent(int timeoutMs) = 0;
    // Speaker: a square wave at hz, 0 for silence.
    virtual void tone(unsigned hz) = 0;

    // Headless: the clock is virtual and moves only when the program waits.
    virtual bool virtualTime() const { return false; }
    // DOS standard output of a program that has set no video mode. A
    // front-end that can show it as lines of its own (the terminal) writes
    // it and returns true; otherwise the layer writes through the teletype.
    virtual bool writeConsole(const uint8_t* bytes, size_t n) { (void)bytes; (void)n; return false; }
    // Text size of the console the program runs on (the terminal's size
    // for a line-writing program), 0 when the front-end has none.
    virtual void consoleSize(int& columns, int& rows) { columns = 0; rows = 0; }
    // Put the host screen back (window closed, terminal restored). Must be
    // safe to call more than once, and from a fatal signal handler for the
    // terminal.
    virtual void restore() {}
    virtual void setTitle(const char* title) { (void)title; }
    // The machine a run on this front-end is when PELLAVON_MACHINE does not
    // say: what the screen it shows can show.
    virtual MachineKind defaultMachine() const { return MachineKind::Vga; }
    // A screen of text cells only (a terminal that shows no pictures): the
    // machine there is a CGA or MDA, and the launcher asks for the text shell.
    virtual bool textOnly() const { return false; }
};

// Factories; each returns nullptr when that front-end cannot start here.
std::unique_ptr<Front> createHeadlessFront();
std::unique_ptr<Front> createSdlFront(const char* title);
std::unique_ptr<Front> createTermFront();
// Keys from a terminal on standard input, nothing shown: for a program whose
// standard output is redirected.
std::unique_ptr<Front> createKeyboardFront();
// The terminal front-end on the terminal the keys come from, when standard
// output is redirected; standard output becomes that terminal.
std::unique_ptr<Front> createTermFrontOnInputTerminal();

}  // namespace pc
