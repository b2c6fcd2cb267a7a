#include "pc/host_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/host/link.h"

namespace pc {

void printVersion(const char* program) { std::printf("%s %s\n", program, PELLAVON_VERSION); }

void answerHostOptions(int argc, char** argv, const HostHelp& help) {
    // A program of the chain: "--HELP" is a name like any other there.
    if (const char* fd = std::getenv(hostlink::ENV_SOCKET); fd && *fd) return;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) return;
        if (!std::strcmp(argv[i], "--help")) {
            std::fputs(help.usage, stdout);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        }
        if (!std::strcmp(argv[i], "--version")) {
            printVersion(help.program);
            std::exit(std::fflush(stdout) == 0 ? 0 : 1);
        }
    }
}

}  // namespace pc
