#include "game/graphics.h"

#include <algorithm>
#include <cstring>

#include "game/small_font.h"
#include "pc/bios.h"
#include "pc/font/fonts.h"
#include "pc/pc.h"
#include "pc/video.h"

namespace glyfall::gfx {

namespace {

struct GraphState {
    Driver driver = Driver::Ega;
    int width = 640, height = 350;
    int bytesPerRow = 80;      // of one plane (EGA) or of one line (CGA)
    uint8_t colour = 15;
    Font font = Font::Default;
};
GraphState g;

bool ega() { return g.driver == Driver::Ega; }

// Bits of a screen row per pixel: EGA rows are counted per plane.
int bitsPerPixel() { return ega() ? 1 : 2; }

uint32_t cgaOffset(int y) { return uint32_t((y & 1) * 0x2000 + (y >> 1) * 80); }

// The EGA registers back to what the BIOS leaves: write mode 0, no
// set/reset, copy, all planes, all bits.
void egaDefaults() {
    pc::video::outGraphics(pc::video::GC_SET_RESET, 0);
    pc::video::outGraphics(pc::video::GC_ENABLE_SET_RESET, 0);
    pc::video::outGraphics(pc::video::GC_DATA_ROTATE, pc::video::GC_COPY);
    pc::video::outGraphics(pc::video::GC_MODE, pc::video::GC_WRITE_DATA);
    pc::video::outGraphics(pc::video::GC_BIT_MASK, 0xFF);
    pc::video::outSequencer(pc::video::SEQ_MAP_MASK, 0x0F);
}

uint8_t egaFunction(PutOp op) {
    switch (op) {
        case PutOp::Copy: return pc::video::GC_COPY;
        case PutOp::And: return pc::video::GC_AND;
        case PutOp::Or: return pc::video::GC_OR;
        case PutOp::Xor: return pc::video::GC_XOR;
    }
    return pc::video::GC_COPY;
}

uint8_t combine(PutOp op, uint8_t dst, uint8_t src) {
    switch (op) {
        case PutOp::Copy: return src;
        case PutOp::And: return dst & src;
        case PutOp::Or: return dst | src;
        case PutOp::Xor: return dst ^ src;
    }
    return src;
}

// Writes one byte of a row through a mask. plane is the EGA plane (the
// map mask is set by the caller); CGA has one plane.
void writeMasked(uint32_t offset, uint8_t value, uint8_t mask, PutOp op) {
    if (!mask) return;
    if (ega()) {
        pc::video::planarWriteMasked(uint16_t(offset), mask, value);
    } else {
        uint8_t* mem = pc::video::cgaMemory();
        uint8_t d = mem[offset];
        mem[offset] = uint8_t((d & ~mask) | (combine(op, d, value) & mask));
    }
}

// Lays a run of bits (MSB first) at a bit position of a screen row,
// clipped to the row. bits() gives source byte k (0 outside the run);
// maskBits(), when given, limits the bits written.
template <class Src, class Mask>
void blitRow(uint32_t rowOffset, long bitPos, long bitCount, Src bits, Mask maskBits, PutOp op) {
    const long rowBits = long(g.bytesPerRow) * 8;
    long from = std::max(bitPos, 0L), to = std::min(bitPos + bitCount, rowBits);
    if (from >= to) return;
    const int shift = int(((bitPos % 8) + 8) % 8);
    const long firstByte = (bitPos - shift) / 8;
    for (long dst = from / 8; dst <= (to - 1) / 8; ++dst) {
        long k = dst - firstByte;   // source byte that starts in this byte
        uint8_t value, mask;
        if (shift == 0) {
            value = bits(k);
            mask = maskBits(k);
        } else {
            value = uint8_t((bits(k - 1) << (8 - shift)) | (bits(k) >> shift));
            mask = uint8_t((maskBits(k - 1) << (8 - shift)) | (maskBits(k) >> shift));
        }
        // Bits of this byte that lie inside [from, to).
        long lo = std::max(from, dst * 8), hi = std::min(to, dst * 8 + 8);
        uint8_t range = uint8_t((0xFF >> (lo - dst * 8)) & (0xFF << (dst * 8 + 8 - hi)));
        writeMasked(rowOffset + uint32_t(dst), value, uint8_t(mask & range), op);
    }
}

uint32_t rowOffset(int y) { return ega() ? uint32_t(y * 80) : cgaOffset(y); }

int rowBytesOf(int width) { return ega() ? (width + 7) / 8 : (width + 3) / 4; }

uint32_t imageDataSize(int w, int h) { return uint32_t(rowBytesOf(w)) * uint32_t(h) * (ega() ? 4 : 1); }

// The CGA byte pattern of a colour (all four pixels).
uint8_t cgaFill(uint8_t colour) { return uint8_t((colour & 3) * 0x55); }

// --- fonts ---

void drawGlyph8x8(int x, int y, uint8_t ch) {
    const uint8_t* rows = pc::FONT_DATA_8X8[ch];
    for (int r = 0; r < 8; ++r) {
        int yy = y + r;
        if (yy < 0 || yy >= g.height || !rows[r]) continue;
        uint8_t glyph = rows[r];
        if (ega()) {
            blitRow(rowOffset(yy), x, 8, [](long k) { return uint8_t(k == 0 ? 0xFF : 0); },
                    [glyph](long k) { return uint8_t(k == 0 ? glyph : 0); }, PutOp::Copy);
        } else {
            // Each dot becomes two bits of the colour.
            uint16_t wide = 0;
            for (int b = 0; b < 8; ++b)
                if (glyph & (0x80 >> b)) wide |= uint16_t(3u << (14 - 2 * b));
            uint8_t fill = cgaFill(g.colour);
            blitRow(rowOffset(yy), long(x) * 2, 16, [fill](long k) { return uint8_t(k == 0 || k == 1 ? fill : 0); },
                    [wide](long k) { return uint8_t(k == 0 ? wide >> 8 : k == 1 ? wide & 0xFF : 0); }, PutOp::Copy);
        }
    }
}

void beginColourWrite() {
    if (ega()) {
        pc::video::outGraphics(pc::video::GC_SET_RESET, g.colour & 15);
        pc::video::outGraphics(pc::video::GC_ENABLE_SET_RESET, 0x0F);
        pc::video::outGraphics(pc::video::GC_DATA_ROTATE, pc::video::GC_COPY);
        pc::video::outSequencer(pc::video::SEQ_MAP_MASK, 0x0F);
    }
}

int smallAdvance(uint8_t ch) {
    if (ch < 32 || ch > 126) return 0;
    const StrokeGlyph& gl = SMALL_FONT_GLYPHS[ch - 32];
    return (int(gl.right) - int(gl.left)) * SMALL_FONT_SCALE_NUM / SMALL_FONT_SCALE_DEN;
}

int scaled(int v) {
    // Rounds to the nearest pixel, halves away from zero.
    int n = v * SMALL_FONT_SCALE_NUM * 2, d = SMALL_FONT_SCALE_DEN * 2;
    return n >= 0 ? (n + SMALL_FONT_SCALE_DEN) / d : -((-n + SMALL_FONT_SCALE_DEN) / d);
}

void drawStrokeGlyph(int x, int y, uint8_t ch) {
    if (ch < 32 || ch > 126) return;
    const StrokeGlyph& gl = SMALL_FONT_GLYPHS[ch - 32];
    bool penDown = false;
    int px = 0, py = 0;
    for (uint16_t i = 0; i < gl.count; ++i) {
        const int8_t* p = SMALL_FONT_POINTS[gl.first + i];
        if (p[0] == SMALL_FONT_PEN_UP) {
            penDown = false;
            continue;
        }
        int nx = x + scaled(p[0] - gl.left), ny = y + scaled(p[1]);
        if (penDown) line(px, py, nx, ny);
        px = nx;
        py = ny;
        penDown = true;
    }
}

}  // namespace

void initGraph(Driver d) {
    g = GraphState{};
    g.driver = d;
    if (d == Driver::Ega) {
        g.width = 640;
        g.height = 350;
        g.bytesPerRow = 80;
        pc::bios::setVideoMode(0x10);
        egaDefaults();
    } else {
        g.width = 320;
        g.height = 200;
        g.bytesPerRow = 80;
        g.colour = 3;
        pc::bios::setVideoMode(0x04);
        pc::bios::setCgaPalette(1);
    }
    clearDevice();
}

void closeGraph() { pc::bios::setVideoMode(3); }

Driver driver() { return g.driver; }
int maxX() { return g.width - 1; }
int maxY() { return g.height - 1; }

void clearDevice() { bar(0, 0, 0, g.width - 1, g.height - 1); }

void setColour(uint8_t c) { g.colour = c; }
uint8_t colour() { return g.colour; }

void bar(uint8_t c, int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, g.width - 1);
    y2 = std::min(y2, g.height - 1);
    if (x1 > x2 || y1 > y2) return;
    const int bpp = bitsPerPixel();
    const uint8_t fill = ega() ? 0xFF : cgaFill(c);
    if (ega()) {
        pc::video::outGraphics(pc::video::GC_SET_RESET, c & 15);
        pc::video::outGraphics(pc::video::GC_ENABLE_SET_RESET, 0x0F);
        pc::video::outGraphics(pc::video::GC_DATA_ROTATE, pc::video::GC_COPY);
        pc::video::outSequencer(pc::video::SEQ_MAP_MASK, 0x0F);
    }
    for (int y = y1; y <= y2; ++y)
        blitRow(rowOffset(y), long(x1) * bpp, long(x2 - x1 + 1) * bpp, [fill](long) { return fill; },
                [](long) { return uint8_t(0xFF); }, PutOp::Copy);
    if (ega()) egaDefaults();
    pc::displayChanged();
}

