// A program's tick hook that counts presses of the left button, as the
// shell's does: it looks at the driver only once a tick.
#pragma once
#include "pc/mouse.h"
#include "pc/pc.h"

namespace presscount {

inline int presses = 0;
inline uint16_t lastButtons = 0;

inline void onTick() {
    uint16_t b;
    int16_t x, y;
    pc::mouse::state(b, x, y);
    if ((b & 1) && !(lastButtons & 1)) ++presses;
    lastButtons = b;
}

inline void start() {
    presses = 0;
    lastButtons = 0;
    pc::setTickHook(onTick);
}

}  // namespace presscount
