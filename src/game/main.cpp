// GLYFALL: the typing game.
#include "game/startup.h"
#include "pc/pc.h"

int main(int argc, char** argv) {
    pc::boot("glyfall");
    glyfall::runGame(argc, argv);
}
