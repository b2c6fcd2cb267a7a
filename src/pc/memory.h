// The program's heap as DOS would give it: a budget of free memory
// (PELLAVON_MEMORY, default 560,000 bytes), so low-memory paths can happen.
#pragma once
#include <cstdint>

namespace pc::memory {

// Total free bytes of the budget, and the largest block that can be had
// (blocks are counted in 8-byte units and the budget never fragments, so
// that is the free total rounded down to 8).
uint32_t memAvail();
uint32_t maxAvail();
// Allocates size bytes from the budget (zeroed); nullptr when it does not
// fit, and for size 0. Release with the same size.
void* getMem(uint32_t size);
void freeMem(void* block, uint32_t size);

// Sets the budget from the text of PELLAVON_MEMORY (nullptr or empty: the
// default) and forgets what was drawn. configured() is false when the
// text was no number of bytes (the default is then in force).
void configure(const char* value);
bool configured();

}  // namespace pc::memory
