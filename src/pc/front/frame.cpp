#include "pc/front/frame.h"

#include <algorithm>

#include "pc/front/text_render.h"
#include "pc/video.h"

namespace pc::frame {

namespace {

// The driver's graphics pointer: '#' outline, 'o' fill, hot spot top left.
const char* const ARROW[] = {
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o# #oo#",
    "##  #oo#",
    "#    #oo#",
    "     #oo#",
    "      ##",
};

bool pointerShown(const Machine& m) { return m.mouse.driverLoaded && m.mouse.hideCounter == 0; }

}  // namespace

namespace {

// The text pointer: the cell under it inverted.
void invertPointerCell(const Machine& m, Picture& p, int* row = nullptr, int* col = nullptr) {
    textview::TextView v;
    textview::textView(m, v);
    int cellH = v.mono ? 14 : 16;
    int c = m.mouse.x / (640 / v.columns), r = m.mouse.y / 8;
    if (row) *row = r;
    if (col) *col = c;
    if (c < 0 || c >= v.columns || r < 0 || r >= v.rows) return;
    for (int y = 0; y < cellH; ++y)
        for (int x = 0; x < 9; ++x) p.pixels[size_t(r * cellH + y) * p.width + size_t(c * 9 + x)] ^= 0x00FFFFFF;
}

void drawGraphicsPointer(const Machine& m, Picture& p) {
    if (!pointerShown(m)) return;
    int w = p.width, h = p.height;
    int px = w < 640 ? m.mouse.x * w / 640 : m.mouse.x, py = m.mouse.y;
    for (int r = 0; r < int(sizeof ARROW / sizeof ARROW[0]); ++r)
        for (int c = 0; ARROW[r][c]; ++c) {
            int x = px + c, y = py + r;
            if (x < 0 || y < 0 || x >= w || y >= h || ARROW[r][c] == ' ') continue;
            p.pixels[size_t(y) * w + size_t(x)] = ARROW[r][c] == '#' ? 0xFF000000 : 0xFFFFFFFF;
        }
}

}  // namespace

void render(const Machine& m, Picture& p, bool blinkPhase, bool cursorPhase) {
    bool ega = m.kind == MachineKind::Vga || m.kind == MachineKind::Ega || m.kind == MachineKind::Ega64;
    int w, h;
    if (textview::textFrameSize(m, w, h)) {
        p.width = w;
        p.height = h;
        p.pixels.resize(size_t(w) * size_t(h));
        textview::renderText(m, p.pixels.data(), blinkPhase, cursorPhase);
        p.border = 0xFF000000 | (ega ? video::paletteCodeToRgb(m.video.overscan & 0x3F) : 0);
        if (pointerShown(m)) invertPointerCell(m, p);
        return;
    }
    if (!video::graphicsSize(m.video.mode, w, h)) {
        p.width = p.height = 0;
        p.pixels.clear();
        return;
    }
    p.width = w;
    p.height = h;
    p.pixels.resize(size_t(w) * size_t(h));
    video::renderGraphics(m, p.pixels.data());
    uint8_t mode = m.video.mode;
    if (mode == 4 || mode == 5) p.border = 0xFF000000 | video::textColourRgb(m.video.cgaBackground & 15);
    else p.border = 0xFF000000 | (ega ? video::paletteCodeToRgb(m.video.overscan & 0x3F) : 0);
    drawGraphicsPointer(m, p);
}

namespace {

// The text pointer's cell, as invertPointerCell finds it; false when the
// pointer is hidden.
bool pointerCell(const Machine& m, const textview::TextView& v, int& row, int& col) {
    if (!pointerShown(m)) return false;
    col = m.mouse.x / (640 / v.columns);
    row = m.mouse.y / 8;
    return true;
}

// Cells drawn again as a whole render draws them: the pointer's cell,
// drawn plain, inverted again.
void drawCell(const Machine& m, Picture& p, const textview::CellPainter& paint, int row, int col) {
    paint.cell(row, col);
    int pr, pc;
    if (pointerCell(m, paint.view(), pr, pc) && pr == row && pc == col) invertPointerCell(m, p);
}

}  // namespace

bool renderRows(const Machine& m, Picture& p, int top, int bottom, bool blinkPhase, bool cursorPhase) {
    int w, h;
    if (textview::textFrameSize(m, w, h)) {
        if (w != p.width || h != p.height) return false;
        textview::CellPainter paint(m, p.pixels.data(), blinkPhase, cursorPhase);
        const textview::TextView& v = paint.view();
        top = std::max(top, 0);
        bottom = std::min(bottom, v.rows);
        for (int r = top; r < bottom; ++r)
            for (int c = 0; c < v.columns; ++c) paint.cell(r, c);
        // The pointer's cell, drawn again plain, is inverted again.
        int pr, pc;
        if (pointerCell(m, v, pr, pc) && pr >= top && pr < bottom) invertPointerCell(m, p);
        return true;
    }
    if (!video::graphicsSize(m.video.mode, w, h) || w != p.width || h != p.height) return false;
    video::renderGraphicsRows(m, p.pixels.data(), top, bottom);
    drawGraphicsPointer(m, p);  // where the rows drawn again took a piece of it
    return true;
}

void RowSpans::add(int top, int bottom) {
    if (top >= bottom) return;
    // Joined with every span it overlaps or touches, kept in order.
    Span out[MAX + 1];
    int k = 0, i = 0;
    while (i < n_ && s_[i].bottom < top) out[k++] = s_[i++];
    while (i < n_ && s_[i].top <= bottom) {
        top = std::min(top, s_[i].top);
        bottom = std::max(bottom, s_[i].bottom);
        ++i;
    }
    out[k++] = {top, bottom};
    while (i < n_) out[k++] = s_[i++];
    if (k > MAX) {
        int nearest = 0;
        for (int j = 1; j + 1 < k; ++j)
            if (out[j + 1].top - out[j].bottom < out[nearest + 1].top - out[nearest].bottom) nearest = j;
        out[nearest].bottom = out[nearest + 1].bottom;
        std::copy(out + nearest + 2, out + k, out + nearest + 1);
        --k;
    }
    std::copy(out, out + k, s_);
    n_ = k;
}

void redraw(const Machine& m, Picture& p, const ChangedRows& changed, Phases now, Phases was, RowSpans& drawn) {
    drawn.clear();
    auto whole = [&] {
        render(m, p, now.blink, now.cursor);
        drawn.add(0, p.height);
    };
    int w, h;
    if (changed.whole) return whole();
    if (!textview::textFrameSize(m, w, h)) {
        if (changed.empty()) return;
        if (!renderRows(m, p, changed.top, changed.bottom, now.blink, now.cursor)) return whole();
        drawn.add(std::max(changed.top, 0), std::min(changed.bottom, p.height));
        return;
    }
    if (w != p.width || h != p.height) return whole();
    textview::CellPainter paint(m, p.pixels.data(), now.blink, now.cursor);
    const textview::TextView& v = paint.view();
    const int cellH = paint.cellHeight();
    int top = std::max(int(changed.top), 0), bottom = std::min(int(changed.bottom), v.rows);
    if (top < bottom) {
        renderRows(m, p, top, bottom, now.blink, now.cursor);
        drawn.add(top * cellH, bottom * cellH);
    }
    // Outside the rows drawn, the cells a turned phase shows otherwise.
    bool cursorTurned = now.cursor != was.cursor && v.cursorVisible;
    bool blinkTurned = now.blink != was.blink;
    for (int r = 0; (cursorTurned || blinkTurned) && r < v.rows; ++r) {
        if (r >= top && r < bottom) continue;
        bool any = false;
        for (int c = 0; c < v.columns; ++c) {
            bool cursor = cursorTurned && r == v.cursorRow && c == v.cursorCol;
            bool blink = blinkTurned && (v.cells[2 * (r * v.columns + c) + 1] & 0x80);
            if (!cursor && !blink) continue;
            drawCell(m, p, paint, r, c);
            any = true;
        }
        if (any) drawn.add(r * cellH, (r + 1) * cellH);
    }
}

bool ChangeTracker::changed(const Machine& m) {
    now_.clear();
    auto add = [this](const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        now_.insert(now_.end(), b, b + n);
    };
    add(&m.kind, sizeof m.kind);
    add(&m.video, sizeof m.video - sizeof m.video.latch);
    add(m.bda + BDA_VIDEO_MODE, BDA_ACTIVE_PAGE + 1 - BDA_VIDEO_MODE);  // mode, page, cursor
    bool pointer = pointerShown(m);
    add(&pointer, sizeof pointer);
    if (pointer) {
        add(&m.mouse.x, sizeof m.mouse.x);
        add(&m.mouse.y, sizeof m.mouse.y);
    }
    textview::TextView v;
    if (textview::textView(m, v)) add(v.cells, size_t(v.columns) * v.rows * 2);
    else if (m.video.mode >= 0x0D) for (const auto& plane : m.planes) add(plane, sizeof plane);
    else add(m.colorText, sizeof m.colorText);
    if (now_ == last_) return false;
    last_.swap(now_);
    return true;
}

Rect fit(int width, int height, int windowW, int windowH, bool squarePixels) {
    Rect r;
    if (width <= 0 || height <= 0 || windowW <= 0 || windowH <= 0) return r;
    // 4:3 unless square pixels are asked for.
    long num = squarePixels ? width : 4, den = squarePixels ? height : 3;
    if (long(windowW) * den <= long(windowH) * num) {
        r.w = windowW;
        r.h = int(long(windowW) * den / num);
    } else {
        r.h = windowH;
        r.w = int(long(windowH) * num / den);
    }
    r.x = (windowW - r.w) / 2;
    r.y = (windowH - r.h) / 2;
    return r;
}

Rect keepOnScreen(const Rect& w, const std::vector<Rect>& screens) {
    if (screens.empty()) return w;
    const Rect* best = &screens[0];
    long bestArea = -1;
    for (const Rect& s : screens) {
        if (w.x >= s.x && w.y >= s.y && w.x + w.w <= s.x + s.w && w.y + w.h <= s.y + s.h) return w;
        long ox = std::min(w.x + w.w, s.x + s.w) - std::max(w.x, s.x);
        long oy = std::min(w.y + w.h, s.y + s.h) - std::max(w.y, s.y);
        long area = ox > 0 && oy > 0 ? ox * oy : 0;
        if (area > bestArea) { bestArea = area; best = &s; }
    }
    Rect r = w;
    r.w = std::min(w.w, best->w);
    r.h = std::min(w.h, best->h);
    r.x = std::clamp(w.x, best->x, best->x + best->w - r.w);
    r.y = std::clamp(w.y, best->y, best->y + best->h - r.h);
    return r;
}

void sharpFactors(int width, int height, const Rect& d, int& fx, int& fy) {
    fx = width > 0 ? std::max(1, d.w / width) : 1;
    fy = height > 0 ? std::max(1, d.h / height) : 1;
}

bool driverPosition(const Machine& m, const Rect& d, int wx, int wy, int16_t& x, int16_t& y) {
    if (d.w <= 0 || d.h <= 0) return false;
    bool inside = wx >= d.x && wy >= d.y && wx < d.x + d.w && wy < d.y + d.h;
    wx = std::clamp(wx, d.x, d.x + d.w - 1);
    wy = std::clamp(wy, d.y, d.y + d.h - 1);
    textview::TextView v;
    if (textview::textView(m, v)) {
        int col = (wx - d.x) * v.columns / d.w, row = (wy - d.y) * v.rows / d.h;
        x = int16_t(col * (640 / v.columns));
        y = int16_t(row * 8);
        return inside;
    }
    int w, h;
    if (!video::graphicsSize(m.video.mode, w, h)) return false;
    int px = (wx - d.x) * w / d.w, py = (wy - d.y) * h / d.h;
    x = int16_t(w < 640 ? px * 640 / w : px);
    y = int16_t(py);
    return inside;
}

}  // namespace pc::frame
