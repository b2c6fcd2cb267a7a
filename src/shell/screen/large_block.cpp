#include "shell/screen/large_block.h"

#include "pc/memory.h"

namespace qrx::screen {

LargeBlockState largeBlocks;

void clearChunkTable() { largeBlocks = LargeBlockState{}; }

void allocLarge(uint8_t*& p, uint32_t size) {
    if (p != nullptr || size == 0) return;
    if (pc::memory::maxAvail() < size) return;
    p = static_cast<uint8_t*>(pc::memory::getMem(size));
    if (!p) return;
    ++largeBlocks.blocksInUse;
    largeBlocks.bytesInUse += size;
}

void freeLarge(uint8_t*& p, uint32_t size) {
    if (p == nullptr) return;
    if (size == 0) {
        p = nullptr;
        return;
    }
    pc::memory::freeMem(p, size);
    p = nullptr;
    if (largeBlocks.blocksInUse > 0) --largeBlocks.blocksInUse;
    largeBlocks.bytesInUse = largeBlocks.bytesInUse >= size ? largeBlocks.bytesInUse - size : 0;
}

}  // namespace qrx::screen
