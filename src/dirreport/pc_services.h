// The report's services on the virtual PC: DOS standard output, the BIOS
// cursor and keyboard, DOS paths, file search and drive figures.
#pragma once
#include <string_view>

#include "dirreport/vexum.h"

namespace dirreport {

// Fills the services from the running machine (after pc::boot). A failed
// write to standard output calls onWriteFailure, which may end the program.
Services pcServices(void (*onWriteFailure)());
// One line on DOS standard error.
void pcWarn(std::string_view line);

}  // namespace dirreport
