// The text shell's title screen and click zones: the set's title operations.
// Only the text set's init includes this.
#pragma once
#include "shell/reader/title.h"

namespace qrx::reader {

extern const TitleOps TITLE_TEXT;

}  // namespace qrx::reader
