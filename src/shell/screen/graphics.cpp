#include "shell/screen/graphics.h"

#include "pc/pc.h"
#include "pc/video.h"
#include "shell/screen/fonts.h"

namespace qrx::screen {

TextState textState;

namespace {

using pc::video::outGraphics;
using pc::video::outSequencer;
using pc::video::planarRead;
using pc::video::planarWrite;

using namespace pc::video;  // the register names

// The controller's function for each WriteOp (copy, XOR, AND, OR).
constexpr uint8_t FUNCTION_OF_OP[4] = {GC_COPY, GC_XOR, GC_AND, GC_OR};

int floorDiv8(int v) { return v >> 3; }   // arithmetic shift: floor for negatives too
int mod8(int v) { return v & 7; }

uint16_t byteAddress(int x, int y) {
    return uint16_t(display.drawPage + y * display.bytesPerLine + floorDiv8(x));
}

// Writes a byte through the bit mask, loading the latches first where the
// mask keeps screen bits (or the function combines with them). The bit
// mask last programmed is remembered to save register writes.
struct Writer {
    uint8_t bitMask = 0xFF;
    bool needsLatch = false;   // a function other than replace

    Writer() { outGraphics(GC_BIT_MASK, 0xFF); }

    void setMask(uint8_t m) {
        if (m != bitMask) {
            outGraphics(GC_BIT_MASK, m);
            bitMask = m;
        }
    }
    void put(uint16_t at, uint8_t mask, uint8_t data) {
        if (mask == 0) return;
        setMask(mask);
        if (mask != 0xFF || needsLatch) planarRead(at);
        planarWrite(at, data);
    }
    // A run of whole bytes, as the string instructions move them: written
    // as they stand (copy), or each read first for the latches (a function,
    // or a bit mask that keeps screen bits).
    void run(uint16_t at, uint8_t mask, const uint8_t* data, int count) {
        if (count <= 0 || mask == 0) return;
        setMask(mask);
        if (mask != 0xFF || needsLatch) pc::video::planarModifyString(at, data, uint16_t(count));
        else pc::video::planarWriteString(at, data, uint16_t(count));
    }
    // The same with set/reset supplying the bytes (bars and lines).
    void solidRun(uint16_t at, uint8_t mask, int count) {
        static const uint8_t ZEROS[256] = {};
        if (count <= 0 || mask == 0) return;
        setMask(mask);
        if (mask == 0xFF) {
            pc::video::planarFillString(at, 0, uint16_t(count));
            return;
        }
        for (int done = 0; done < count; done += 256) {
            int n = count - done < 256 ? count - done : 256;
            pc::video::planarModifyString(uint16_t(at + done), ZEROS, uint16_t(n));
        }
    }
    ~Writer() {
        if (bitMask != 0xFF) outGraphics(GC_BIT_MASK, 0xFF);
    }
};

// Set/reset supplies the colour to all four planes at once.
void beginSolid(uint16_t colour) {
    outSequencer(SEQ_MAP_MASK, 0x0F);
    outGraphics(GC_MODE, GC_WRITE_DATA);
    outGraphics(GC_DATA_ROTATE, GC_COPY);
    outGraphics(GC_SET_RESET, uint8_t(colour & 0x0F));
    outGraphics(GC_ENABLE_SET_RESET, 0x0F);
}

void endDrawing() {
    outGraphics(GC_ENABLE_SET_RESET, 0x00);
    outGraphics(GC_DATA_ROTATE, GC_COPY);
    outGraphics(GC_BIT_MASK, 0xFF);
    outSequencer(SEQ_MAP_MASK, 0x0F);
}

// One row of a bar from xl to xr (xl <= xr) through the pattern byte.
void spanRow(Writer& w, int xl, int xr, int y, uint8_t pattern) {
    int bl = floorDiv8(xl), br = floorDiv8(xr);
    uint8_t lm = uint8_t(0xFF >> mod8(xl));
    uint8_t rm = uint8_t(0xFF << (7 - mod8(xr)));
    uint16_t at = byteAddress(xl, y);
    if (bl == br) {
        w.put(at, uint8_t(lm & rm & pattern), 0);
        return;
    }
    w.put(at, uint8_t(lm & pattern), 0);
    w.solidRun(uint16_t(at + 1), pattern, br - bl - 1);
    w.put(uint16_t(at + (br - bl)), uint8_t(rm & pattern), 0);
}

void plot(Writer& w, int x, int y) { w.put(byteAddress(x, y), uint8_t(0x80 >> mod8(x)), 0); }

// Where an image of w x h at (x, y) lands: the screen pixels it covers,
// cut to the clip when asked. False when nothing is left.
struct Area {
    int x0, y0, x1, y1;   // screen pixels, inclusive
};
bool imageArea(int x, int y, int w, int h, bool clip, Area& a) {
    a = Area{x, y, x + w - 1, y + h - 1};
    if (w <= 0 || h <= 0) return false;
    if (clip) {
        const Rect16& c = display.clipRect;
        if (a.x0 < c.x1) a.x0 = c.x1;
        if (a.y0 < c.y1) a.y0 = c.y1;
        if (a.x1 > c.x2) a.x1 = c.x2;
        if (a.y1 > c.y2) a.y1 = c.y2;
    }
    return a.x0 <= a.x1 && a.y0 <= a.y1;
}

// Puts one plane (or, for the mask pass, the same bytes to all planes) of
// an image stored with R bytes a row, shifted to x mod 8. Rows and bytes
// outside the area are skipped; the edge bytes go through the bit mask so
// the pixels beside the image keep their colour.
void putPlane(Writer& w, const uint8_t* plane, int rowBytes, int x, int y, const Area& a) {
    int s = mod8(x);
    int base = floorDiv8(x);
    int bl = floorDiv8(a.x0), br = floorDiv8(a.x1);
    uint8_t lm = uint8_t(0xFF >> mod8(a.x0));
    uint8_t rm = uint8_t(0xFF << (7 - mod8(a.x1)));
    // A row of the widest image (65535 pixels) and its shift.
    static uint8_t bytes[65535 / 8 + 2];
    for (int sy = a.y0; sy <= a.y1; ++sy) {
        const uint8_t* row = plane + size_t(sy - y) * size_t(rowBytes);
        // The row's screen bytes: source byte j - 1's right part and byte
        // j's left part meet in screen byte base + j.
        for (int b = bl; b <= br; ++b) {
            int j = b - base;
            unsigned left = (j >= 1 && j - 1 < rowBytes) ? row[j - 1] : 0;
            unsigned right = (j >= 0 && j < rowBytes) ? row[j] : 0;
            bytes[b - bl] = uint8_t((left << (8 - s)) | (right >> s));
        }
        uint16_t at = byteAddress(bl * 8, sy);
        if (bl == br) {
            w.put(at, uint8_t(lm & rm), bytes[0]);
            continue;
        }
        w.put(at, lm, bytes[0]);
        w.run(uint16_t(at + 1), 0xFF, bytes + 1, br - bl - 1);
        w.put(uint16_t(at + (br - bl)), rm, bytes[br - bl]);
    }
}

void drawImage(int16_t x, int16_t y, const uint8_t* image, WriteOp op, bool clip) {
    if (!image) return;
    int w = imageWidth(image), h = imageHeight(image);
    Area a;
    if (!imageArea(x, y, w, h, clip, a)) return;
    int r = imageRowBytes(uint16_t(w));
    outGraphics(GC_MODE, GC_WRITE_DATA);
    outGraphics(GC_ENABLE_SET_RESET, 0x00);
    outGraphics(GC_DATA_ROTATE, FUNCTION_OF_OP[op & 3]);
    {
        Writer wr;
        wr.needsLatch = (op & 3) != WRITE_COPY;
        for (int p = 3; p >= 0; --p) {
            outSequencer(SEQ_MAP_MASK, uint8_t(1 << p));
            putPlane(wr, imagePlane(image, p), r, x, y, a);
        }
    }
    endDrawing();
    pc::displayChanged();
}

void drawGlyph(const Glyph& g, int x, int y, uint8_t height) {
    if (!g.rows) return;
    Writer w;
    int s = mod8(x);
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = g.rows + r * g.rowBytes;
        uint16_t at = byteAddress(x, y + r);
        unsigned carry = 0;
        for (int k = 0; k <= g.rowBytes; ++k, at = uint16_t(at + 1)) {
            unsigned bits = k < g.rowBytes ? row[k] : 0;
            w.put(at, uint8_t((carry << (8 - s)) | (bits >> s)), 0);
            carry = bits;
        }
    }
}

const uint8_t* currentFont() { return fontData(display.currentFont); }

}  // namespace

