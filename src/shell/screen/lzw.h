// The picture libraries' decompressor: variable-width LZW (9 to 13 bits,
// codes packed from the least significant bit), clear code 256, end code
// 257, dictionary entries from 258, as in GIF with 8-bit literals. The
// packed data is read through an 8192-byte window that is refilled when
// the next code starts at byte 8187 or later; a CRC-16/XMODEM of the output
// is kept.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/dos.h"

namespace qrx::screen {

constexpr uint16_t LZW_CLEAR = 256;
constexpr uint16_t LZW_END = 257;
constexpr uint16_t LZW_FIRST_FREE = 258;
constexpr uint16_t LZW_MAX_WIDTH = 13;
constexpr uint32_t LZW_BUFFER_BYTES = 8192;
constexpr uint32_t LZW_REFILL_AT = 8187;
// The work area: the input window, then 2^13 dictionary entries of 3 bytes.
constexpr uint32_t LZW_WORK_BYTES = 8192 + 3 * 8192;
// What the shell allocates for it (one paragraph more, to round the start up).
constexpr uint32_t LZW_WORK_ALLOC = 0x8000 + 15;

// unpackLzw's results.
constexpr uint16_t LZW_DONE = 0xFFFF;        // unpacked to the end code
constexpr uint16_t LZW_DISK_ERROR = 0;       // a seek or read failed
constexpr uint16_t LZW_DAMAGED = 1;          // the stream broke the rules; output cut short

// Written by a run that reaches the end code (6 bytes in the original).
struct LzwResult {
    uint16_t check = 0;   // CRC-16/XMODEM of the output
    uint32_t count = 0;   // bytes written
};

// Where the packed data comes from: the DOS file of the shell, or memory
// (the tools and the tests).
struct ByteSource {
    void* context = nullptr;
    // Positions the next read; false on failure.
    bool (*seek)(void* context, uint32_t position) = nullptr;
    // Reads up to n bytes into buf; got = 0 at the end. False on failure.
    bool (*read)(void* context, uint8_t* buf, uint32_t n, uint32_t& got) = nullptr;
};
ByteSource dosSource(pc::dos::Handle& file);
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};
ByteSource memorySource(MemorySource& m);

// Unpacks the stream at filePos into dest, which holds destSize bytes;
// nothing is ever written past it. workArea has LZW_WORK_BYTES bytes.
// maxWidth is 9 to 13 (the shell passes 13). A disk error clears the
// screen, writes the decompressor's message to standard output and returns
// LZW_DISK_ERROR without touching result.
uint16_t unpackLzw(const ByteSource& source, uint8_t* dest, uint32_t destSize, int32_t filePos,
                   LzwResult& result, uint8_t* workArea, uint16_t maxWidth);
uint16_t unpackLzw(pc::dos::Handle file, uint8_t* dest, uint32_t destSize, int32_t filePos,
                   LzwResult& result, uint8_t* workArea, uint16_t maxWidth);

// CRC-16/XMODEM (polynomial 1021h, initial 0, MSB first, no final XOR),
// continued from `check`.
uint16_t crc16Xmodem(const uint8_t* data, size_t n, uint16_t check = 0);

}  // namespace qrx::screen
