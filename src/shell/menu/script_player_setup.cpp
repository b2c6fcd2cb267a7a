// The script player and the channels bound to the real picture library and
// graphics layer (the tests bind their own).
#include "shell/menu/script_player.h"
#include "shell/reader/line_store.h"
#include "shell/screen/graphics.h"

namespace qrx::menu {

namespace sc = qrx::screen;

ScriptLibrary issueLibrary() {
    ScriptLibrary lib;
    lib.findGroup = [](std::string_view name) { return sc::findGroup(ISSUE_LIBRARY, name); };
    lib.loadGroup = [](uint16_t index, sc::PictureGroup& g) {
        return sc::loadGroup(ISSUE_LIBRARY, index, g);
    };
    lib.freeGroup = sc::freeGroup;
    lib.image = sc::groupImage;
    lib.maskedImage = sc::groupMaskedImage;
    return lib;
}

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
