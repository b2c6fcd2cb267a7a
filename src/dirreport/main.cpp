// vexum: how much room the files of some masks take, here and on the
// three kinds of disk.
#include <string>
#include <string_view>
#include <vector>

#include "dirreport/pc_services.h"
#include "dirreport/vexum.h"
#include "pc/cp437.h"
#include "pc/pc.h"

namespace {

// Standard output is gone (a closed pipe, a full disk): nothing more can be
// said, so end at once and quietly, with a code a batch file can test.
void stopOnWriteFailure() { pc::halt(dirreport::EXIT_WRITE_FAILED); }

}  // namespace

int main(int argc, char** argv) {
    pc::boot("vexum");
    // The host hands over UTF-8; DOS names are code page 437 bytes. An
    // argument that is not valid UTF-8 goes through as it is.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string bytes;
        if (!pc::utf8ToCp437(argv[i], bytes)) bytes = argv[i];
        args.push_back(bytes);
    }
    std::vector<std::string_view> views(args.begin(), args.end());
    pc::halt(dirreport::runReport(views, dirreport::pcServices(stopOnWriteFailure)));
}
