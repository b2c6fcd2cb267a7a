// The Linux conventions of a program started from a host shell: --help
// and --version are answered before the program reads its own (DOS)
// command line, without opening a screen. Inside an issue's chain (started
// by the launcher) a program is a DOS program and gets every argument as
// DOS gave it.
#pragma once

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

}  // namespace pc
