// The graphics shell's title screen and standard pictures: the set's
// title operations. Only the pixels set's init includes this.
#pragma once
#include "shell/reader/title.h"

namespace qrx::reader {

extern const TitleOps TITLE_PIXELS;

}  // namespace qrx::reader
