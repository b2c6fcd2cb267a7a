// qrx, the issue shell.
#include "pc/host_options.h"
#include "pc/pc.h"
#include "shell/core/shell_main.h"

namespace {

const pc::HostHelp HELP{"qrx",
    "Usage: qrx [/C] [/CM] [/M] [/H] [/V] [/E] [/K]\n"
    "The issue shell of Pellavon, for the current folder as the issue disk.\n"
    "Readers open an issue with pellavon(6), which also runs the programs the\n"
    "shell leaves in GO1.BAT; qrx on its own shows the menus and articles only.\n"
    "\n"
    "  /C text screen   /CM monochrome colours   /M /H /V /E display kinds\n"
    "  /K no mouse      --help, --version\n"
    "\n"
    "The virtual PC reads PELLAVON_VIDEO, PELLAVON_MACHINE, PELLAVON_DRIVES and\n"
    "the other settings of pellavon(6) from the environment.\n"};

}  // namespace

int main(int argc, char** argv) {
    // Host options come first, so that --help and --version are dealt with before the virtual PC
    // is started.
    pc::answerHostOptions(argc, argv, HELP);
    // Must come before shellMain, which runs on the virtual PC booted here.
    pc::boot("qrx");
    // The shell gets the same arguments, and its result becomes the exit code of the process.
    return qrx::core::shellMain(argc, argv);
}
