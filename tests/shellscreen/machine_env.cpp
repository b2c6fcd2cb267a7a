#include <gtest/gtest.h>

#include "machine_env.h"

#include <cstdlib>
#include <cstring>

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "shell/core/shell_main.h"
#include "shell/screen/input.h"
#include "shell/ui/box.h"

namespace shelltest {

namespace sc = qrx::screen;

namespace {
std::function<void(int)> tickFn;
int tickCount = 0;
void testHook() {
    if (tickFn) tickFn(tickCount++);
    sc::inputTick();
}
}  // namespace

Drives& drives() {
    static Drives d;
    return d;
}

void bootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    Drives& d = drives();
    std::string layout = "A=" + d.a1.path + "|" + d.a2.path + ",media=360k;B=" + d.b.path +
                         ",media=360k;C=" + d.c.path;
    setenv("PELLAVON_VIDEO", "headless", 1);
    setenv("PELLAVON_DRIVES", layout.c_str(), 1);
    setenv("PELLAVON_CWD", "C:\\", 1);
    setenv("PELLAVON_MOUSE", "on", 1);
    setenv("PELLAVON_MACHINE", "vga", 1);
    unsetenv("PELLAVON_KEYS");
    unsetenv("PELLAVON_MEMORY");
    const std::string printer = d.c.path + "/lpt1.prn";
    setenv("PELLAVON_PRINTER", printer.c_str(), 1);
    pc::boot("shellscreen_tests");
    // The text shell's screens are what these tests look at; /C keeps a VGA
    // (whose modes the layer tests use) in the colour text shell.
    const char* argv[] = {"qrx", "/C"};
    qrx::core::startShell(2, argv);
}

void typeKeys(std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) pc::bios::keyStuff(w);
}

void onEachTick(std::function<void(int)> f) {
    tickFn = std::move(f);
    tickCount = 0;
}

void setMouse(int column, int row, bool down) {
    pc::Machine& m = pc::machine();
    m.mouse.x = int16_t((column - 1) * 8);
    m.mouse.y = int16_t((row - 1) * 8);
    m.mouse.buttons = down ? 1 : 0;
}

void MachineTest::SetUp() {
    bootOnce();
    pc::machine().idleTicksAfterScript = 0;
    uint16_t w;
    while (pc::bios::keyPeek(w)) pc::bios::keyRead();
    onEachTick(nullptr);
    pc::machine().mouse.buttons = 0;
    qrx::core::resetShell();
    sc::input.mouseInUse = true;
    sc::installTickHook();   // a pure test may have reset the input state
    pc::setTickHook(testHook);
    // The tests click as on a screen of their own, not a menu.
    sc::clickModes.anyClickMode = false;
    sc::clickModes.mainMenuClickMode = false;
    pc::dos::setCurrentDrive(2);
    pc::dos::changeDir("C:\\");
}

void MachineTest::TearDown() {
    onEachTick(nullptr);
    while (qrx::ui::boxStack.depth > 0) qrx::ui::popBox();
}

}  // namespace shelltest
