// A graphics script block through the script player, from a file on drive
// C, with the pictures it names loaded from an ISSUEIMG.QRX there (through
// the picture library and the LZW decoder). The first byte chooses the
// opening line, SG or AG. The channels then run at once to their ends, as
// after a key, into the graphics layer's back page, and once more from the
// saved table; releasing the article must give back every block.
#include <vector>

#include "fuzz_env.h"
#include "library.h"
#include "shell/menu/script_player.h"
#include "shell/screen/animation.h"
#include "shell/screen/display.h"
#include "shell/screen/graphics.h"
#include "shell/screen/large_block.h"

namespace mn = qrx::menu;
namespace sc = qrx::screen;

namespace {

std::vector<uint8_t> image(uint16_t w, uint16_t h, bool masked) {
    std::vector<uint8_t> im(masked ? sc::maskedImageBytes(w, h) : sc::planarImageBytes(w, h), 0x5A);
    im[0] = uint8_t(w);
    im[1] = uint8_t(w >> 8);
    im[2] = uint8_t(h);
    im[3] = uint8_t(h >> 8);
    return im;
}

// The groups the seeds name: pictures of the title screen (the logo and
// two more), sprites of a few sizes, and plain digits for the counters.
void writeLibrary() {
    qrxpic::Group stills{"STILLS", {1, 2, 3, 4, 5, 6, 7, 0}, {}};
    stills.images = {image(40, 30, false), image(24, 20, false), image(17, 9, false)};
    qrxpic::Group anim{"ANIM", {0, 1, 2, 3, 4, 5, 6, 7}, {}};
    for (int i = 0; i < 12; ++i) anim.images.push_back(image(uint16_t(8 + 4 * i), uint16_t(16 + i), true));
    qrxpic::Group digits{"DIGITS", {0, 1, 2, 3, 4, 5, 6, 7}, {}};
    for (int i = 0; i < 10; ++i) digits.images.push_back(image(8, 10, false));
    std::vector<uint8_t> lib = qrxpic::buildLibrary({stills, anim, digits});
    fuzzenv::putFile(mn::ISSUE_LIBRARY, lib.data(), lib.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    static bool ready = false;
    if (!ready) {
        ready = true;
        writeLibrary();
        sc::setVideoMode(0x10, 0xFF);
        sc::selectBackPage(false);
        mn::initScriptPlayer();
        // The page copy after every step depends on nothing the script says.
        sc::channelDrawing.showBackPage = [] {};
    }
    uint8_t mode = fuzzenv::takeByte(data, size);
    std::string file = (mode & 1) ? "AG\r\n" : "SG\r\n";
    file.append(reinterpret_cast<const char*>(data), size);
    fuzzenv::putFile("SCRIPT.TXT", file);

    qrx::issue::TextFileSource src("SCRIPT.TXT");
    if (!src.ok) fuzzenv::fail("the script cannot be opened");
    pc::String255 current;
    src.readLine(current);
    mn::readGraphicsScript(src, current);

    const mn::ScriptPlayerState& s = mn::scriptPlayer;
    fuzzenv::check(s.placedCount >= 0 && s.placedCount <= mn::MAX_PLACED, "placed pictures past the table");
    fuzzenv::check(sc::animation.channelsInUse >= 0 && sc::animation.channelsInUse <= sc::MAX_CHANNELS,
                   "channels past the table");
    for (int c = 1; c <= sc::animation.channelsInUse; ++c)
        fuzzenv::check(sc::animation.channels[c].frameCount <= sc::MAX_FRAMES, "frames past the channel");

    sc::animation.skip = true;
    mn::runTitleAnimation();
    if (mn::restoreSavedChannels()) {
        sc::animation.skip = true;
        mn::runTitleAnimation();
    }
    mn::releaseScriptPictures();
    fuzzenv::check(sc::largeBlocks.blocksInUse == 0 && sc::largeBlocks.bytesInUse == 0,
                   "blocks kept after the article's pictures were released");
    return 0;
}
