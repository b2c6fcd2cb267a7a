// Notices: a short line that tells the person what a hotkey did (the disk
// now in drive A, where a screenshot went, the sound on or off). The
// window draws it over the picture for a moment; the terminal writes it as
// a line on standard error. Never part of the PC's display memory.
#pragma once
#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace pc::notice {

// A notice from the program's side of the machine (seen by the front-end
// of a host too, through the shared machine).
void post(Machine& m, const std::string& text);
// After Ctrl+F4: which disk is in drive A now.
void diskInDriveA(Machine& m);

// The front-end's side: a notice not yet shown (serial moves on).
bool take(const Machine& m, uint32_t& seenSerial, std::string& text);

// Drawn into a picture of width x height (0xFFRRGGBB), a dark bar with
// the text along its bottom edge; a text too long loses its start.
void draw(uint32_t* pixels, int width, int height, const std::string& text);

constexpr uint32_t SHOWN_MS = 2500;

}  // namespace pc::notice
