// Memory blocks of any size, drawn from the machine's heap budget so that
// low memory happens as it would. On a flat address space a block is one
// contiguous allocation; the caller-visible rules stay: the pointer must be
// nil on the way in, nil on failure or for size 0, and a block is released
// with the size it was allocated with.
#pragma once
#include <cstdint>

namespace qrx::screen {

// Largest single request a 16-bit real-mode heap grants; blocks at least
// this big were counted as chunks.
constexpr uint32_t LARGE_CHUNK = 65520;
constexpr int CHUNK_SLOTS = 30;

struct LargeBlockState {
    int blocksInUse = 0;
    uint32_t bytesInUse = 0;
};
extern LargeBlockState largeBlocks;

void clearChunkTable();
// p must be nullptr, else nothing happens. Size 0 or too little memory
// leaves p nullptr.
void allocLarge(uint8_t*& p, uint32_t size);
// Releases a block of allocLarge with its size and sets p to nullptr; a nil
// p is left alone; size 0 only sets p to nullptr.
void freeLarge(uint8_t*& p, uint32_t size);
inline uint8_t* offsetPointer(uint8_t* p, uint32_t offset) { return p + offset; }

}  // namespace qrx::screen
