// zlib streams for the layer (PDF printouts, the terminal's pictures). With
// the PNG files of dump.h's writePng, they come from the module
// pellavon-codecs.so beside the programs, opened at the first one a process
// writes: a program that writes neither (most runs; `vexum /?`) does not
// load and link libpng and zlib at its start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::codecs {

// size bytes as one zlib stream at level (0 to 9) in out; false (out
// empty) when that cannot be done: no module, no memory.
bool zlibCompress(const void* bytes, size_t size, int level, std::vector<uint8_t>& out);

}  // namespace pc::codecs
