// GLYFALL: the typing game.
#include "game/startup.h"
#include "pc/host_options.h"
#include "pc/pc.h"

namespace {

const pc::HostHelp HELP{"glyfall",
    "Usage: glyfall [/C]\n"
    "The typing game of the Pellavon issue: type the falling letters from left\n"
    "to right before they land. F1 helps, Esc asks to quit. The top ten live in\n"
    "GLYFALL.HGH in the current folder.\n"
    "\n"
    "  /C  the CGA configuration (320 x 200)\n"
    "  --help, --version\n"
    "\n"
    "The virtual PC reads PELLAVON_VIDEO, PELLAVON_MACHINE and the other\n"
    "settings of pellavon(6) from the environment.\n"};

}  // namespace

int main(int argc, char** argv) {
    // Host options are dealt with before the virtual PC boots. The game then gets the same
    // arguments, /C among them.
    pc::answerHostOptions(argc, argv, HELP);
    pc::boot("glyfall");
    // There is no return statement, so the program ends with status 0 once runGame returns.
    glyfall::runGame(argc, argv);
}