void putPixel(int x, int y, uint8_t c) {
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return;
    if (ega()) {
        pc::video::outGraphics(pc::video::GC_SET_RESET, c & 15);
        pc::video::outGraphics(pc::video::GC_ENABLE_SET_RESET, 0x0F);
        writeMasked(rowOffset(y) + uint32_t(x / 8), 0xFF, uint8_t(0x80 >> (x & 7)), PutOp::Copy);
        egaDefaults();
    } else {
        int shift = (3 - (x & 3)) * 2;
        writeMasked(rowOffset(y) + uint32_t(x / 4), uint8_t((c & 3) << shift), uint8_t(3 << shift), PutOp::Copy);
    }
    pc::displayChanged();
}

uint8_t getPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
    if (ega()) {
        uint8_t v = 0;
        for (int p = 0; p < 4; ++p) {
            pc::video::outGraphics(pc::video::GC_READ_MAP, uint8_t(p));
            if (pc::video::planarRead(uint16_t(rowOffset(y) + uint32_t(x / 8))) & (0x80 >> (x & 7))) v |= uint8_t(1 << p);
        }
        pc::video::outGraphics(pc::video::GC_READ_MAP, 0);
        return v;
    }
    uint8_t b = pc::video::cgaMemory()[rowOffset(y) + uint32_t(x / 4)];
    return uint8_t((b >> ((3 - (x & 3)) * 2)) & 3);
}

