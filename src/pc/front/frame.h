// The picture the window shows for a machine: the frame of the mode in
// pixels, with the mouse driver's pointer over it, and where it goes in a
// window of a given size.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/changes.h"
#include "pc/machine.h"

namespace pc::frame {

// The shown picture of the machine, pointer included. width x height is
// the mode's own size (720 x 400 or 720 x 350 for text, 640 x 350,
// 320 x 200 ... for graphics); `border` the overscan colour.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB
    uint32_t border = 0xFF000000;
};
void render(const Machine& m, Picture& p, bool blinkPhase, bool cursorPhase);
// Only the rows [top, bottom) drawn again (scan lines of a graphics mode,
// character rows of a text mode at the phases given), p holding the last
// render of the same mode at those phases (see pc/changes.h); false, and
// nothing drawn, when that is not so (another size).
bool renderRows(const Machine& m, Picture& p, int top, int bottom, bool blinkPhase, bool cursorPhase);

// Rows of a picture: a few spans [top, bottom), in order and apart. Past
// MAX spans the two nearest are joined, so however scattered the rows
// added, keeping them costs nothing and no row is lost.
class RowSpans {
public:
    struct Span { int top, bottom; };
    static constexpr int MAX = 8;
    void add(int top, int bottom);
    void add(const RowSpans& o) {
        for (const Span& s : o) add(s.top, s.bottom);
    }
    void clear() { n_ = 0; }
    bool empty() const { return n_ == 0; }
    int size() const { return n_; }
    const Span* begin() const { return s_; }
    const Span* end() const { return s_ + n_; }

private:
    Span s_[MAX + 1];
    int n_ = 0;
};

// The blink and cursor phases a text frame is drawn at.
struct Phases {
    bool blink = true, cursor = true;
};

// Brings p, the picture last drawn of this machine (at the phases `was`),
// up to the machine as it is now at the phases `now`, drawing again only
// what can differ: the rows `changed` (as a present said), and in a text
// mode the cells the turned phases show otherwise (the cursor's, the
// blinking ones). `drawn` gets the rows of p drawn again (scan lines);
// all of them when p had to be drawn whole (another mode or size, or
// `changed` whole).
void redraw(const Machine& m, Picture& p, const ChangedRows& changed, Phases now, Phases was, RowSpans& drawn);

// Whether what the machine shows has changed since the last call: a
// program may present more often than its screen changes.
class ChangeTracker {
public:
    bool changed(const Machine& m);
    void forget() { last_.clear(); }

private:
    std::vector<uint8_t> last_, now_;
};

// Where a width x height picture goes in a window: the largest rectangle
// of the 4:3 shape of a PC monitor (or of the picture's own shape with
// square pixels), centred.
struct Rect { int x = 0, y = 0, w = 0, h = 0; };
Rect fit(int width, int height, int windowW, int windowH, bool squarePixels);

// Where a window kept from an earlier run goes now: as it was when it lies
// wholly on one of the screens, else moved (and if need be made smaller)
// onto the screen it overlaps most, so a window saved on a larger or
// since-removed monitor never opens out of reach.
Rect keepOnScreen(const Rect& window, const std::vector<Rect>& screens);

// Whole-number factors for a sharp picture: each source pixel becomes a
// block of fx x fy before the last, smooth step to dest.
void sharpFactors(int width, int height, const Rect& dest, int& fx, int& fy);

// A window position (pixels, inside dest) as the mouse driver's position
// in the current mode; false outside the picture.
bool driverPosition(const Machine& m, const Rect& dest, int wx, int wy, int16_t& x, int16_t& y);

}  // namespace pc::frame
