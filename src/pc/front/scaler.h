// The picture scaled into a window on the CPU: sharp bilinear (each source
// pixel enlarged by the largest whole factor that fits, then smoothed to
// the exact size), so edges stay crisp at any size. Only what changed
// needs doing again.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/front/frame.h"

namespace pc::frame {

class Scaler {
public:
    // Source size and where it goes; true when this changed the set-up.
    bool setUp(int srcW, int srcH, const Rect& dest);
    // Scales the source pixels of the rectangle [sx0, sx1) x [sy0, sy1)
    // into dst (a surface of pitch pixels a row, the dest rectangle in it)
    // and returns the destination rectangle written.
    Rect scale(const uint32_t* src, uint32_t* dst, int pitch, int sx0, int sy0, int sx1, int sy1) const;
    const Rect& dest() const { return dest_; }

private:
    struct Tap { int a, b; int w; };  // source pixels and the weight of b (0-256)
    static void taps(int src, int dst, std::vector<Tap>& out);
    int srcW_ = 0, srcH_ = 0;
    Rect dest_;
    std::vector<Tap> xs_, ys_;
    bool wholeAcross_ = false;  // every column a copy of one source pixel
    int repeat_ = 0;            // and each source pixel that many columns, from the left edge
    std::vector<uint16_t> weights_;  // each column's weight, four times (a byte each)
    mutable std::vector<uint32_t> rowBuf_[2];  // source rows scaled across
    mutable std::vector<uint32_t> left_, right_;  // the two pixels of each column
};

// The smallest rectangle of pixels that differ between two pictures of
// one size; false when they are the same.
bool changedRect(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height,
                 int& x0, int& y0, int& x1, int& y1);
// The smallest rectangle in which the rows [top, bottom) of two pictures
// of one width differ; false when they are alike.
bool changedInRows(const uint32_t* a, const uint32_t* b, int width, int top, int bottom, Rect& changed);

}  // namespace pc::frame
