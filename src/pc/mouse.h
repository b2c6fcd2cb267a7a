// The mouse driver (INT 33h).
#pragma once
#include <cstdint>

#include "pc/types.h"

namespace pc::mouse {

// The INT 33h entry of the interrupt table: whether the vector is set at
// all, and the first byte of the code it points to (CFh, IRET, on a system
// that installs a dummy handler when no driver is loaded). PELLAVON_MOUSE:
// on -> set, not CFh; off -> not set; iret -> set, CFh.
bool vectorSet();
uint8_t vectorFirstByte();

// Function 0: resets the driver; returns FFFFh with the button count when
// a driver is loaded, 0 otherwise. Takes the ranges of the current mode,
// centres the pointer in them and hides it (hide counter -1).
uint16_t reset(uint16_t& buttons);
// Functions 1 and 2: the driver's hide counter; the pointer is drawn by the
// front-end while the counter is 0.
void show();
void hide();
// Function 3: buttons (bit 0 left, bit 1 right) and position in the
// driver's coordinates: text modes 8 units a cell of a 640 x 200 screen;
// graphics modes x from 0 to 639 (also in the 320-pixel modes) and y in
// the mode's lines (0-199, 0-349, 0-479).
// A press the program has not asked about yet is reported once even when
// the button is already up again (a tap, a click shorter than the
// program's polling), as the press counters of a real driver keep it.
void state(uint16_t& buttons, int16_t& x, int16_t& y);
// Function 4: moves the pointer.
void setPosition(int16_t x, int16_t y);

// The driver's ranges after a reset in a mode (the minimum is 0, 0).
void rangesForMode(uint8_t mode, int16_t& maxX, int16_t& maxY);
// Whether the front-end draws the pointer now.
bool pointerShown();

}  // namespace pc::mouse