void resetGraphics() { textState = TextState{}; }

void setClip(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    display.clipRect.x1 = int16_t(floorDiv8(x1) * 8);
    display.clipRect.y1 = y1;
    display.clipRect.x2 = int16_t(floorDiv8(x2 + 1) * 8 - 1);
    display.clipRect.y2 = y2;
}

void clipToScreen() {
    const Rect16& r = display.fullScreenRect;
    setClip(r.x1, r.y1, r.x2, r.y2);
}

void clearClip() {
    const Rect16& c = display.clipRect;
    fillBar(c.x1, c.y1, c.x2, c.y2, 0, 0xFFFF);
}

void fillBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, uint16_t pattern) {
    int xl = x1 < x2 ? x1 : x2, xr = x1 < x2 ? x2 : x1;
    int yt = y1 < y2 ? y1 : y2, yb = y1 < y2 ? y2 : y1;
    // The first row drawn takes the high byte when the y1 given is even.
    bool high = (y1 & 1) == 0;
    beginSolid(colour);
    {
        Writer w;
        for (int y = yt; y <= yb; ++y, high = !high)
            spanRow(w, xl, xr, y, uint8_t(high ? pattern >> 8 : pattern));
    }
    endDrawing();
    pc::displayChanged();
}

void drawLineSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
    beginSolid(colour);
    {
        Writer w;
        if (y1 == y2) {
            spanRow(w, x1 < x2 ? x1 : x2, x1 < x2 ? x2 : x1, y1, 0xFF);
        } else if (x1 == x2) {
            for (int y = y1 < y2 ? y1 : y2, ye = y1 < y2 ? y2 : y1; y <= ye; ++y) plot(w, x1, y);
        } else {
            // Bresenham from the left end.
            int xa = x1, ya = y1, xb = x2, yb = y2;
            if (xa > xb) {
                xa = x2; ya = y2; xb = x1; yb = y1;
            }
            int dx = xb - xa, dy = yb - ya;
            int sy = dy < 0 ? -1 : 1;
            if (dy < 0) dy = -dy;
            bool xMajor = dx >= dy;
            int dmajor = xMajor ? dx : dy, dminor = xMajor ? dy : dx;
            int d = 2 * dminor - dmajor;
            int x = xa, y = ya;
            plot(w, x, y);
            for (int i = 0; i < dmajor; ++i) {
                if (d >= 0) {
                    if (xMajor) y += sy; else x += 1;
                    d += 2 * (dminor - dmajor);
                } else {
                    d += 2 * dminor;
                }
                if (xMajor) x += 1; else y += sy;
                plot(w, x, y);
            }
        }
    }
    endDrawing();
    pc::displayChanged();
}

void drawRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, bool filled) {
    if (filled) {
        fillBar(x1, y1, x2, y2, colour, 0xFFFF);
        return;
    }
    drawLineSegment(x1, y1, x2, y1, colour);
    drawLineSegment(x2, y1, x2, y2, colour);
    drawLineSegment(x1, y2, x2, y2, colour);
    drawLineSegment(x1, y1, x1, y2, colour);
}

uint32_t imageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    int dx = x2 > x1 ? x2 - x1 : x1 - x2;
    int dy = y2 > y1 ? y2 - y1 : y1 - y2;
    return uint32_t(dx / 8 + 1) * uint32_t(dy + 1) * 4 + 4;
}

void getImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer) {
    if (!buffer) return;
    int xl = x1 < x2 ? x1 : x2, xr = x1 < x2 ? x2 : x1;
    int yt = y1 < y2 ? y1 : y2, yb = y1 < y2 ? y2 : y1;
    Area a;
    if (!imageArea(xl, yt, xr - xl + 1, yb - yt + 1, true, a)) return;
    int w = a.x1 - a.x0 + 1, h = a.y1 - a.y0 + 1;
    int r = imageRowBytes(uint16_t(w));
    buffer[0] = uint8_t(w);
    buffer[1] = uint8_t(w >> 8);
    buffer[2] = uint8_t(h);
    buffer[3] = uint8_t(h >> 8);
    int s = mod8(a.x0);
    int tailBits = w - 8 * (r - 1);
    uint8_t tailMask = uint8_t(0xFF << (8 - tailBits));
    outGraphics(GC_MODE, GC_WRITE_DATA);
    uint8_t* out = buffer + IMAGE_HEADER_BYTES;
    for (int p = 3; p >= 0; --p) {
        outGraphics(GC_READ_MAP, uint8_t(p));
        for (int y = a.y0; y <= a.y1; ++y) {
            uint16_t at = byteAddress(a.x0, y);
            unsigned cur = planarRead(at);
            for (int k = 0; k < r; ++k) {
                // The next screen byte gives this byte's right part (when
                // shifted) and the next byte's left part.
                bool needed = k + 1 < r || (s && (k + 1) * 8 - s < w);
                unsigned next = needed ? planarRead(uint16_t(at + k + 1)) : 0;
                *out++ = uint8_t((cur << s) | (next >> (8 - s)));
                cur = next;
            }
            out[-1] &= tailMask;
        }
    }
    outGraphics(GC_READ_MAP, 0);
}

