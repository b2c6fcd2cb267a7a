#include "pc/front/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace pc::frame {

void Scaler::taps(int src, int dst, std::vector<Tap>& out) {
    out.resize(size_t(dst));
    int k = std::max(1, dst / src);
    long big = long(src) * k;  // the enlarged picture's size
    for (int x = 0; x < dst; ++x) {
        // Position in the enlarged picture, pixel centres on halves.
        double u = (x + 0.5) * double(big) / dst - 0.5;
        long p = long(std::floor(u));
        double g = u - double(p);
        long p0 = std::clamp(p, 0L, big - 1), p1 = std::clamp(p + 1, 0L, big - 1);
        Tap t;
        t.a = int(p0 / k);
        t.b = int(p1 / k);
        t.w = t.a == t.b ? 0 : int(g * 256 + 0.5);
        if (t.w == 256) { t.a = t.b; t.w = 0; }
        out[size_t(x)] = t;
    }
}

bool Scaler::setUp(int srcW, int srcH, const Rect& dest) {
    if (srcW == srcW_ && srcH == srcH_ && dest.x == dest_.x && dest.y == dest_.y && dest.w == dest_.w &&
        dest.h == dest_.h)
        return false;
    srcW_ = srcW;
    srcH_ = srcH;
    dest_ = dest;
    if (srcW > 0 && srcH > 0 && dest.w > 0 && dest.h > 0) {
        taps(srcW, dest.w, xs_);
        taps(srcH, dest.h, ys_);
        wholeAcross_ = std::all_of(xs_.begin(), xs_.end(), [](const Tap& t) { return t.w == 0; });
        repeat_ = dest.w % srcW == 0 ? dest.w / srcW : 0;
        for (int i = 0; repeat_ && i < dest.w; ++i)
            if (xs_[size_t(i)].w != 0 || xs_[size_t(i)].a != i / repeat_) repeat_ = 0;
        weights_.resize(xs_.size() * 4);
        for (size_t i = 0; i < xs_.size(); ++i) std::fill_n(&weights_[i * 4], 4, uint16_t(xs_[i].w));
    } else {
        xs_.clear();
        ys_.clear();
    }
    return true;
}

