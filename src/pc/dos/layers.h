// A disk in two layers: the disk's own folder, which DOS writes, over a
// folder that is only ever read (an issue on a CD, or in a folder the
// reader cannot write). What the disk does not hold is read from the layer
// under it; the first change copies a file up; a removal leaves a mark on
// the disk that hides the layer's entry of that name. The launcher makes
// such a disk and needs the names of the marks; the DOS layer does the rest
// (overlay.cpp).
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace pc::dos::layers {

// ".pellavon-gone~NAME" on the disk hides NAME of the layer under it; the
// bare prefix in a folder hides the whole of that folder's layer (a folder
// DOS made anew where the layer has one of that name). Never listed, never
// swept as a temporary.
constexpr char GONE_PREFIX[] = ".pellavon-gone~";
inline std::string goneName(std::string_view hostName) { return std::string(GONE_PREFIX) + std::string(hostName); }
inline bool isGoneName(std::string_view hostName) { return hostName.rfind(GONE_PREFIX, 0) == 0; }

// A file's bytes (in, size bytes) into an empty file out: the same blocks
// where the file system shares them (a reflink costs no room and no time),
// else its data as it stands through the kernel, holes kept as holes, else
// by read and write. False with errno on failure.
bool copyBytes(int in, int out, off_t size);

}  // namespace pc::dos::layers
