// The program's heap budget. Blocks come from the host's heap; the budget
// only decides what fits, in the 8-byte granules a DOS-era heap hands out.
#include "pc/memory.h"

#include <cstdlib>

namespace pc::memory {

namespace {

constexpr uint32_t DEFAULT_BUDGET = 560000;
uint32_t gBudget = DEFAULT_BUDGET;
uint32_t gUsed = 0;
bool gConfigured = true;

uint32_t granules(uint32_t size) { return (size + 7u) & ~7u; }

}  // namespace

void configure(const char* value) {
    gUsed = 0;
    gBudget = DEFAULT_BUDGET;
    gConfigured = true;
    if (!value || !*value) return;
    char* end = nullptr;
    unsigned long long v = std::strtoull(value, &end, 10);
    if (*end != 0 || value[0] == '-' || v > 0xFFFFFFF8ull) {
        gConfigured = false;
        return;
    }
    gBudget = uint32_t(v);
}

bool configured() { return gConfigured; }

uint32_t memAvail() { return gBudget > gUsed ? gBudget - gUsed : 0; }

uint32_t maxAvail() { return memAvail() & ~7u; }

void* getMem(uint32_t size) {
    if (size == 0) return nullptr;
    uint32_t need = granules(size);
    if (need < size || need > memAvail()) return nullptr;
    void* p = std::calloc(1, need);
    if (!p) return nullptr;
    gUsed += need;
    return p;
}

void freeMem(void* block, uint32_t size) {
    if (!block) return;
    std::free(block);
    uint32_t n = granules(size);
    gUsed = n > gUsed ? 0 : gUsed - n;
}

}  // namespace pc::memory
