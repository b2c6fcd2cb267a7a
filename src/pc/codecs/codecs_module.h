// What pellavon-codecs.so offers: the layer takes these two by name
// (pc/codecs.cpp), so the programs need not link libpng and zlib.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::codecs {

// "pellavonWritePng": 0xAARRGGBB pixels as an RGB PNG file; false when it
// cannot be written.
using WritePng = bool(const char* path, const uint32_t* pixels, int width, int height);
// "pellavonZlibCompress": size bytes as one zlib stream at level into out;
// false when zlib fails.
using ZlibCompress = bool(const void* bytes, size_t size, int level, std::vector<uint8_t>* out);

}  // namespace pc::codecs
