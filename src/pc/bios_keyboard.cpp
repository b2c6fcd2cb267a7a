// INT 16h: the BIOS keyboard buffer in the data area (16 words from 1Eh,
// head and tail offsets at 1Ah/1Ch, one word always left free: 15 keys).
#include "pc/bios.h"
#include "pc/pc.h"
#include "pc/runtime_internal.h"

namespace pc::bios {

using rt::bdaGetWord;
using rt::bdaPutWord;

namespace {

uint16_t nextSlot(uint16_t off) {
    off = uint16_t(off + 2);
    return off >= BDA_KBD_BUFFER_END ? uint16_t(BDA_KBD_BUFFER) : off;
}

bool validSlot(uint16_t off) {
    return off >= BDA_KBD_BUFFER && off < BDA_KBD_BUFFER_END && ((off - BDA_KBD_BUFFER) & 1) == 0;
}

bool peekBuffer(Machine& m, uint16_t& word) {
    uint16_t head = bdaGetWord(m, BDA_KBD_HEAD), tail = bdaGetWord(m, BDA_KBD_TAIL);
    if (!validSlot(head) || !validSlot(tail)) {
        // A data area someone scribbled on: start with an empty buffer.
        bdaPutWord(m, BDA_KBD_HEAD, BDA_KBD_BUFFER);
        bdaPutWord(m, BDA_KBD_TAIL, BDA_KBD_BUFFER);
        return false;
    }
    if (head == tail) return false;
    word = bdaGetWord(m, head);
    return true;
}

void dropHead(Machine& m) {
    bdaPutWord(m, BDA_KBD_HEAD, nextSlot(bdaGetWord(m, BDA_KBD_HEAD)));
}

}  // namespace

bool keyPeek(uint16_t& word) {
    Machine& m = machine();
    if (peekBuffer(m, word)) return true;
    if (rt::inTickHook()) return false;
    rt::inputPoint();
    return peekBuffer(m, word);
}

uint16_t keyRead() {
    Machine& m = machine();
    uint16_t word = 0;
    for (;;) {
        if (peekBuffer(m, word)) { dropHead(m); return word; }
        // The tick hook must not wait: it gets nothing.
        if (rt::inTickHook()) return 0;
        rt::inputPoint();
        if (peekBuffer(m, word)) { dropHead(m); return word; }
        pollWait();
    }
}

uint8_t shiftState() { return machine().bda[BDA_SHIFT_STATE]; }

bool keyStuff(uint16_t word) {
    Machine& m = machine();
    uint16_t probe;
    (void)peekBuffer(m, probe);  // repairs bad pointers
    uint16_t tail = bdaGetWord(m, BDA_KBD_TAIL);
    uint16_t next = nextSlot(tail);
    if (next == bdaGetWord(m, BDA_KBD_HEAD)) return false;
    bdaPutWord(m, tail, word);
    bdaPutWord(m, BDA_KBD_TAIL, next);
    return true;
}

bool keyBufferEmpty() {
    uint16_t w;
    return !peekBuffer(machine(), w);
}

}  // namespace pc::bios
