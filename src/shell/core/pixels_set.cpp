// The graphics shell's set: 640 x 350 in 16 colours, composed in the back
// page of display memory.
#include "shell/core/shell_sets.h"

#include "shell/menu/menu_pixels.h"
#include "shell/menu/script_player.h"
#include "shell/reader/pager_pixels.h"
#include "shell/reader/title_pixels.h"
#include "shell/screen/display.h"
#include "shell/screen/standard_pictures.h"
#include "shell/ui/box_pixels.h"

namespace qrx::core {

namespace {
// Whether every screen has its pixels set.
constexpr bool PIXELS_SET_COMPLETE = true;

// The article title screen reaches the script player through this table:
// the reader sits below the menu folder.
reader::TitleScript scriptTitle() {
    reader::TitleScript t;
    t.gavePictures = &menu::scriptGavePictures;
    t.stillCount = +[] { return int(menu::scriptPlayer.placedCount); };
    t.still = +[](int k) {
        const menu::PlacedPicture& p = menu::scriptPlayer.placed[k < 0 || k > menu::MAX_PLACED ? 0 : k];
        return reader::ScriptPicture{p.x, p.y, p.picture};
    };
    t.logoDelayed = +[] { return menu::scriptPlayer.delayLogo; };
    t.palette = +[] { return static_cast<const uint8_t*>(menu::scriptPlayer.picturePalette); };
    t.runAnimation = &menu::runTitleAnimation;
    t.releasePictures = &menu::releaseScriptPictures;
    t.restoreChannels = +[] { menu::restoreSavedChannels(); };
    return t;
}
}  // namespace

void usePixelsSet() {
    ui::setScreenOps(ui::SCREEN_PIXELS);
    reader::pagerOps = &reader::PAGER_PIXELS;
    reader::titleOps = &reader::TITLE_PIXELS;
    menu::menuOps = &menu::MENU_PIXELS;
    ui::buttonOps = &menu::BUTTONS_PIXELS;
    reader::titleScript = scriptTitle();
    menu::initScriptPlayer();
    // The pictures are read again for the issue in the current directory.
    menu::resetMenuPixels();
    screen::releaseStandardPictures();
    screen::pixelsSetBuilt = PIXELS_SET_COMPLETE;
}

void useSetForDisplay() {
    if (screen::pixelsShell() && PIXELS_SET_COMPLETE) usePixelsSet();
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
