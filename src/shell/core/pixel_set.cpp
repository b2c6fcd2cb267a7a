// The graphics shell's set: 640 x 350 in 16 colours, composed in the back
// page of display memory.
#include "shell/core/shell_sets.h"

#include "shell/menu/menu_pixels.h"
#include "shell/menu/script_player.h"
#include "shell/reader/title_pixels.h"
#include "shell/screen/display.h"
#include "shell/screen/standard_pictures.h"

namespace qrx::core {

namespace {
// Whether every screen has its pixel set. The boxes (ui::SCREEN_PIXELS) and
// the pager (reader::PAGER_PIXELS) are still to come: until they are, a
// graphics display runs the text set, which enterShellDisplay confirms by
// falling back to text.
constexpr bool PIXEL_SET_COMPLETE = false;
}  // namespace

void usePixelSet() {
    // The screens still without pixels keep their text set meanwhile.
    useTextSet();
    reader::titleOps = &reader::TITLE_PIXELS;
    menu::menuOps = &menu::MENU_PIXELS;
    ui::buttonOps = &menu::BUTTONS_PIXELS;
    // The pictures are read again for the issue in the current directory.
    menu::resetMenuPixels();
    screen::releaseStandardPictures();
    screen::graphicsScreensBuilt = PIXEL_SET_COMPLETE;
    menu::initScriptPlayer();
}

void useSetForDisplay() {
    if (screen::graphicsShell() && PIXEL_SET_COMPLETE) usePixelSet();
    else useTextSet();
    // The script player goes in with the article loader only in the
    // graphics shell; it knows which from the display.
    menu::initScriptPlayer();
}

void fallBackToText() {
    useTextSet();
    menu::initScriptPlayer();
}

}  // namespace qrx::core
