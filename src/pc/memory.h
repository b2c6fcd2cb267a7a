// The program's heap as DOS would give it: a budget of free memory
// (PELLAVON_MEMORY, default 560,000 bytes), so low-memory paths can happen.
#pragma once
#include <cstdint>

namespace pc::memory {

// Total free bytes of the budget, and the largest block that can be had.
uint32_t memAvail();
uint32_t maxAvail();
// Allocates size bytes from the budget (zeroed); nullptr when it does not
// fit. Release with the same size.
void* getMem(uint32_t size);
void freeMem(void* block, uint32_t size);

}  // namespace pc::memory