void putImage(int16_t x, int16_t y, const uint8_t* image, WriteOp op) { drawImage(x, y, image, op, true); }

void putImageFast(int16_t x, int16_t y, const uint8_t* image, WriteOp op) {
    drawImage(x, y, image, op, false);
}

void putMaskedImage(int16_t x, int16_t y, const uint8_t* masked) {
    if (!masked) return;
    int w = imageWidth(masked), h = imageHeight(masked);
    Area a;
    if (!imageArea(x, y, w, h, true, a)) return;
    int r = imageRowBytes(uint16_t(w));
    outGraphics(GC_MODE, GC_WRITE_DATA);
    outGraphics(GC_ENABLE_SET_RESET, 0x00);
    {
        Writer wr;
        wr.needsLatch = true;
        // Opaque pixels to colour 0 in all four planes at once...
        outSequencer(SEQ_MAP_MASK, 0x0F);
        outGraphics(GC_DATA_ROTATE, FUNCTION_OF_OP[WRITE_AND]);
        putPlane(wr, maskedMask(masked), r, x, y, a);
        // ...then each colour plane ORed in.
        outGraphics(GC_DATA_ROTATE, FUNCTION_OF_OP[WRITE_OR]);
        for (int p = 3; p >= 0; --p) {
            outSequencer(SEQ_MAP_MASK, uint8_t(1 << p));
            putPlane(wr, maskedPlane(masked, p), r, x, y, a);
        }
    }
    endDrawing();
    pc::displayChanged();
}

void maskImageWith(int16_t x, uint8_t* target, const uint8_t* mask) {
    if (!target || !mask || x < 0) return;
    int w = imageWidth(target), h = imageHeight(target);
    int r = imageRowBytes(uint16_t(w));
    int mr = imageRowBytes(imageWidth(mask));
    int mh = imageHeight(mask);
    int from = x / 8;
    const uint8_t* mplane = mask + IMAGE_HEADER_BYTES;
    uint32_t plane = planeBytes(uint16_t(w), uint16_t(h));
    // A mask too small for the target leaves the part it cannot reach.
    int rows = h < mh ? h : mh;
    int cols = r < mr - from ? r : mr - from;
    for (int p = 0; p < 4; ++p) {
        uint8_t* t = target + IMAGE_HEADER_BYTES + p * plane;
        for (int row = 0; row < rows; ++row)
            for (int k = 0; k < cols; ++k) t[row * r + k] &= mplane[row * mr + from + k];
    }
}

void restoreImage(int16_t x, int16_t y, const uint8_t* image) {
    if (x < display.clipRect.x1) x = display.clipRect.x1;
    if (y < display.clipRect.y1) y = display.clipRect.y1;
    drawImage(x, y, image, WRITE_COPY, true);
}

void selectFont(uint8_t font, uint16_t& width, uint16_t& height) {
    const uint8_t* data = fontData(font);
    if (!data) {
        width = height = 0;
        return;
    }
    display.currentFont = font;
    width = fontCellWidth(data);
    height = fontHeight(data);
}

uint16_t charWidth(uint8_t c) {
    const uint8_t* font = currentFont();
    return font ? fontGlyph(font, c).width : 0;
}

uint16_t measureText(std::string_view text) {
    const uint8_t* font = currentFont();
    if (!font) return 0;
    uint16_t sum = 0;
    for (char c : text) sum = uint16_t(sum + fontGlyph(font, uint8_t(c)).width);
    return sum;
}

void drawText(std::string_view text) {
    const uint8_t* font = currentFont();
    if (!font || text.empty()) return;
    beginSolid(textState.colour);
    for (char c : text) {
        Glyph g = fontGlyph(font, uint8_t(c));
        drawGlyph(g, textState.x, textState.y, fontHeight(font));
        textState.x = int16_t(textState.x + g.width);
    }
    endDrawing();
    pc::displayChanged();
}

void drawTextAt(int16_t x, int16_t y, uint16_t colour, std::string_view text) {
    textState.x = x;
    textState.y = y;
    uint16_t mask = uint16_t(display.colourMask | display.colourMask << 8);
    textState.colour = uint16_t(colour & mask);
    drawText(text);
}

void setDrawChar(uint8_t c) { textState.drawChar = c; }
void setTextColour(uint16_t colour) { textState.colour = colour; }

void drawCharAt(int16_t x, int16_t y) {
    textState.x = x;
    textState.y = y;
    char c = char(textState.drawChar);
    drawText(std::string_view(&c, 1));
}

int16_t textX() { return textState.x; }
int16_t textY() { return textState.y; }

}  // namespace qrx::screen
