// A graphics mode on the terminal: where the picture goes, what changed,
// and the picture as images or as half-block cells.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "pc/front/term/term_escape.h"
#include "pc/front/term/term_front.h"
#include "pc/front/term/term_graphics.h"
#include "pc/video.h"

namespace pc::term {

namespace {

// Squared distance over red, green and blue. The largest value is 3 * 255 * 255 = 195075, well
// below the 1 << 30 that the searches start from.
int distance(uint32_t a, uint32_t b) {
    int dr = int(a >> 16 & 0xFF) - int(b >> 16 & 0xFF), dg = int(a >> 8 & 0xFF) - int(b >> 8 & 0xFF),
        db = int(a & 0xFF) - int(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

constexpr size_t MAX_KITTY_IMAGES = 64;

// The 4:3 height of a picture shown w pixels wide.
int monitorHeight(int w) { return (w * 3 + 2) / 4; }

}  // namespace

// Tries the 16 text colours and keeps the first of equally near ones. The result is already in
// ANSI order with bit 3 for bright, so callers must not put it through cgaToAnsi again.
int nearestAnsi(uint32_t rgb) {
    int best = 0, bestD = 1 << 30;
    for (int i = 0; i < 16; ++i) {
        int d = distance(rgb & 0xFFFFFF, video::textColourRgb(uint8_t(i)) & 0xFFFFFF);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return cgaToAnsi(uint8_t(best));
}

// Works in screen pixels and leaves the terminal's last row free. A picture of 320 x 200 on 80 x
// 25 cells of 8 x 16 has 640 x 384 to use: k = 2 would need a height of 480, so k = 1 gives 320 x
// 240. When nothing fits, fits stays as Layout sets it and callers must check it.
Layout layoutPicture(int srcW, int srcH, int cols, int rows, int cellW, int cellH, int maxW, int maxH) {
    Layout l;
    l.srcW = srcW;
    l.srcH = srcH;
    l.cellW = cellW;
    l.cellH = cellH;
    if (srcW <= 0 || srcH <= 0 || cellW <= 0 || cellH <= 0 || rows < 2) return l;
    int availW = cols * cellW, availH = (rows - 1) * cellH;
    if (maxW > 0) availW = std::min(availW, maxW);
    if (maxH > 0) availH = std::min(availH, maxH);
    // Goes from the largest factor down and stops at the first that fits. A whole factor makes
    // each source column equally wide, which changedCells and sendRect rely on when they divide
    // l.w by l.srcW.
    for (int k = availW / srcW; k >= 1 && !l.fits; --k)
        if (monitorHeight(srcW * k) <= availH) {
            l.w = srcW * k;
            l.h = monitorHeight(l.w);
            l.fits = true;
        }
    // For example 640 x 350 in 640 x 384: the 4:3 height of 480 is too tall, but 350 lines fit.
    if (!l.fits && srcW <= availW && srcH <= availH) {
        // Too small for the monitor's shape: square pixels still show it all.
        l.w = srcW;
        l.h = srcH;
        l.fits = true;
    }
    if (!l.fits) return l;
    l.col = (cols - l.cols()) / 2;
    l.row = (rows - 1 - l.rows()) / 2;
    return l;
}

// Finds the changed span of each source row, then joins neighbouring changed cell rows into one
// rectangle as wide as their widest span. Rectangles count in cells from the picture's own corner,
// not the terminal's. Both buffers must hold srcW * srcH pixels.
std::vector<CellRect> changedCells(const Layout& l, const uint32_t* before, const uint32_t* now) {
    std::vector<CellRect> out;
    if (!l.fits) return out;
    // The changed columns of each source row, [lo, hi], hi < lo when none.
    std::vector<int> lo(size_t(l.srcH), l.srcW), hi(size_t(l.srcH), -1);
    for (int y = 0; y < l.srcH; ++y) {
        const uint32_t* a = before + size_t(y) * l.srcW;
        const uint32_t* b = now + size_t(y) * l.srcW;
        if (std::memcmp(a, b, size_t(l.srcW) * 4) == 0) continue;
        // The memcmp found a difference, so both scans stop inside the row.
        int x0 = 0, x1 = l.srcW - 1;
        while (a[x0] == b[x0]) ++x0;
        while (a[x1] == b[x1]) --x1;
        lo[size_t(y)] = x0;
        hi[size_t(y)] = x1;
    }
    int kx = l.w / l.srcW;
    CellRect run;
    bool open = false;
    int runLo = 0, runHi = 0;
    auto close = [&] {
        if (!open) return;
        run.col = runLo;
        run.cols = runHi - runLo + 1;
        out.push_back(run);
        open = false;
    };
    for (int r = 0; r < l.rows(); ++r) {
        int y0 = r * l.cellH, y1 = std::min((r + 1) * l.cellH, l.h) - 1;
        int s0 = y0 * l.srcH / l.h, s1 = y1 * l.srcH / l.h;
        int a = l.srcW, b = -1;
        for (int s = s0; s <= s1; ++s) {
            a = std::min(a, lo[size_t(s)]);
            b = std::max(b, hi[size_t(s)]);
        }
        if (b < a) {
            close();
            continue;
        }
        // Source column x covers pixels x * kx to (x + 1) * kx - 1. With kx = 2 and cells 8 wide,
        // columns 3 to 10 cover pixels 6 to 21, which are cells 0 to 2.
        int c0 = a * kx / l.cellW, c1 = ((b + 1) * kx - 1) / l.cellW;
        if (!open) {
            open = true;
            run.row = r;
            run.rows = 0;
            runLo = c0;
            runHi = c1;
        }
        run.rows = r - run.row + 1;
        runLo = std::min(runLo, c0);
        runHi = std::max(runHi, c1);
    }
    // A run that reaches the last row has met no unchanged row to end it.
    close();
    return out;
}

// Sends the whole picture when its place, size or border differs from the last one, else only the
// changed rectangles. shown_ keeps the pixels last sent and is what the next call compares with.
void PicturePainter::paint(const Layout& l, const uint32_t* pixels, uint32_t border, bool trueColour,
                           std::string& out) {
    if (!l.fits) return;
    size_t count = size_t(l.srcW) * size_t(l.srcH);
    bool full = shown_.size() != count || l.w != layout_.w || l.h != layout_.h || l.col != layout_.col ||
                l.row != layout_.row || l.srcW != layout_.srcW || l.cellW != layout_.cellW ||
                l.cellH != layout_.cellH || border != border_ ||
                // Kitty keeps images partly under newer ones: past a few
                // dozen, one whole picture takes the place of them all.
                placed_.size() > MAX_KITTY_IMAGES;
    std::vector<CellRect> rects;
    if (full) {
        layout_ = l;
        border_ = border;
        out += "\x1b[0m";
        // The terminal around the picture in the border colour, as a
        // monitor's overscan.
        if (trueColour) {
            appendRgb(out, "\x1b[48;2;", border & 0xFFFFFF);
            out += 'm';
        } else {
            int a = nearestAnsi(border & 0xFFFFFF);
            out += "\x1b[";
            appendNum(out, (a & 8 ? 100 : 40) + (a & 7));
            out += 'm';
        }
        // Erasing fills with the background set just above, so the colour must come first; the
        // reset then keeps it out of later text.
        out += "\x1b[2J\x1b[0m";
        // The terminal drops all its images here and placed_ is emptied with them, so no id is
        // left for an image that is gone. q=2 keeps the terminal from answering into the input.
        if (graphics_ == Graphics::Kitty) out += "\x1b_Ga=d,d=A,q=2\x1b\\";
        placed_.clear();
        rects.push_back(CellRect{0, 0, l.cols(), l.rows()});
        shown_.assign(pixels, pixels + count);
    } else {
        // Compare before the copy below, which overwrites the old pixels.
        rects = changedCells(l, shown_.data(), pixels);
        if (rects.empty()) return;
        std::memcpy(shown_.data(), pixels, count * 4);
    }
    for (const CellRect& r : rects) sendRect(l, pixels, r, out);
}

// Turns one rectangle of cells into palette indices at screen size and sends it as Sixel or Kitty
// data. The right and bottom edges are clipped to the picture, which may end inside a cell.
void PicturePainter::sendRect(const Layout& l, const uint32_t* pixels, const CellRect& r, std::string& out) {
    int x0 = r.col * l.cellW, x1 = std::min((r.col + r.cols) * l.cellW, l.w);
    int y0 = r.row * l.cellH, y1 = std::min((r.row + r.rows) * l.cellH, l.h);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    indexed_.resize(size_t(w) * size_t(h));
    // The colours as they are, numbered in the order met; a picture with
    // more than the terminal's registers (the 256 of mode 13h and the
    // pointer) gives the rest their nearest.
    std::vector<uint32_t> pal;
    uint32_t lastRgb = 0;
    uint8_t lastIdx = 0;
    bool haveLast = false;
    int kx = l.w / l.srcW;
    std::vector<int> srcX(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) srcX[size_t(x)] = (x0 + x) / kx;
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = pixels + size_t((y0 + y) * l.srcH / l.h) * l.srcW;
        uint8_t* dst = &indexed_[size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            uint32_t c = src[srcX[size_t(x)]] & 0xFFFFFF;
            // Runs of one colour reuse the last index and skip the palette search.
            if (!haveLast || c != lastRgb) {
                size_t i = 0;
                while (i < pal.size() && pal[i] != c) ++i;
                if (i == pal.size()) {
                    if (int(pal.size()) < registers_) {
                        pal.push_back(c);
                    } else {
                        int bestD = 1 << 30;
                        for (size_t k = 0; k < pal.size(); ++k)
                            if (distance(pal[k], c) < bestD) {
                                bestD = distance(pal[k], c);
                                i = k;
                            }
                    }
                }
                lastRgb = c;
                // Indices are kept in a byte, so registers_ must not go above 256.
                lastIdx = uint8_t(i);
                haveLast = true;
            }
            dst[x] = lastIdx;
        }
    }
    moveTo(out, l.row + r.row, l.col + r.col);
    if (graphics_ == Graphics::Sixel) {
        encodeSixel(indexed_.data(), w, w, h, pal.data(), int(pal.size()), out);
        return;
    }
    // Kitty keeps every image it was sent: one wholly under the new one
    // is let go.
    auto covered = [&r](const CellRect& o) {
        return o.col >= r.col && o.row >= r.row && o.col + o.cols <= r.col + r.cols && o.row + o.rows <= r.row + r.rows;
    };
    // Old images must go before the new one joins placed_: its rectangle covers itself, so it
    // would be deleted too.
    for (const Placed& p : placed_)
        if (covered(p.r)) {
            out += "\x1b_Ga=d,d=I,q=2,i=";
            appendNum(out, int(p.id));
            out += "\x1b\\";
        }
    placed_.erase(std::remove_if(placed_.begin(), placed_.end(), [&](const Placed& p) { return covered(p.r); }),
                  placed_.end());
    uint32_t id = nextId_++;
    // Starts again at 1, which skips 0 and keeps ids positive when they are written as int.
    if (nextId_ == 0 || nextId_ > 0x7FFFFFFF) nextId_ = 1;
    placed_.push_back(Placed{r, id});
    encodeKitty(indexed_.data(), w, w, h, pal.data(), id, out);
}

// Tries whole divisors of the width, finest grid first, and gives up below 160 columns. Each cell
// shows two picture rows: a width of 640 on 220 x 85 cells fails at 640 and 320, then s = 3 gives
// 213 columns and 160 half rows, or 80 rows. On failure gridCols and gridRows are left untouched.
bool CellPicture::fit(int srcW, int srcH, int cols, int rows, int& gridCols, int& gridRows) {
    (void)srcH;
    for (int s = 1; srcW / s >= 160; ++s) {
        int gw = srcW / s, gh = monitorHeight(gw);
        if (gw <= cols && (gh + 1) / 2 <= rows) {
            gridCols = gw;
            gridRows = (gh + 1) / 2;
            return true;
        }
    }
    return false;
}

void CellPicture::paint(const uint32_t* pixels, int srcW, int srcH, int cols, int rows, std::string& out) {
    int gc, gr;
    if (!fit(srcW, srcH, cols, rows, gc, gr)) return;
    int gh = monitorHeight(gc);
    if (gc != gridCols_ || gr != gridRows_ || shown_.size() != size_t(gc) * size_t(gr)) {
        gridCols_ = gc;
        gridRows_ = gr;
        // Both colours have a zero top byte, so all ones matches no cell and forces each one out;
        // look starts the same way.
        shown_.assign(size_t(gc) * size_t(gr), ~uint64_t(0));
        out += "\x1b[0m\x1b[2J";
    }
    int col0 = (cols - gc) / 2, row0 = (rows - gr) / 2;
    // Of the source pixels one half cell stands for, the colour that is
    // rarest around them is shown: a line of text or a star thinner than
    // the grid keeps its pixels against what surrounds it, light on dark
    // and dark on light.
    auto at = [&](int gx, int gy) -> uint32_t {
        // An odd height leaves the lower half of the last row outside the picture, and it turns
        // black.
        if (gy >= gh) return 0;
        // The max keeps at least one pixel where the grid is finer than the source, as with 200
        // lines shown on 240 half rows.
        int x0 = gx * srcW / gc, x1 = std::max(x0 + 1, (gx + 1) * srcW / gc);
        int y0 = gy * srcH / gh, y1 = std::max(y0 + 1, (gy + 1) * srcH / gh);
        uint32_t best = pixels[size_t(y0) * srcW + size_t(x0)] & 0xFFFFFF;
        if (x1 - x0 == 1 && y1 - y0 == 1) return best;
        // The box widened by its own size on each side, clipped to the picture: columns 4 to 5 are
        // judged among 2 to 7.
        int wx0 = std::max(0, 2 * x0 - x1), wx1 = std::min(srcW, 2 * x1 - x0);
        int wy0 = std::max(0, 2 * y0 - y1), wy1 = std::min(srcH, 2 * y1 - y0);
        auto around = [&](uint32_t c) {
            int n = 0;
            for (int y = wy0; y < wy1; ++y)
                for (int x = wx0; x < wx1; ++x) n += (pixels[size_t(y) * srcW + size_t(x)] & 0xFFFFFF) == c;
            return n;
        };
        // One white pixel in a black 2 x 2 box counts 1 against 35 in the 6 x 6 window, so white
        // is shown. On a tie the colour found first stays.
        int bestCount = around(best);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                uint32_t c = pixels[size_t(y) * srcW + size_t(x)] & 0xFFFFFF;
                if (c == best) continue;
                int k = around(c);
                if (k < bestCount) {
                    best = c;
                    bestCount = k;
                }
            }
        return best;
    };
    int atRow = -1, atCol = -1;
    uint64_t look = ~uint64_t(0);
    for (int r = 0; r < gr; ++r)
        for (int c = 0; c < gc; ++c) {
            uint32_t top = at(c, 2 * r), bottom = at(c, 2 * r + 1);
            uint64_t v = uint64_t(top) << 32 | bottom;
            uint64_t& s = shown_[size_t(r) * gc + c];
            if (s == v) continue;
            s = v;
            if (atRow != r || atCol != c) moveTo(out, row0 + r, col0 + c);
            // Neighbours with the same pair of colours share one colour sequence.
            if (look != v) {
                if (colours_ == Colours::TrueColour) {
                    appendRgb(out, "\x1b[38;2;", top);
                    appendRgb(out, ";48;2;", bottom);
                } else {
                    int f = nearestAnsi(top), b = nearestAnsi(bottom);
                    out += "\x1b[";
                    // ANSI colour 12 becomes 94 for the upper half and 104 for the lower.
                    appendNum(out, (f & 8 ? 90 : 30) + (f & 7));
                    out += ';';
                    appendNum(out, (b & 8 ? 100 : 40) + (b & 7));
                }
                out += 'm';
                look = v;
            }
            out += "\xE2\x96\x80";  // upper half block
            atRow = r;
            atCol = c + 1;
        }
    if (atRow >= 0) out += "\x1b[0m";
}

}  // namespace pc::term
