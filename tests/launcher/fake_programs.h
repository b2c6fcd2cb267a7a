// Stand-in programs for the launcher's scenario tests (see main.cpp).
//
// The fake shell, started as qrx: appends "qrx SWITCHES in DIR disk N" to
// the host file $FAKE_QRX_LOG, then takes the next section of ROUNDS in
// its current directory (sections end at a line "--"; ROUND.N counts) and
// writes it as GO1.BAT. A section "!none" writes nothing; a line "!swap"
// in it writes GO1.BAT, swaps the disk of drive A and writes it again, as
// the shell does when a program lies on another floppy.
//
// CLOCK.EXE writes "ticks N", the BIOS tick count, to the screen;
// CRASH.EXE is killed by a signal.
#pragma once

namespace launchertest {

// True when argv[0] names a stand-in; code is then its exit code.
bool runAsFakeProgram(int argc, char** argv, int& code);

}  // namespace launchertest
