#include "pc/host_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/host/host.h"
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

namespace {

// The DOS path of a host argument, shortened to the part below the current
// directory when the argument was relative; "" when it names no host entry
// DOS shows.
std::string dosFormOf(const char* arg) {
    std::string full = dos::dosPathOfHost(arg);
    if (full.empty() || arg[0] == '/') return full;
    std::string dir;
    dos::currentDir(0, dir);
    std::string here = std::string(1, char('A' + dos::currentDrive())) + ":\\" + dir;
    if (!dir.empty()) here += '\\';
    if (full.size() > here.size() && full.compare(0, here.size(), here) == 0) return full.substr(here.size());
    return full;
}

}  // namespace

std::vector<std::string> dosArguments(int argc, char** argv, bool (*isSwitch)(std::string_view arg)) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string dosForm;
        if (!hosted() && !(isSwitch && isSwitch(argv[i]))) dosForm = dosFormOf(argv[i]);
        // The host hands over UTF-8; an argument that is not valid UTF-8
        // goes through as it is.
        if (dosForm.empty() && !utf8ToCp437(argv[i], dosForm)) dosForm = argv[i];
        args.push_back(std::move(dosForm));
    }
    return args;
}

}  // namespace pc
