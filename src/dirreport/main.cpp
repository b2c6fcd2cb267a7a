// vexum: how much room the files of some masks take, here and on the
// three kinds of disk.
#include <string>
#include <string_view>
#include <vector>

#include "dirreport/pc_services.h"
#include "dirreport/vexum.h"
#include "pc/console.h"
#include "pc/host_options.h"
#include "pc/pc.h"

namespace {

// Standard output is gone (a full disk, a closed file, a closed pipe): end
// at once with a code a batch file can test, and say why on standard
// error, except for a pipe whose reader had all it wanted.
void stopOnWriteFailure() {
    std::string why = pc::console::writeFailureReason();
    if (!why.empty()) dirreport::pcWarn("vexum: cannot write the report: " + why);
    pc::halt(dirreport::EXIT_WRITE_FAILED);
}

const pc::HostHelp HELP{"vexum",
    "Usage: vexum [FILEMASK...] [/A] [/ND] [/R] [/DD|/HD|/FD] [/DR] [/W] [/P] [/H]\n"
    "How much room the files of some masks take, here and on the three kinds of\n"
    "disk: a utility of the Pellavon issue, run on your own folders.\n"
    "\n"
    "Drive C is the host's root folder and the scan starts in the current\n"
    "folder; masks are DOS masks (*.TXT, SUB\\*.*). Files and folders your\n"
    "shell names (vexum *.txt, \"Long Name.txt\", src/) are taken by their\n"
    "DOS names.\n"
    "vexum /? shows the utility's own help screen of switches.\n"
    "\n"
    "  --help, --version   this help, the version (before the DOS switches)\n"
    "\n"
    "Exit codes: 0 done, 29 the report could not be written. One line on\n"
    "standard error counts the folders that could not be read.\n"};

}  // namespace

int main(int argc, char** argv) {
    pc::answerHostOptions(argc, argv, HELP);
    pc::boot("vexum");
    // From a host shell, `vexum *.txt` names the files the shell found
    // (docs/quirks.md).
    std::vector<std::string> args = pc::dosArguments(argc, argv, dirreport::isSwitchArgument);
    std::vector<std::string_view> views(args.begin(), args.end());
    int code = dirreport::runReport(views, dirreport::pcServices(stopOnWriteFailure));
    // The end of a report is still held back: a full disk shows here.
    if (!pc::console::flush()) stopOnWriteFailure();
    pc::halt(code);
}
