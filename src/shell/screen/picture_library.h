// Picture library files (.QRX): named groups of images, each group packed
// with the LZW code of lzw.h and unpacked whole into one large block.
//
// ImageLibrary (little-endian; longints 32-bit signed):
//   0        N, the number of groups (16-bit)
//   2        N directory entries of 32 bytes: name (length-prefixed, at
//            most 23 characters, compared exactly), longint file offset of
//            the group, 4 bytes unused
// PictureGroup (at its offset):
//   0        W, number of images (16-bit)
//   2        longint unpacked size
//   6        8 palette bytes (EGA palette registers of colours 0-7)
//   14       W longint offsets of the images in the unpacked data
//   14 + 4W  6 bytes unused
//   20 + 4W  the packed data
// Each image is a PlanarImage or a masked image (graphics.h); which one is
// up to the screen that uses it.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"
#include "shell/screen/lzw.h"

namespace qrx::screen {

constexpr uint32_t DIRECTORY_ENTRY_BYTES = 32;
constexpr uint32_t GROUP_NAME_MAX = 23;
constexpr uint32_t GROUP_HEADER_FIXED = 20;        // header bytes besides the 4W offsets
// More images than this in one group is taken for a damaged header (no
// screen of the shell uses more than 60).
constexpr uint16_t MAX_GROUP_IMAGES = 512;

// Why a group came out empty (the shell takes no action on it; the tools
// name it).
enum GroupFailure : uint8_t {
    GROUP_LOADED = 0,
    GROUP_NOT_IN_LIBRARY,    // index 0, past N, or the library cannot be opened
    GROUP_NO_IMAGES,         // W = 0
    GROUP_BAD_DIRECTORY,     // the directory is longer than the file
    GROUP_BAD_OFFSET,        // the group's offset lies past the end of the file
    GROUP_BAD_HEADER,        // W, the sizes or an image offset the file cannot hold
    GROUP_NO_MEMORY,         // no room for the block or the work area
    GROUP_BAD_STREAM,        // the packed data broke the decoder's rules
};
const char* groupFailureText(GroupFailure f);

// What the shell keeps of a loaded group. imageCount 0 means nothing was
// loaded (W = 0, not found, damaged, or no memory); data is then nullptr.
struct PictureGroup {
    uint16_t imageCount = 0;
    uint32_t unpackedSize = 0;       // the size data was allocated with
    uint8_t palette[8] = {};
    uint8_t* data = nullptr;         // LargeBlock of unpackedSize bytes
    uint32_t imageOffset[MAX_GROUP_IMAGES] = {};
    uint16_t unpackResult = 0;       // unpackLzw's result, kept as the shell kept it
    LzwResult lzw;
    GroupFailure failure = GROUP_NOT_IN_LIBRARY;
};

// One directory entry as read.
struct LibraryEntry {
    pc::PString<GROUP_NAME_MAX> name;
    int32_t offset = 0;
};

// The 1-based index of the first group whose name equals `name` exactly;
// 0 when there is none or the library cannot be read.
uint16_t findGroup(const char* libraryPath, std::string_view name);
// Loads group `index` (1-based) of the library into `group` (freed first
// if it holds anything). Returns the number of images, 0 when nothing was
// loaded: index out of range, W = 0, a header or offsets the file cannot
// hold, a damaged stream, or too little memory for the block or the work
// area.
uint16_t loadGroup(const char* libraryPath, uint16_t index, PictureGroup& group);
// Releases the group's block (with its size) and empties it.
void freeGroup(PictureGroup& group);
// Image k (1-based) of a loaded group; nullptr when out of range. The
// loader has checked that a PlanarImage at each offset fits the block;
// groupMaskedImage also checks room for the fifth plane.
uint8_t* groupImage(const PictureGroup& group, uint16_t k);
uint8_t* groupMaskedImage(const PictureGroup& group, uint16_t k);

// The same reading rules over any source (the shell's DOS file, or a
// library held in memory by the tools). readLibraryDirectory reads N and
// up to maxEntries entries (N itself may be larger); false when the
// directory does not fit the file of `fileSize` bytes.
bool readLibraryDirectory(const ByteSource& source, uint32_t fileSize, uint16_t& count,
                          LibraryEntry* entries, uint16_t maxEntries);
// Reads and unpacks the group at `offset` of a source of `fileSize` bytes.
uint16_t loadGroupFrom(const ByteSource& source, uint32_t fileSize, int32_t offset,
                       PictureGroup& group);

}  // namespace qrx::screen
