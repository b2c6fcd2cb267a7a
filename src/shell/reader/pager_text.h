// The text shell's article screen: the set's pager operations.
// Only the text set's init includes this.
#pragma once
#include "shell/reader/pager.h"

namespace qrx::reader {

extern const PagerOps PAGER_TEXT;

}  // namespace qrx::reader
