// What changed on the shown picture since a front-end last looked, as the
// run time found it when it presented: the rows to render, scale and send
// again, so a blinking line costs a blinking line and not a screen. Any
// front-end reads it the same way (the window, the terminal's pictures).
#pragma once
#include <algorithm>
#include <cstdint>

#include "pc/machine.h"

namespace pc {

// Rows of the shown picture: scan lines in a graphics mode, character rows
// in a text mode.
struct ChangedRows {
    bool whole = false;
    int top = 0, bottom = 0;  // [top, bottom) when not whole

    bool empty() const { return !whole && top >= bottom; }
    void add(const ChangedRows& o) {
        if (o.whole) whole = true;
        if (whole || o.empty()) return;
        if (empty()) {
            top = o.top;
            bottom = o.bottom;
            return;
        }
        top = std::min(top, o.top);
        bottom = std::max(bottom, o.bottom);
    }
};

// Follows the presents of one machine. next() is true when the machine
// has presented since the last call, and says which rows changed; a
// present it did not see (two or more since the last call, or the first
// call) counts as the whole picture.
class ChangeFollower {
public:
    bool next(const Machine& m, ChangedRows& rows) {
        rows = ChangedRows{};
        if (started_ && m.frameSerial == seen_) return false;
        bool one = started_ && m.frameSerial == seen_ + 1;
        started_ = true;
        seen_ = m.frameSerial;
        if (!one || m.changedBottom == Machine::CHANGED_ALL) {
            rows.whole = true;
        } else {
            rows.top = m.changedTop;
            rows.bottom = m.changedBottom;
        }
        return true;
    }
    void reset() { started_ = false; }

private:
    uint32_t seen_ = 0;
    bool started_ = false;
};

}  // namespace pc
