#include <gtest/gtest.h>

#include "machine_env.h"

#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "shell/core/shell_main.h"
#include "shell/screen/input.h"
#include "shell/ui/box.h"

namespace shelltest {

namespace sc = qrx::screen;

Drives& drives() {
    static Drives d;
    return d;
}

void bootOnce() {
    static bool booted = false;
    if (booted) return;
    booted = true;
    Drives& d = drives();
    testsupport::bootHeadless({"shellscreen_tests",
                               "A=" + d.a1.path + "|" + d.a2.path + ",media=360k;B=" + d.b.path +
                                   ",media=360k;C=" + d.c.path,
                               true, d.c.path + "/lpt1.prn"});
    // The text shell's screens are what these tests look at; /C keeps a VGA
    // (whose modes the layer tests use) in the colour text shell.
    const char* argv[] = {"qrx", "/C"};
    qrx::core::startShell(2, argv);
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
    testsupport::drainKeys();
    onEachTick(nullptr);
    pc::machine().mouse.buttons = 0;
    qrx::core::resetShell();
    sc::input.mouseInUse = true;
    sc::installTickHook();   // a pure test may have reset the input state
    pc::setTickHook(testsupport::testTickHook);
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
