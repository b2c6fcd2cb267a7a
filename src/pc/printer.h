// The printer at LPT1, internal to the virtual PC (DOS opens it for the
// device names LPT1 and PRN). The byte stream goes unchanged to a host file
// (appended across runs) or to the standard input of a host command.
#pragma once
#include <cstddef>
#include <string>

namespace pc::printer {

// Where the output goes: a host file path, "|command" (run through
// /bin/sh -c on first output, its own output appended to printer.log
// beside the default file), or "" for the per-user default file
// ($XDG_DATA_HOME/pellavon/lpt1.prn, else ~/.local/share/pellavon/lpt1.prn).
// Ends a job in progress.
void configure(const std::string& spec);
// The destination as configured ("" until configure ran).
const std::string& destination();
// True when the destination can take output now (a file is opened, or a
// command has not failed).
bool ready();
// Writes the bytes; false when the destination cannot be opened or written.
bool write(const void* bytes, size_t n);
// Ends the job: closes the file, or the command's input and waits for it.
// False when the command failed.
bool close();

}  // namespace pc::printer
