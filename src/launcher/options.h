// The launcher's command line: pellavon [options] [ISSUE-DIR] [/switches]
#pragma once
#include <string>
#include <vector>

#include "pc/types.h"

namespace launcher {

struct Options {
    std::string issueDir;                // empty: the sample issue beside the launcher
    std::vector<std::string> switches;   // for the shell, %1 %2 %3 of GO1.BAT
    std::vector<std::string> settings;   // "PELLAVON_VIDEO=sdl", ... for the machine
    std::string media;                   // the issue disks' kind; empty: chosen from their size
    bool help = false, version = false;
    bool trust = false;                  // run the issue's own host programs without asking
    std::string error;                   // set when the command line is wrong
};

// isDirectory tells a host path ("/srv/issue") from a shell switch ("/C").
Options parseOptions(const std::vector<std::string>& args, bool (*isDirectory)(const std::string&));

// Whether the machine's display runs the graphics shell (an EGA with its
// 256 KB, a VGA).
bool graphicsMachine(pc::MachineKind kind);

// The shell's switches with what the launcher adds: "/C" in front on a
// front-end that shows text only, unless a display switch is given.
std::vector<std::string> shellSwitches(const std::vector<std::string>& given, bool textOnlyFront);

// The --help text, with the folder of drive C and the printer file
// (dataDir: the launcher's data folder, "" when unknown; printer: the
// PELLAVON_PRINTER setting, "" for the default file there; documentsDir:
// where the PDF printouts go).
std::string usage(const std::string& dataDir, const std::string& printer, const std::string& documentsDir = "");

}  // namespace launcher
