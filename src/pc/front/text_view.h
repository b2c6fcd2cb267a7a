// How the cells of a text mode look: which memory is shown, the cursor,
// the colours of an attribute and the monochrome attribute meanings. Every
// front-end that shows text reads them; text_render.h draws them in pixels.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace pc::textview {

// The text page a machine shows, or false in a graphics mode.
struct TextView {
    const uint8_t* cells = nullptr;   // character, attribute, row by row
    int columns = 80, rows = 25;
    bool mono = false;                // mode 7: monochrome memory and attributes
    int cursorRow = 0, cursorCol = 0;
    bool cursorVisible = true;
    uint8_t cursorStart = 6, cursorEnd = 7;  // scan lines as programmed
};
bool textView(const Machine& m, TextView& v);

// What changes by itself on the screen while nothing is written: on a
// text page, a visible cursor and blinking characters. A front-end that
// waits for changes draws such a screen again when the phase of one of
// them turns (and only then: a hidden cursor's phase changes nothing).
struct SelfChanging {
    bool cursor = false, blink = false;
    bool any() const { return cursor || blink; }
};
SelfChanging selfChanging(const Machine& m);
inline bool changesByItself(const Machine& m) { return selfChanging(m).any(); }

// The monochrome adapter's reading of an attribute.
struct MonoLook {
    bool visible = true;    // 00h, 08h, 80h, 88h show nothing
    bool reverse = false;   // 70h (and F0h, 78h, F8h): dark on light
    bool underline = false; // foreground 1 (01h, 09h, 81h, 89h)
    bool intense = false;   // bit 3
    bool blink = false;     // bit 7
};
MonoLook monoLook(uint8_t attr);

// Text colour `index` (0-15) as the machine shows it: through the palette
// registers on EGA/VGA-class machines, the fixed CGA colours otherwise.
uint32_t textRgb(const Machine& m, uint8_t index);

}  // namespace pc::textview
