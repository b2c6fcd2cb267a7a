// The picture the window shows for a machine: the frame of the mode in
// pixels, with the mouse driver's pointer over it, and where it goes in a
// window of a given size.
#pragma once
#include <cstdint>
#include <vector>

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
// The same picture after only the blink and cursor phases changed: p holds
// the last render of the same machine state, and only the cells those
// phases touch are drawn again.
void renderPhases(const Machine& m, Picture& p, bool blinkPhase, bool cursorPhase);
// Only the rows [top, bottom) drawn again (scan lines of a graphics mode,
// character rows of a text mode at the phases given), p holding the last
// render of the same mode at those phases (see pc/changes.h); false, and
// nothing drawn, when that is not so (another size).
bool renderRows(const Machine& m, Picture& p, int top, int bottom, bool blinkPhase, bool cursorPhase);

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
