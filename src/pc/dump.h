// Screen dumps and the speaker log of headless runs (PELLAVON_DUMP).
#pragma once
#include <string>

#include "pc/machine.h"

namespace pc::dump {

// Text modes: NAME.txt (25 lines of the mode's columns, code page 437 as
// UTF-8, byte 0 as a space) and NAME.attr (the attributes as two upper-case
// hex digits each). Graphics modes: NAME.png at the mode's size with the
// palette applied. False when a file cannot be written.
bool writeScreen(const Machine& m, const std::string& dir, const std::string& name);
// The text and attribute dumps as strings (what writeScreen puts in the files).
std::string screenText(const Machine& m);
std::string screenAttributes(const Machine& m);
// Writes 0xAARRGGBB pixels as an RGB PNG.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height);
// Appends "HZ MS" to dir/speaker.log.
void appendSpeakerLog(const std::string& dir, unsigned hz, unsigned ms);

}  // namespace pc::dump
