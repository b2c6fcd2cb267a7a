// The graphics shell's set: 640 x 350 in 16 colours, composed in the back
// page of display memory.
#include "shell/core/shell_sets.h"

#include "shell/screen/display.h"

namespace qrx::core {

// The pixel screens are not written yet. When they are, this puts in their
// tables as useTextSet does its own (ui::SCREEN_PIXELS, reader::TITLE_PIXELS,
// reader::PAGER_PIXELS, menu::MENU_PIXELS, menu::BUTTONS_PIXELS) and
// screen::graphicsScreensBuilt turns true; until then a graphics display
// runs the text set, which enterShellDisplay confirms by falling back to text.
void usePixelSet() { useTextSet(); }

void useSetForDisplay() {
    if (screen::graphicsShell() && screen::graphicsScreensBuilt) usePixelSet();
    else useTextSet();
}

}  // namespace qrx::core
