// Each program's main is its own file, compiled here under a name of its
// own (web/CMakeLists.txt); the reset puts its modules back to their start
// values, so a program run again starts as it did the first time.
#include "web/programs.h"

#include "shell/core/shell_main.h"

int qrxMain(int argc, char** argv);
int vexumMain(int argc, char** argv);
int glyfallMain(int argc, char** argv);
int videzoMain(int argc, char** argv);

namespace web {

const std::vector<pc::inprocess::Program>& programs() {
    // glyfall sets its play and drawing state up at every start, vexum
    // and videzo keep nothing between runs.
    static const std::vector<pc::inprocess::Program> table = {
        {"qrx", qrxMain, qrx::core::resetShell},
        {"vexum", vexumMain, nullptr},
        {"glyfall", glyfallMain, nullptr},
        {"videzo", videzoMain, nullptr},
    };
    return table;
}

}  // namespace web
