// The shell's start-up, its main loop and the launch through GO1.BAT.
//
// The shell never starts a program: it writes GO1.BAT for the chosen entry
// and ends, and the outside batch file runs it and starts the shell again.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "pc/pstring.h"

namespace qrx::core {

struct CoreState {
    int16_t runEntry = 0;            // 0 quit, 1..30 run that entry
    bool restartInstalled = false;   // the install asked to restart from the copy
    pc::PString<65> installPath;     // drive and directory of the installed copy ("C:\QRX\12\")
    uint32_t driveKB = 0;            // total size of the current drive in KB
};
extern CoreState core;
void initCore();

constexpr const char LAUNCH_FILE[] = "GO1.BAT";
// Below this drive size (the 360 KB floppies) a program on another disk
// needs a disk swap. Kept quirk (docs/quirks.md): larger floppies never ask.
constexpr uint32_t SWAP_DRIVE_KB = 690;

// The lines of GO1.BAT for the state held and whether the reader must
// swap disks before the program can run.
struct LaunchBatch {
    std::vector<std::string> lines;
    bool needsSwap = false;
};
LaunchBatch launchBatchFor(const CoreState& c);

// Writes GO1.BAT (replacing the old one whole) for core.runEntry; true when
// the entry's program lies on another 360 KB floppy than the one in.
bool writeLaunchBatch();

// Start-up in its order, up to the shell's video mode and the mouse reset;
// the tests start the shell with it too.
void startShell(int argc, const char* const* argv);
// Every module of the shell back to its start values, on the machine and
// display start-up found: empty input queue, no box up, the set for the
// display in the tables, no status, menu or article read, the buttons as
// new. Tests run it between cases.
void resetShell();
// The program: start-up, the main loop, the shutdown.
int shellMain(int argc, char** argv);
void mainLoop();

}  // namespace qrx::core
