#include "pc/front/scaler.h"

#include <algorithm>
#include <cmath>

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
    } else {
        xs_.clear();
        ys_.clear();
    }
    return true;
}

namespace {

inline uint32_t lerp(uint32_t p, uint32_t q, int w) {
    if (w == 0 || p == q) return p;
    uint32_t rb = ((p & 0xFF00FF) * uint32_t(256 - w) + (q & 0xFF00FF) * uint32_t(w)) >> 8 & 0xFF00FF;
    uint32_t g = ((p & 0x00FF00) * uint32_t(256 - w) + (q & 0x00FF00) * uint32_t(w)) >> 8 & 0x00FF00;
    return 0xFF000000 | rb | g;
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
    // still need it; rows between two source rows are blended from those.
    const size_t cols = size_t(dx1 - dx0);
    std::vector<uint32_t> rowBuf[2] = {std::vector<uint32_t>(cols), std::vector<uint32_t>(cols)};
    int rowOf[2] = {-1, -1};
    auto across = [&](int r, int keep) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (rowOf[k] == r) return rowBuf[k].data();
        int k = rowOf[0] == keep ? 1 : 0;
        const uint32_t* s = src + size_t(r) * srcW_;
        uint32_t* o = rowBuf[k].data();
        for (int x = dx0; x < dx1; ++x) {
            const Tap& tx = xs_[size_t(x)];
            o[x - dx0] = lerp(s[tx.a], s[tx.b], tx.w);
        }
        rowOf[k] = r;
        return o;
    };
    for (int y = dy0; y < dy1; ++y) {
        const Tap& ty = ys_[size_t(y)];
        uint32_t* d = dst + size_t(dest_.y + y) * pitch + dest_.x + dx0;
        const uint32_t* a = across(ty.a, -1);
        if (ty.w == 0) {
            std::copy(a, a + cols, d);
            continue;
        }
        const uint32_t* b = across(ty.b, ty.a);
        for (size_t i = 0; i < cols; ++i) d[i] = lerp(a[i], b[i], ty.w);
    }
    out.x = dest_.x + dx0;
    out.y = dest_.y + dy0;
    out.w = dx1 - dx0;
    out.h = dy1 - dy0;
    return out;
}

bool changedRect(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                 int& x0, int& y0, int& x1, int& y1) {
    x0 = width;
    y0 = height;
    x1 = y1 = 0;
    if (a.size() != b.size() || a.size() != size_t(width) * height) {
        x0 = y0 = 0;
        x1 = width;
        y1 = height;
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const uint32_t* p = a.data() + size_t(y) * width;
        const uint32_t* q = b.data() + size_t(y) * width;
        if (std::equal(p, p + width, q)) continue;
        int l = 0, r = width;
        while (p[l] == q[l]) ++l;
        while (p[r - 1] == q[r - 1]) --r;
        x0 = std::min(x0, l);
        x1 = std::max(x1, r);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    return x1 > x0;
}

}  // namespace pc::frame
