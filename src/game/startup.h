// From the command line to the endless cycle of title, game and scores.
#pragma once
#include <cstdint>

namespace glyfall {

// "/c" or "/C" among the arguments.
bool forceCgaArgument(int argc, const char* const* argv);
// A colour adapter without an EGA BIOS: the BIOS mode is not 7 and the
// EGA information call leaves its preset answer alone.
bool cgaClass();
// Runs the game; returns only by halting.
[[noreturn]] void runGame(int argc, const char* const* argv);

}  // namespace glyfall