void line(int x1, int y1, int x2, int y2) {
    // Bresenham, both ends drawn.
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        putPixel(x1, y1, g.colour);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

int imageWidth(const uint8_t* image) { return image[0] | image[1] << 8; }
int imageHeight(const uint8_t* image) { return image[2] | image[3] << 8; }

uint32_t imageSize(int x1, int y1, int x2, int y2) {
    return 4 + imageDataSize(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
}

void getImage(int x1, int y1, int x2, int y2, uint8_t* out) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1, rb = rowBytesOf(w);
    out[0] = uint8_t(w & 0xFF);
    out[1] = uint8_t(w >> 8);
    out[2] = uint8_t(h & 0xFF);
    out[3] = uint8_t(h >> 8);
    uint8_t* data = out + 4;
    std::memset(data, 0, imageDataSize(w, h));
    const int planes = ega() ? 4 : 1;
    for (int r = 0; r < h; ++r)
        for (int p = 0; p < planes; ++p) {
            uint8_t* row = data + (size_t(r) * planes + p) * rb;
            for (int i = 0; i < w; ++i) {
                uint8_t v;
                if (ega()) v = (getPixel(x1 + i, y1 + r) >> p) & 1;
                else v = getPixel(x1 + i, y1 + r);
                if (ega()) row[i / 8] |= uint8_t(v << (7 - (i & 7)));
                else row[i / 4] |= uint8_t(v << ((3 - (i & 3)) * 2));
            }
        }
}

void putImage(int x, int y, const uint8_t* image, PutOp op) {
    const int w = imageWidth(image), h = imageHeight(image), rb = rowBytesOf(w);
    const uint8_t* data = image + 4;
    const int planes = ega() ? 4 : 1;
    if (ega()) {
        pc::video::outGraphics(pc::video::GC_ENABLE_SET_RESET, 0);
        pc::video::outGraphics(pc::video::GC_DATA_ROTATE, egaFunction(op));
    }
    for (int r = 0; r < h; ++r) {
        int yy = y + r;
        if (yy < 0 || yy >= g.height) continue;
        for (int p = 0; p < planes; ++p) {
            const uint8_t* row = data + (size_t(r) * planes + p) * rb;
            if (ega()) pc::video::outSequencer(pc::video::SEQ_MAP_MASK, uint8_t(1 << p));
            auto bits = [row, rb](long k) { return k >= 0 && k < rb ? row[k] : uint8_t(0); };
            auto all = [rb](long k) { return k >= 0 && k < rb ? uint8_t(0xFF) : uint8_t(0); };
            blitRow(rowOffset(yy), long(x) * bitsPerPixel(), long(w) * bitsPerPixel(), bits, all, op);
        }
    }
    if (ega()) egaDefaults();
    pc::displayChanged();
}

void setTextStyle(Font f) { g.font = f; }
Font textStyle() { return g.font; }

void outTextXY(int x, int y, std::string_view text) {
    if (g.font == Font::Default) {
        beginColourWrite();
        for (size_t i = 0; i < text.size(); ++i) drawGlyph8x8(x + int(i) * 8, y, uint8_t(text[i]));
        if (ega()) egaDefaults();
        pc::displayChanged();
        return;
    }
    for (unsigned char ch : text) {
        drawStrokeGlyph(x, y, ch);
        x += smallAdvance(ch);
    }
}

int textWidth(std::string_view text) {
    if (g.font == Font::Default) return int(text.size()) * 8;
    int w = 0;
    for (unsigned char ch : text) w += smallAdvance(ch);
    return w;
}

bool smallFontReady() {
    // The tables are generated; a glyph that points past the point table
    // would mean a broken build of them.
    for (const StrokeGlyph& gl : SMALL_FONT_GLYPHS)
        if (gl.first + gl.count > SMALL_FONT_POINT_COUNT || gl.right < gl.left) return false;
    return true;
}

}  // namespace glyfall::gfx
