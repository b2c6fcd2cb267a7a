#include "pc/host/link.h"

namespace pc::hostlink {

bool ringPush(HostEventRing& r, const HostEvent& e) {
    uint32_t head = r.head.load(std::memory_order_relaxed);
    uint32_t tail = r.tail.load(std::memory_order_acquire);
    if (head - tail >= HostEventRing::SIZE) return false;
    r.slots[head % HostEventRing::SIZE] = e;
    r.head.store(head + 1, std::memory_order_release);
    return true;
}

bool ringPop(HostEventRing& r, HostEvent& e) {
    uint32_t tail = r.tail.load(std::memory_order_relaxed);
    uint32_t head = r.head.load(std::memory_order_acquire);
    if (head == tail) return false;
    // A program that died half way may have left the indexes apart by more
    // than the ring holds; start over rather than read stale slots.
    if (head - tail > HostEventRing::SIZE) {
        r.tail.store(head, std::memory_order_release);
        return false;
    }
    e = r.slots[tail % HostEventRing::SIZE];
    r.tail.store(tail + 1, std::memory_order_release);
    return true;
}

bool ringEmpty(const HostEventRing& r) {
    return r.head.load(std::memory_order_acquire) == r.tail.load(std::memory_order_acquire);
}

}  // namespace pc::hostlink
