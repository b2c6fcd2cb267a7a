// Display memory and the EGA/VGA sequencer and graphics controller, and
// turning the shown page into colours.
#include "pc/video.h"

#include <algorithm>
#include <cstring>

#include "pc/pc.h"
#include "pc/runtime_internal.h"

namespace pc::video {

namespace {

constexpr ModeInfo MODES[] = {
    // mode text mono cols rows width height bpl  pageSize segment bpp
    {0x00, true, false, 40, 25, 320, 200, 80, 0x0800, 0xB800, 4},
    {0x01, true, false, 40, 25, 320, 200, 80, 0x0800, 0xB800, 4},
    {0x02, true, false, 80, 25, 640, 200, 160, 0x1000, 0xB800, 4},
    {0x03, true, false, 80, 25, 640, 200, 160, 0x1000, 0xB800, 4},
    {0x04, false, false, 40, 25, 320, 200, 80, 0x4000, 0xB800, 2},
    {0x05, false, false, 40, 25, 320, 200, 80, 0x4000, 0xB800, 2},
    {0x06, false, false, 80, 25, 640, 200, 80, 0x4000, 0xB800, 1},
    {0x07, true, true, 80, 25, 720, 350, 160, 0x1000, 0xB000, 4},
    {0x0D, false, false, 40, 25, 320, 200, 40, 0x2000, 0xA000, 4},
    {0x0E, false, false, 80, 25, 640, 200, 80, 0x4000, 0xA000, 4},
    {0x10, false, false, 80, 25, 640, 350, 80, 0x8000, 0xA000, 4},
    {0x12, false, false, 80, 30, 640, 480, 80, 0xA000, 0xA000, 4},
};

Machine& M() { return pc::machine(); }

// Planar memory an adapter can address: an EGA with 64 KB holds a single
// page, so offsets above it wrap onto the first.
uint16_t planeAddressMask(const Machine& m) { return m.kind == MachineKind::Ega64 ? 0x7FFF : 0xFFFF; }

uint8_t applyFunction(uint8_t data, uint8_t latch, uint8_t function) {
    switch (function) {
        case 1: return uint8_t(data & latch);
        case 2: return uint8_t(data | latch);
        case 3: return uint8_t(data ^ latch);
        default: return data;
    }
}

// 8 pixels of a planar byte as one 64-bit word, a colour index per byte.
// Worked out by the compiler: made at start, it cost every program's
// start its 8 KB and 36,000 instructions, a picture shown or not.
struct PlaneSpread {
    uint64_t t[4][256] = {};
    constexpr PlaneSpread() {
        for (int p = 0; p < 4; ++p)
            for (int b = 0; b < 256; ++b) {
                uint64_t v = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (b & (0x80 >> bit)) v |= uint64_t(1) << (8 * bit + p);
                t[p][b] = v;
            }
    }
};
constexpr PlaneSpread SPREAD;

}  // namespace

bool modeInfo(uint8_t mode, ModeInfo& info) {
    for (const ModeInfo& i : MODES)
        if (i.mode == (mode & 0x7F)) { info = i; return true; }
    return false;
}

uint8_t* textMemory(uint16_t segment) {
    if (segment == 0xB800) return M().colorText;
    if (segment == 0xB000) return M().monoText;
    return nullptr;
}

uint8_t* cgaMemory() { return M().colorText; }

void outSequencer(uint8_t index, uint8_t value) {
    if (index == 2) M().video.seqMapMask = value & 0x0F;
}

void outGraphics(uint8_t index, uint8_t value) {
    VideoState& v = M().video;
    switch (index) {
        case 0: v.gcSetReset = value & 0x0F; break;
        case 1: v.gcEnableSetReset = value & 0x0F; break;
        case 2: v.gcColorCompare = value & 0x0F; break;
        case 3: v.gcDataRotate = value & 0x1F; break;
        case 4: v.gcReadMapSelect = value & 0x03; break;
        case 5: v.gcMode = value & 0x7B; break;
        case 7: v.gcColorDontCare = value & 0x0F; break;
        case 8: v.gcBitMask = value; break;
        default: break;
    }
}

void setDisplayStart(uint16_t offset) {
    M().video.displayStart = offset;
    rt::markDirty();
}

uint16_t displayStart() { return M().video.displayStart; }

uint8_t planarRead(Machine& m, uint16_t offset) {
    offset &= planeAddressMask(m);
    VideoState& v = m.video;
    for (int p = 0; p < 4; ++p) v.latch[p] = m.planes[p][offset];
    if (v.gcMode & 0x08) {
        // Read mode 1: a bit is set where every plane that counts matches
        // the colour compare value.
        uint8_t result = 0xFF;
        for (int p = 0; p < 4; ++p) {
            if (!(v.gcColorDontCare & (1 << p))) continue;
            uint8_t want = (v.gcColorCompare & (1 << p)) ? 0xFF : 0x00;
            result &= uint8_t(~(v.latch[p] ^ want));
        }
        return result;
    }
    return v.latch[v.gcReadMapSelect & 3];
}

namespace {

// One byte through the write path, without marking the display.
inline void writeByte(Machine& m, uint16_t offset, uint8_t value) {
    offset &= planeAddressMask(m);
    VideoState& v = m.video;
    uint8_t writeMode = v.gcMode & 3;
    uint8_t rotate = v.gcDataRotate & 7;
    uint8_t function = (v.gcDataRotate >> 3) & 3;
    // The rotator sits on the data path of write modes 0 and 3; write mode
    // 2 takes its colour from the unrotated byte.
    if (rotate && writeMode != 2) value = uint8_t((value >> rotate) | (value << (8 - rotate)));
    for (int p = 0; p < 4; ++p) {
        if (!(v.seqMapMask & (1 << p))) continue;
        uint8_t latch = v.latch[p];
        uint8_t out;
        switch (writeMode) {
            case 1:
                out = latch;
                break;
            case 2: {
                uint8_t data = (value & (1 << p)) ? 0xFF : 0x00;
                data = applyFunction(data, latch, function);
                out = uint8_t((data & v.gcBitMask) | (latch & ~v.gcBitMask));
                break;
            }
            case 3: {
                uint8_t mask = uint8_t(value & v.gcBitMask);
                uint8_t data = (v.gcSetReset & (1 << p)) ? 0xFF : 0x00;
                data = applyFunction(data, latch, function);
                out = uint8_t((data & mask) | (latch & ~mask));
                break;
            }
            default: {
                uint8_t data = value;
                if (v.gcEnableSetReset & (1 << p)) data = (v.gcSetReset & (1 << p)) ? 0xFF : 0x00;
                data = applyFunction(data, latch, function);
                out = uint8_t((data & v.gcBitMask) | (latch & ~v.gcBitMask));
                break;
            }
        }
        m.planes[p][offset] = out;
    }
}

// A string of writes. In write mode 0 without rotation every plane's byte
// depends only on that plane, so the string runs plane by plane.
void writeString(Machine& m, uint16_t offset, const uint8_t* data, uint8_t fill, uint16_t count,
                 bool readFirst) {
    if (count == 0) return;
    VideoState& v = m.video;
    uint16_t mask = planeAddressMask(m);
    if ((v.gcMode & 3) != 0 || (v.gcDataRotate & 7) != 0) {
        for (uint16_t i = 0; i < count; ++i) {
            uint16_t at = uint16_t(offset + i) & mask;
            if (readFirst)
                for (int p = 0; p < 4; ++p) v.latch[p] = m.planes[p][at];
            writeByte(m, at, data ? data[i] : fill);
        }
        return;
    }
    uint8_t function = (v.gcDataRotate >> 3) & 3;
    uint8_t bitMask = v.gcBitMask;
    bool wraps = uint32_t(offset & mask) + count > uint32_t(mask) + 1;
    for (int p = 0; p < 4; ++p) {
        uint8_t* plane = m.planes[p];
        if (v.seqMapMask & (1 << p)) {
            bool setReset = v.gcEnableSetReset & (1 << p);
            uint8_t fixed = setReset ? ((v.gcSetReset & (1 << p)) ? 0xFF : 0x00) : fill;
            const uint8_t* src = setReset ? nullptr : data;
            uint8_t latch = v.latch[p];
            if (!wraps && function == 0 && bitMask == 0xFF) {
                uint8_t* dst = plane + (offset & mask);
                if (src) std::memcpy(dst, src, count);
                else std::memset(dst, fixed, count);
            } else {
                for (uint16_t i = 0; i < count; ++i) {
                    uint16_t at = uint16_t(offset + i) & mask;
                    uint8_t l = readFirst ? plane[at] : latch;
                    uint8_t d = applyFunction(src ? src[i] : fixed, l, function);
                    plane[at] = uint8_t((d & bitMask) | (l & ~bitMask));
                }
            }
        }
    }
    // A read-modify-write string leaves the latches of its last byte.
    if (readFirst) {
        uint16_t last = uint16_t(offset + count - 1) & mask;
        for (int p = 0; p < 4; ++p) v.latch[p] = m.planes[p][last];
    }
}

}  // namespace

void planarWrite(Machine& m, uint16_t offset, uint8_t value) {
    writeByte(m, offset, value);
    rt::markDirty();
}

void planarWriteString(uint16_t offset, const uint8_t* data, uint16_t count) {
    writeString(M(), offset, data, 0, count, false);
    rt::markDirty();
}

void planarFillString(uint16_t offset, uint8_t value, uint16_t count) {
    writeString(M(), offset, nullptr, value, count, false);
    rt::markDirty();
}

void planarModifyString(uint16_t offset, const uint8_t* data, uint16_t count) {
    writeString(M(), offset, data, 0, count, true);
    rt::markDirty();
}

uint8_t planarRead(uint16_t offset) { return planarRead(M(), offset); }
void planarWrite(uint16_t offset, uint8_t value) { planarWrite(M(), offset, value); }

void planarCopy(uint16_t to, uint16_t from, uint16_t count) {
    // What write mode 1 does byte by byte: read loads the latches, the
    // write stores them into the planes of the map mask.
    Machine& m = M();
    if (count == 0) return;
    uint16_t mask = planeAddressMask(m);
    for (int p = 0; p < 4; ++p) {
        uint8_t* plane = m.planes[p];
        bool write = m.video.seqMapMask & (1 << p);
        uint16_t f = from & mask, t = to & mask;
        // Byte by byte is one move where neither side wraps and the copy
        // does not run into bytes it has yet to read (which a forward
        // copy would repeat).
        bool straight = f + count <= mask + 1 && t + count <= mask + 1 && (t <= f || t >= f + count);
        if (write && straight) std::memmove(plane + t, plane + f, count);
        else if (write)
            for (uint16_t i = 0; i < count; ++i, ++f, ++t) plane[t & mask] = plane[f & mask];
        m.video.latch[p] = plane[uint16_t(from + count - 1) & mask];
    }
    rt::markDirty();
}

bool hasAttributeController(const Machine& m) {
    return m.kind == MachineKind::Vga || m.kind == MachineKind::Ega || m.kind == MachineKind::Ega64;
}

void textColours(const Machine& m, uint8_t attr, uint32_t& fg, uint32_t& bg) {
    if (m.video.mode == 7) {
        // Monochrome: 70h is reverse video, 00h/08h/80h/88h invisible,
        // bit 3 bright; everything else light on black.
        constexpr uint32_t NORMAL = 0xAAAAAA, BRIGHT = 0xFFFFFF, BLACK = 0;
        uint8_t fore = attr & 7, back = (attr >> 4) & 7;
        if (back == 7 && fore == 0) { fg = BLACK; bg = NORMAL; return; }
        bg = BLACK;
        fg = (fore == 0) ? BLACK : ((attr & 8) ? BRIGHT : NORMAL);
        return;
    }
    uint8_t f = attr & 15, b = (attr >> 4) & 7;
    if (hasAttributeController(m)) {
        fg = paletteCodeToRgb(m.video.palette[f]);
        bg = paletteCodeToRgb(m.video.palette[b]);
    } else {
        fg = textColourRgb(f);
        bg = textColourRgb(b);
    }
}

bool graphicsSize(uint8_t mode, int& width, int& height) {
    ModeInfo info;
    if (!modeInfo(mode, info) || info.text) return false;
    width = info.width;
    height = info.height;
    return true;
}

bool renderGraphics(const Machine& m, uint32_t* out) { return renderGraphicsRows(m, out, 0, 0x7FFF); }

bool renderGraphicsRows(const Machine& m, uint32_t* out, int top, int bottom) {
    ModeInfo info;
    uint8_t mode = m.video.mode & 0x7F;
    if (!modeInfo(mode, info) || info.text) return false;
    top = std::max(top, 0);
    bottom = std::min(bottom, info.height);
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) rgb[i] = 0xFF000000u | colourOfCode(mode, m.video.palette[i]);
    if (info.segment == 0xA000) {
        uint16_t mask = planeAddressMask(m);
        uint8_t bytes[8];
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = out + size_t(y) * size_t(info.width);
            uint16_t addr = uint16_t(m.video.displayStart + y * info.bytesPerLine);
            for (int x = 0; x < info.bytesPerLine; ++x, addr = uint16_t(addr + 1)) {
                uint16_t a = addr & mask;
                uint64_t v = SPREAD.t[0][m.planes[0][a]] | SPREAD.t[1][m.planes[1][a]] |
                             SPREAD.t[2][m.planes[2][a]] | SPREAD.t[3][m.planes[3][a]];
                std::memcpy(bytes, &v, 8);
                uint32_t* px = row + x * 8;
                for (int i = 0; i < 8; ++i) px[i] = rgb[bytes[i]];
            }
        }
        return true;
    }
    // CGA memory: even lines from 0, odd lines from 2000h, 80 bytes a line.
    for (int y = top; y < bottom; ++y) {
        const uint8_t* line = m.colorText + (y & 1) * 0x2000 + (y >> 1) * 80;
        uint32_t* row = out + size_t(y) * size_t(info.width);
        if (info.bitsPerPixel == 2) {
            for (int x = 0; x < 320; ++x) row[x] = rgb[(line[x >> 2] >> (6 - 2 * (x & 3))) & 3];
        } else {
            for (int x = 0; x < 640; ++x) row[x] = rgb[(line[x >> 3] >> (7 - (x & 7))) & 1];
        }
    }
    return true;
}

}  // namespace pc::video
