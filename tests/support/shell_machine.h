// The headless virtual PC the in-process shell tests run on: one boot per
// test program, a tick hook the test can add to, and the keyboard buffer.
// Each test program keeps its own drives and start-of-test state.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>

#include "pc/bios.h"
#include "pc/pc.h"
#include "shell/screen/input.h"

namespace testsupport {

struct BootSettings {
    std::string program;   // the name the machine boots as
    std::string drives;    // PELLAVON_DRIVES
    bool mouse = true;
    std::string printer;   // PELLAVON_PRINTER; empty leaves it as it is
};

// Boots a headless VGA with the given drives, C:\ current, no scripted keys
// and the default memory.
inline void bootHeadless(const BootSettings& s) {
    setenv("PELLAVON_VIDEO", "headless", 1);
    setenv("PELLAVON_DRIVES", s.drives.c_str(), 1);
    setenv("PELLAVON_CWD", "C:\\", 1);
    setenv("PELLAVON_MOUSE", s.mouse ? "on" : "off", 1);
    setenv("PELLAVON_MACHINE", "vga", 1);
    unsetenv("PELLAVON_KEYS");
    unsetenv("PELLAVON_MEMORY");
    if (!s.printer.empty()) setenv("PELLAVON_PRINTER", s.printer.c_str(), 1);
    pc::boot(s.program.c_str());
}

namespace detail {
inline std::function<void(int)> tickFn;
inline int tickCount = 0;
}  // namespace detail

// Runs f(n) on each tick before the input handler (nullptr for none); n
// counts the ticks from the call.
inline void onEachTick(std::function<void(int n)> f) {
    detail::tickFn = std::move(f);
    detail::tickCount = 0;
}

// The tick hook to install: the test's function, then the shell's input.
inline void testTickHook() {
    if (detail::tickFn) detail::tickFn(detail::tickCount++);
    qrx::screen::inputTick();
}

// Puts keys into the BIOS buffer as typed.
inline void typeKeys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) pc::bios::keyStuff(w);
}

// Empties the BIOS keyboard buffer.
inline void drainKeys() {
    uint16_t w;
    while (pc::bios::keyPeek(w)) pc::bios::keyRead();
}

}  // namespace testsupport
