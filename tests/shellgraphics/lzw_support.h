// Code streams written by hand, an independent LZW decoder to hold ours
// against, and a helper that runs the shell's decoder over bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/screen/lzw.h"

namespace graphicstest {

// Codes packed from the least significant bit, at the widths given.
struct CodeWriter {
    std::vector<uint8_t> bytes;
    uint64_t acc = 0;
    int bits = 0;
    CodeWriter& put(uint32_t code, int width) {
        acc |= uint64_t(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.push_back(uint8_t(acc));
            acc >>= 8;
            bits -= 8;
        }
        return *this;
    }
    std::vector<uint8_t> done() {
        if (bits) bytes.push_back(uint8_t(acc));
        bits = 0;
        acc = 0;
        return bytes;
    }
};

// A plain decoder of the format: strings kept whole, no window, widths
// 9 to 13. False where the stream breaks the rules.
inline bool referenceDecode(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    out.clear();
    std::vector<std::vector<uint8_t>> table;
    auto reset = [&] {
        table.assign(258, {});
        for (int i = 0; i < 256; ++i) table[i] = {uint8_t(i)};
    };
    reset();
    size_t bit = 0;
    int width = 9;
    int prev = -1;
    for (;;) {
        if (bit + width > in.size() * 8) return false;
        uint32_t code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            if (in[bit / 8] & (1 << (bit % 8))) code |= 1u << i;
        if (code == 257) return true;
        if (code == 256) {
            reset();
            width = 9;
            prev = -1;
            continue;
        }
        std::vector<uint8_t> s;
        if (code < table.size() && (code < 256 || code > 257)) s = table[code];
        else if (code == table.size() && prev >= 0) {
            s = table[size_t(prev)];
            s.push_back(table[size_t(prev)][0]);
        } else {
            return false;
        }
        if (prev >= 0 && table.size() < 8192) {
            std::vector<uint8_t> e = table[size_t(prev)];
            e.push_back(s[0]);
            table.push_back(e);
            if (table.size() == (1u << width) && width < 13) ++width;
        }
        out.insert(out.end(), s.begin(), s.end());
        prev = int(code);
    }
}

struct Unpacked {
    uint16_t status = 0;
    qrx::screen::LzwResult result;
    std::vector<uint8_t> data;
};

// Runs unpackLzw over `stream` (from file position `at` of the bytes) into
// a block of destSize bytes.
inline Unpacked unpackBytes(const std::vector<uint8_t>& file, uint32_t destSize, int32_t at = 0,
                            uint32_t readLimit = 0) {
    struct Limited {
        qrx::screen::MemorySource m;
        uint32_t limit;
    };
    static std::vector<uint8_t> work(qrx::screen::LZW_WORK_BYTES);
    Unpacked u;
    u.data.assign(destSize, 0);
    Limited src{{file.data(), file.size()}, readLimit};
    qrx::screen::ByteSource s = qrx::screen::memorySource(src.m);
    if (readLimit) {
        // Short reads, as a device may give them.
        s.context = &src;
        s.seek = [](void* c, uint32_t pos) {
            auto* l = static_cast<Limited*>(c);
            if (pos > l->m.size) return false;
            l->m.position = pos;
            return true;
        };
        s.read = [](void* c, uint8_t* buf, uint32_t n, uint32_t& got) {
            auto* l = static_cast<Limited*>(c);
            if (n > l->limit) n = l->limit;
            size_t left = l->m.size - l->m.position;
            got = uint32_t(n < left ? n : left);
            for (uint32_t i = 0; i < got; ++i) buf[i] = l->m.data[l->m.position + i];
            l->m.position += got;
            return true;
        };
    }
    u.status = qrx::screen::unpackLzw(s, u.data.data(), destSize, at, u.result, work.data(), 13);
    return u;
}

}  // namespace graphicstest
