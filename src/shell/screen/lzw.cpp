#include "shell/screen/lzw.h"

#include <cstring>

#include "pc/bios.h"

namespace qrx::screen {

namespace {

constexpr uint32_t TABLE_CODES = 1u << LZW_MAX_WIDTH;

// The CRC table of polynomial 1021h, and seven more for eight bytes at a
// time: t[k][x] is the register after byte x and k zero bytes.
struct CrcTable {
    uint16_t t[8][256];
    CrcTable() {
        for (int i = 0; i < 256; ++i) {
            uint16_t c = uint16_t(i << 8);
            for (int b = 0; b < 8; ++b) c = uint16_t((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
            t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i)
                t[k][i] = uint16_t((t[k - 1][i] << 8) ^ t[0][t[k - 1][i] >> 8]);
    }
};
const CrcTable CRC;

bool dosSeek(void* context, uint32_t position) {
    uint64_t at = 0;
    return pc::dos::seek(*static_cast<pc::dos::Handle*>(context), position, pc::dos::SEEK_FROM_START,
                         at) == 0;
}

bool dosRead(void* context, uint8_t* buf, uint32_t n, uint32_t& got) {
    return pc::dos::read(*static_cast<pc::dos::Handle*>(context), buf, n, got) == 0;
}

bool memorySeek(void* context, uint32_t position) {
    auto* m = static_cast<MemorySource*>(context);
    if (position > m->size) return false;
    m->position = position;
    return true;
}

bool memoryRead(void* context, uint8_t* buf, uint32_t n, uint32_t& got) {
    auto* m = static_cast<MemorySource*>(context);
    size_t left = m->size - m->position;
    got = uint32_t(n < left ? n : left);
    if (got) std::memcpy(buf, m->data + m->position, got);
    m->position += got;
    return true;
}

// What the original showed when DOS failed it mid-picture: the text window
// scrolled clear with the attribute under the cursor, then the message.
void reportDiskError() {
    uint8_t attr = uint8_t(pc::bios::readCharAttr() >> 8);
    pc::bios::scrollUp(0, attr, 0, 0, 24, 79);
    static const char MESSAGE[] =
        "\r\n\n\a"
        "SEVERE DISK I/O ERROR IN MODULE: DECOMPRESS"
        "\r\n\n"
        "CLEANING UP AND RETURNING TO CALLING ROUTINE"
        "\r\n\n\a";
    uint32_t written = 0;
    pc::dos::write(1, MESSAGE, sizeof MESSAGE - 1, written);
}

// Reads into the window; what the file no longer has reads as 0, so a
// stream that runs past its end meets the same bytes every time.
bool fillWindow(const ByteSource& source, uint8_t* at, uint32_t n, uint32_t& got) {
    got = 0;
    while (got < n) {
        uint32_t part = 0;
        if (!source.read(source.context, at + got, n - got, part)) return false;
        if (part == 0) break;
        got += part;
    }
    if (got < n) std::memset(at + got, 0, n - got);
    return true;
}

}  // namespace

ByteSource dosSource(pc::dos::Handle& file) { return ByteSource{&file, dosSeek, dosRead}; }

ByteSource memorySource(MemorySource& m) { return ByteSource{&m, memorySeek, memoryRead}; }

uint16_t crc16Xmodem(const uint8_t* data, size_t n, uint16_t check) {
    // The register is the next two message bytes' XOR; eight bytes at once.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint8_t* b = data + i;
        check = uint16_t(CRC.t[7][(check >> 8) ^ b[0]] ^ CRC.t[6][(check & 0xFF) ^ b[1]] ^
                         CRC.t[5][b[2]] ^ CRC.t[4][b[3]] ^ CRC.t[3][b[4]] ^ CRC.t[2][b[5]] ^
                         CRC.t[1][b[6]] ^ CRC.t[0][b[7]]);
    }
    for (; i < n; ++i) check = uint16_t((check << 8) ^ CRC.t[0][(check >> 8) ^ data[i]]);
    return check;
}

// The dictionary of record is the work area's: 3 bytes a code (prefix,
// suffix) from 8192 bytes in. Every string a code stands for has been
// written out before (a literal's stands in a table of the 256 bytes), so
// the decoder also keeps where each code's string lies and how long it is,
// and copies it from there instead of walking the prefix chain a byte at a
// time; the bytes are the same. The entry a code defines (the previous
// string and this one's first byte) is the previous string one byte
// longer, so it is made before the code is looked up, which makes the
// code of the string being defined (KwKwK) an ordinary one.
uint16_t unpackLzw(const ByteSource& source, uint8_t* dest, uint32_t destSize, int32_t filePos,
                   LzwResult& result, uint8_t* workArea, uint16_t maxWidth) {
    static const uint8_t* stringAt[TABLE_CODES];
    static uint16_t stringLength[TABLE_CODES];
    static uint8_t literals[256 + 16];

    if (maxWidth < 9) maxWidth = 9;
    if (maxWidth > LZW_MAX_WIDTH) maxWidth = LZW_MAX_WIDTH;
    const uint32_t tableEnd = 1u << maxWidth;
    for (uint32_t c = 0; c < 256; ++c) {
        literals[c] = uint8_t(c);
        stringAt[c] = literals + c;
        stringLength[c] = 1;
    }
    uint8_t* buffer = workArea;
    uint8_t* dictionary = workArea + LZW_BUFFER_BYTES;

    if (filePos < 0 || !source.seek(source.context, uint32_t(filePos))) {
        reportDiskError();
        return LZW_DISK_ERROR;
    }
    uint32_t got = 0;
    if (!fillWindow(source, buffer, LZW_BUFFER_BYTES, got)) {
        reportDiskError();
        return LZW_DISK_ERROR;
    }
    // Bytes at the window's start that came from the file; a code that
    // starts beyond them means the end code is missing.
    uint32_t validBytes = got;
    uint32_t validBits = validBytes * 8;

    uint32_t bitPos = 0;
    uint32_t width = 9, threshold = 512, nextFree = LZW_FIRST_FREE;
    uint32_t mask = 0x1FF;
    uint32_t prev = 0;
    const uint8_t* prevAt = nullptr;   // where the previous string was written
    uint32_t prevLength = 0;           // 0 at the start and after a clear: a literal comes next
    uint32_t out = 0;

    for (;;) {
        uint32_t index = bitPos >> 3;
        if (index >= LZW_REFILL_AT) {
            uint32_t keep = LZW_BUFFER_BYTES - index;
            std::memmove(buffer, buffer + index, keep);
            if (!fillWindow(source, buffer + keep, index, got)) {
                reportDiskError();
                return LZW_DISK_ERROR;
            }
            validBytes = (validBytes > index ? validBytes - index : 0) + got;
            validBits = validBytes * 8;
            bitPos &= 7;
            index = 0;
        }
        if (bitPos + width > validBits) return LZW_DAMAGED;
        uint32_t code = (uint32_t(buffer[index]) | uint32_t(buffer[index + 1]) << 8 |
                         uint32_t(buffer[index + 2]) << 16) >> (bitPos & 7) & mask;
        bitPos += width;

        if ((code & ~1u) == LZW_CLEAR) {
            if (code == LZW_END) {
                result.count = out;
                result.check = crc16Xmodem(dest, out);
                return LZW_DONE;
            }
            width = 9;
            mask = 0x1FF;
            threshold = 512;
            nextFree = LZW_FIRST_FREE;
            prevLength = 0;
            continue;
        }
        uint8_t* entry = nullptr;
        if (prevLength == 0) {
            // The first code of a table is a literal.
            if (code > 0xFF) return LZW_DAMAGED;
        } else if (nextFree < tableEnd) {
            entry = dictionary + nextFree * 3;
            entry[0] = uint8_t(prev);
            entry[1] = uint8_t(prev >> 8);
            stringAt[nextFree] = prevAt;
            stringLength[nextFree] = uint16_t(prevLength + 1);
            ++nextFree;
        }
        // A code past the one just defined was never defined.
        if (code >= nextFree && code > 0xFF) return LZW_DAMAGED;
        const uint8_t* from = stringAt[code];
        uint32_t length = stringLength[code];
        if (length > destSize - out) return LZW_DAMAGED;
        uint8_t* to = dest + out;
        // Only a string of this block can overlap what is written; it
        // always lies before it.
        uintptr_t gap = uintptr_t(to) - uintptr_t(from);
        if (length <= 16 && gap >= 16 && destSize - out >= 16) {
            // Most strings are short: one fixed move; the bytes past the
            // string are written again by the next one.
            std::memcpy(to, from, 16);
        } else if (gap >= length) {
            std::memcpy(to, from, length);
        } else {
            // The string being defined overlaps itself: forward, byte by
            // byte, as the bytes become known.
            for (uint32_t i = 0; i < length; ++i) to[i] = from[i];
        }
        if (entry) {
            entry[2] = to[0];
            if (nextFree == threshold && width < maxWidth) {
                ++width;
                threshold <<= 1;
                mask = (1u << width) - 1;
            }
        }
        prev = code;
        prevAt = to;
        prevLength = length;
        out += length;
    }
}

uint16_t unpackLzw(pc::dos::Handle file, uint8_t* dest, uint32_t destSize, int32_t filePos,
                   LzwResult& result, uint8_t* workArea, uint16_t maxWidth) {
    return unpackLzw(dosSource(file), dest, destSize, filePos, result, workArea, maxWidth);
}

}  // namespace qrx::screen
