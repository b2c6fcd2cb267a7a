// qrx, the issue shell.
#include "pc/pc.h"
#include "shell/core/shell_main.h"

int main(int argc, char** argv) {
    pc::boot("qrx");
    return qrx::core::shellMain(argc, argv);
}
