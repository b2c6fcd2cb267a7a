// The Linux conventions of a program started from a host shell: --help
// and --version are answered before the program reads its own (DOS)
// command line, without opening a screen. Inside an issue's chain (started
// by the launcher) a program is a DOS program and gets every argument as
// DOS gave it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// What a program says for --help: its usage and a line or two on where it
// belongs. Plain text with \n line ends.
struct HostHelp {
    const char* program;   // the name, as in "vexum 0.1.0"
    const char* usage;
};

// Prints the help or the version and ends the program with code 0 when an
// argument before a "--" is --help or --version and no launcher started
// this process; otherwise returns and leaves argv alone. Call it before
// boot().
void answerHostOptions(int argc, char** argv, const HostHelp& help);

// "NAME VERSION\n" on standard output.
void printVersion(const char* program);

// The arguments as the program reads them, in code page 437. A host shell
// hands over host names (its wildcards expanded, "Long Name.txt", paths
// with "/"), which DOS knows only by their short names: started from a
// host shell, an argument that names an existing host file or folder on a
// mapped drive becomes its DOS path (relative to the current directory
// when it was relative and lies below it). Anything else goes through as
// typed -- and so does every argument isSwitch (the program's own
// switches, which look like host paths from the root) claims, and every
// argument of a program in an issue's chain, which DOS gave. Call it after
// boot().
std::vector<std::string> dosArguments(int argc, char** argv, bool (*isSwitch)(std::string_view arg));

}  // namespace pc