namespace {

// Two rows mixed byte by byte, w/256 of b (each channel rounded down; the
// alpha of two whole pixels stays whole): a loop without branches, which
// the compiler turns into vector instructions.
inline void blendRowsLoop(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n, unsigned w) {
    const uint8_t* x = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* y = reinterpret_cast<const uint8_t*>(b);
    uint8_t* o = reinterpret_cast<uint8_t*>(d);
    const uint16_t wa = uint16_t(256 - w), wb = uint16_t(w);
    for (size_t i = 0; i < n * 4; ++i) o[i] = uint8_t((x[i] * wa + y[i] * wb) >> 8);
}

// The same with a weight of each column's own (four bytes of weight a
// pixel, the same four times).
inline void blendRowsByColumnLoop(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n, const uint16_t* w) {
    const uint8_t* x = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* y = reinterpret_cast<const uint8_t*>(b);
    uint8_t* o = reinterpret_cast<uint8_t*>(d);
    for (size_t i = 0; i < n * 4; ++i) o[i] = uint8_t((x[i] * uint16_t(256 - w[i]) + y[i] * w[i]) >> 8);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Twice as wide where the processor has AVX2. Asked at the first blend,
// not when the program loads (as the compiler's target_clones would): its
// load-time probe runs in every program, a window or not, and where CPUID
// traps to a hypervisor it cost about 90 us of each start.
__attribute__((target("avx2"))) void blendRowsWide(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n,
                                                   unsigned w) {
    blendRowsLoop(a, b, d, n, w);
}
__attribute__((target("avx2"))) void blendRowsByColumnWide(const uint32_t* a, const uint32_t* b, uint32_t* d,
                                                           size_t n, const uint16_t* w) {
    blendRowsByColumnLoop(a, b, d, n, w);
}

bool processorHasAvx2() {
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const unsigned OSXSAVE = 1u << 27, AVX = 1u << 28;
    if ((ecx & (OSXSAVE | AVX)) != (OSXSAVE | AVX)) return false;
    // The system saves the YMM registers (XCR0 bits 1 and 2).
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    if ((lo & 6) != 6) return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return false;
    return (ebx & (1u << 5)) != 0;
}

bool wide() {
    static const bool yes = processorHasAvx2();
    return yes;
}

void blendRows(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n, unsigned w) {
    if (wide()) blendRowsWide(a, b, d, n, w);
    else blendRowsLoop(a, b, d, n, w);
}
void blendRowsByColumn(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n, const uint16_t* w) {
    if (wide()) blendRowsByColumnWide(a, b, d, n, w);
    else blendRowsByColumnLoop(a, b, d, n, w);
}
#else
void blendRows(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n, unsigned w) {
    blendRowsLoop(a, b, d, n, w);
}
void blendRowsByColumn(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n, const uint16_t* w) {
    blendRowsByColumnLoop(a, b, d, n, w);
}
#endif

// Each source pixel k times across: a whole-number enlargement, written
// so the compiler can keep it in vector registers for the usual factors.
void repeatAcross(const uint32_t* s, uint32_t* o, int from, int to, int k) {
    int i = from;
    for (; i < to && i % k; ++i) *o++ = s[i / k];  // a block cut at the left edge
    int j = i / k, end = to / k;
    if (k == 2) {
        for (int n = 0; n < end - j; ++n) o[2 * n] = o[2 * n + 1] = s[j + n];
    } else if (k == 3) {
        for (int n = 0; n < end - j; ++n) o[3 * n] = o[3 * n + 1] = o[3 * n + 2] = s[j + n];
    } else {
        for (int n = 0; n < end - j; ++n)
            for (int t = 0; t < k; ++t) o[k * n + t] = s[j + n];
    }
    o += size_t(end - j) * k;
    for (i = std::max(i, end * k); i < to; ++i) *o++ = s[i / k];  // and at the right
}

}  // namespace

Rect Scaler::scale(const uint32_t* src, uint32_t* dst, int pitch, int sx0, int sy0, int sx1, int sy1) const {
    Rect out;
    if (xs_.empty() || ys_.empty()) return out;
    // The destination columns and rows that read the changed source.
    auto span = [](const std::vector<Tap>& t, int s0, int s1, int& d0, int& d1) {
        d0 = -1;
        d1 = -1;
        for (size_t i = 0; i < t.size(); ++i)
            if ((t[i].a >= s0 && t[i].a < s1) || (t[i].w && t[i].b >= s0 && t[i].b < s1)) {
                if (d0 < 0) d0 = int(i);
                d1 = int(i) + 1;
            }
    };
    int dx0, dx1, dy0, dy1;
    span(xs_, sx0, sx1, dx0, dx1);
    span(ys_, sy0, sy1, dy0, dy1);
    if (dx0 < 0 || dy0 < 0) return out;
    // Each source row is scaled across once and kept while the rows below
    // still need it; a destination row on one source row is a copy of it,
    // and only the rows between two (where the height does not divide
    // evenly) are blended. Across, a whole factor is a copy too.
    const size_t cols = size_t(dx1 - dx0);
    if (rowBuf_[0].size() < cols) {
        for (auto* v : {&rowBuf_[0], &rowBuf_[1], &left_, &right_}) v->resize(cols);
    }
    int rowOf[2] = {-1, -1};
    const Tap* tx = xs_.data() + dx0;
    auto across = [&](int r, int keep) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (rowOf[k] == r) return rowBuf_[k].data();
        int k = rowOf[0] == keep ? 1 : 0;
        const uint32_t* s = src + size_t(r) * srcW_;
        uint32_t* o = rowBuf_[k].data();
        if (repeat_ == 1) {
            std::memcpy(o, s + dx0, cols * sizeof *o);
        } else if (repeat_) {
            repeatAcross(s, o, dx0, dx1, repeat_);
        } else if (wholeAcross_) {
            for (size_t i = 0; i < cols; ++i) o[i] = s[tx[i].a];
        } else {
            // The two pixels of each column side by side first, then one
            // pass of vector arithmetic over the lot.
            uint32_t* l = left_.data();
            uint32_t* r2 = right_.data();
            for (size_t i = 0; i < cols; ++i) {
                l[i] = s[tx[i].a];
                r2[i] = s[tx[i].b];
            }
            blendRowsByColumn(l, r2, o, cols, weights_.data() + size_t(dx0) * 4);
        }
        rowOf[k] = r;
        return o;
    };
    for (int y = dy0; y < dy1; ++y) {
        const Tap& ty = ys_[size_t(y)];
        uint32_t* d = dst + size_t(dest_.y + y) * pitch + dest_.x + dx0;
        const uint32_t* a = across(ty.a, -1);
        if (ty.w == 0) {
            std::memcpy(d, a, cols * sizeof *d);
            continue;
        }
        const uint32_t* b = across(ty.b, ty.a);
        blendRows(a, b, d, cols, unsigned(ty.w));
    }
    out.x = dest_.x + dx0;
    out.y = dest_.y + dy0;
    out.w = dx1 - dx0;
    out.h = dy1 - dy0;
    return out;
}

namespace {

// The columns [l, r) in which two rows differ; false when they are alike.
bool rowDiffers(const uint32_t* p, const uint32_t* q, int width, int& l, int& r) {
    if (std::memcmp(p, q, size_t(width) * sizeof *p) == 0) return false;
    l = 0;
    r = width;
    while (p[l] == q[l]) ++l;
    while (p[r - 1] == q[r - 1]) --r;
    return true;
}

}  // namespace

bool changedRect(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                 int& x0, int& y0, int& x1, int& y1) {
    Rect r{0, 0, width, height};
    bool changed = a.size() != b.size() || a.size() != size_t(width) * height ||
                   changedInRows(a.data(), b.data(), width, 0, height, r);
    x0 = r.x;
    y0 = r.y;
    x1 = r.x + r.w;
    y1 = r.y + r.h;
    return changed;
}

bool changedInRows(const uint32_t* a, const uint32_t* b, int width, int top, int bottom, Rect& changed) {
    int x0 = width, y0 = bottom, x1 = 0, y1 = 0;
    for (int y = top; y < bottom; ++y) {
        int l, r;
        if (!rowDiffers(a + size_t(y) * width, b + size_t(y) * width, width, l, r)) continue;
        x0 = std::min(x0, l);
        x1 = std::max(x1, r);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0) return false;
    changed = Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace pc::frame
