// The graphics shell's message boxes: the set's table of screen operations.
// Only the pixels set's init includes this.
#pragma once
#include "shell/ui/screen_ops.h"

namespace qrx::ui {

extern const ScreenOps SCREEN_PIXELS;

}  // namespace qrx::ui
