// The page has no zlib (nothing from outside is built into it): the two
// calls the PDF printout makes are here, and compressing always declines,
// so its streams go into the file as they are -- a valid PDF, only larger.
#pragma once
#include <cstddef>

using uLong = unsigned long;
using uLongf = unsigned long;
using Bytef = unsigned char;
constexpr int Z_OK = 0;
constexpr int Z_MEM_ERROR = -4;

inline uLong compressBound(uLong sourceLen) { return sourceLen + sourceLen / 1000 + 64; }
inline int compress2(Bytef*, uLongf*, const Bytef*, uLong, int) { return Z_MEM_ERROR; }
