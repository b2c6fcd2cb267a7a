#include "lzw_pack.h"

#include <algorithm>

namespace qrxpic {

namespace {

constexpr uint32_t CLEAR = 256, END = 257, FIRST_FREE = 258;
constexpr uint32_t TABLE_CODES = 8192;   // 2^13: the decoder's table is full here
constexpr uint32_t MAX_WIDTH = 13;

struct BitWriter {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    uint32_t bits = 0;
    void put(uint32_t code, uint32_t width) {
        acc |= code << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    void flush() {
        if (bits) out.push_back(uint8_t(acc));
        acc = bits = 0;
    }
};

// The encoder keeps the decoder's view of the table beside its own: the
// decoder adds an entry for every code but the first after a clear, one
// code later than the encoder, and widens its codes from that count.
struct Packer {
    BitWriter w;
    std::vector<uint16_t> child = std::vector<uint16_t>(TABLE_CODES * 256, 0);
    uint32_t next = FIRST_FREE;          // the encoder's next free code
    uint32_t decoderNext = FIRST_FREE;   // the decoder's, after the codes so far
    uint32_t width = 9;
    uint32_t threshold = 512;
    bool firstAfterClear = true;

    void clear() {
        w.put(CLEAR, width);
        std::fill(child.begin(), child.end(), 0);
        next = decoderNext = FIRST_FREE;
        width = 9;
        threshold = 512;
        firstAfterClear = true;
    }
    void emit(uint32_t code) {
        w.put(code, width);
        if (firstAfterClear) {
            firstAfterClear = false;
            return;
        }
        ++decoderNext;
        if (decoderNext == threshold && width < MAX_WIDTH) {
            ++width;
            threshold <<= 1;
        }
    }
};

}  // namespace

std::vector<uint8_t> packLzw(const uint8_t* data, size_t size) {
    Packer p;
    p.clear();
    if (size > 0) {
        uint32_t current = data[0];
        for (size_t i = 1; i < size; ++i) {
            uint8_t c = data[i];
            uint16_t found = p.child[current * 256 + c];
            if (found) {
                current = found;
                continue;
            }
            p.emit(current);
            if (p.next < TABLE_CODES) p.child[current * 256 + c] = uint16_t(p.next++);
            current = c;
            // The decoder takes nothing but a clear or the end once its
            // table is full.
            if (p.decoderNext == TABLE_CODES) p.clear();
        }
        p.emit(current);
    }
    p.w.put(END, p.width);
    p.w.flush();
    return std::move(p.w.out);
}

}  // namespace qrxpic
