// The channels bound to the graphics layer, and the script player to the
// issue's picture library (the tests bind their own).
#include "shell/menu/script_player.h"
#include "shell/reader/line_store.h"
#include "shell/screen/graphics.h"

namespace qrx::menu {

namespace sc = qrx::screen;

namespace {

sc::ChannelDrawing graphicsDrawing() {
    sc::ChannelDrawing d;
    d.setClip = sc::setClip;
    d.getImage = sc::getImage;
    d.restoreImage = sc::restoreImage;
    d.putImage = [](int16_t x, int16_t y, const uint8_t* image) {
        sc::putImage(x, y, image, sc::WRITE_COPY);
    };
    d.putMaskedImage = sc::putMaskedImage;
    d.showBackPage = [] { sc::showBackPage(); };
    return d;
}

}  // namespace

void initScriptPlayer() {
    releaseScriptPictures();
    ScriptLibrary lib = issueLibrary();
    scriptPlayer = ScriptPlayerState{};
    scriptPlayer.library = lib;
    sc::channelDrawing = graphicsDrawing();
    sc::resetAnimation();
    reader::setScriptBlockReader(readGraphicsScript);
}

}  // namespace qrx::menu
