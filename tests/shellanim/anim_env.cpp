#include "anim_env.h"

#include <cstdio>

#include "pc/bios.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"
#include "support/memory_lines.h"

namespace animtest {

namespace sc = qrx::screen;
namespace mn = qrx::menu;

std::vector<Drawn> drawn;

namespace {

std::vector<FakeGroup> library;
sc::ChannelDrawing recorder() {
    sc::ChannelDrawing d;
    d.setClip = [](int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        drawn.push_back({'C', x1, y1, x2, y2, nullptr});
    };
    d.getImage = [](int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer) {
        // A saved area is a PlanarImage whose width word tells it is full.
        uint16_t w = uint16_t(x2 - x1 + 1), h = uint16_t(y2 - y1 + 1);
        buffer[0] = uint8_t(w);
        buffer[1] = uint8_t(w >> 8);
        buffer[2] = uint8_t(h);
        buffer[3] = uint8_t(h >> 8);
        drawn.push_back({'G', x1, y1, x2, y2, buffer});
    };
    d.restoreImage = [](int16_t x, int16_t y, const uint8_t* image) {
        drawn.push_back({'R', x, y, 0, 0, image});
    };
    d.putImage = [](int16_t x, int16_t y, const uint8_t* image) {
        drawn.push_back({'I', x, y, 0, 0, image});
    };
    d.putMaskedImage = [](int16_t x, int16_t y, const uint8_t* image) {
        drawn.push_back({'M', x, y, 0, 0, image});
    };
    d.showBackPage = [] { drawn.push_back({'S'}); };
    return d;
}

const FakeGroup* groupAt(uint16_t index) {
    return index >= 1 && index <= library.size() ? &library[index - 1] : nullptr;
}

mn::ScriptLibrary fakeLibrary() {
    mn::ScriptLibrary lib;
    lib.findGroup = [](std::string_view name) -> uint16_t {
        for (size_t i = 0; i < library.size(); ++i)
            if (library[i].name == name) return uint16_t(i + 1);
        return 0;
    };
    lib.loadGroup = [](uint16_t index, sc::PictureGroup& g) -> uint16_t {
        const FakeGroup* fg = groupAt(index);
        if (!fg || fg->images.empty()) return 0;
        uint32_t size = 0;
        for (const FakeImage& im : fg->images) size += sc::maskedImageBytes(im.width, im.height);
        sc::allocLarge(g.data, size);
        if (!g.data) return 0;
        g.unpackedSize = size;
        uint32_t at = 0;
        for (size_t k = 0; k < fg->images.size(); ++k) {
            const FakeImage& im = fg->images[k];
            g.imageOffset[k] = at;
            uint8_t* p = g.data + at;
            p[0] = uint8_t(im.width);
            p[1] = uint8_t(im.width >> 8);
            p[2] = uint8_t(im.height);
            p[3] = uint8_t(im.height >> 8);
            at += sc::maskedImageBytes(im.width, im.height);
        }
        for (int i = 0; i < 8; ++i) g.palette[i] = uint8_t(fg->paletteBase + i);
        g.imageCount = uint16_t(fg->images.size());
        return g.imageCount;
    };
    lib.freeGroup = [](sc::PictureGroup& g) {
        sc::freeLarge(g.data, g.unpackedSize);
        g.imageCount = 0;
        g.unpackedSize = 0;
    };
    lib.image = [](const sc::PictureGroup& g, uint16_t k) -> uint8_t* {
        return k >= 1 && k <= g.imageCount ? g.data + g.imageOffset[k - 1] : nullptr;
    };
    lib.maskedImage = lib.image;
    return lib;
}

}  // namespace

std::vector<std::pair<int, int>> spritePlaces() {
    std::vector<std::pair<int, int>> out;
    for (const Drawn& d : drawn)
        if (d.op == 'M') out.emplace_back(d.x, d.y);
    return out;
}

std::string readBlock(std::vector<std::string> lines) {
    Lines src(std::move(lines));
    pc::String255 current;
    src.readLine(current);
    mn::readGraphicsScript(src, current);
    return std::string(current.view());
}

void setLibrary(std::vector<FakeGroup> groups) { library = std::move(groups); }

testsupport::TempDir& driveC() {
    static testsupport::TempDir dir;
    return dir;
}

void writeLibrary(const std::vector<LibraryGroup>& groups) {
    testsupport::writeLibraryFile(driveC() / "ISSUEIMG.QRX", groups);
}

void RealLibraryTest::SetUp() {
    AnimTest::SetUp();
    mn::scriptPlayer.library = mn::issueLibrary();
}

void RealLibraryTest::TearDown() {
    AnimTest::TearDown();
    std::remove((driveC() / "ISSUEIMG.QRX").c_str());
}

void typeKey(uint16_t key) { pc::bios::keyStuff(key); }

void AnimTest::SetUp() {
    static bool booted = false;
    if (!booted) {
        booted = true;
        testsupport::bootHeadless({"shellanim_tests", "C=" + driveC().path, false, ""});
    }
    pc::memory::configure(nullptr);
    sc::clearChunkTable();
    sc::resetInputState();
    sc::input.mouseInUse = false;
    sc::input.variant = sc::TickVariant::KeyboardOnly;
    pc::setTickHook(testsupport::testTickHook);
    onEachTick(nullptr);
    testsupport::drainKeys();
    drawn.clear();
    setLibrary({});
    sc::display.fullScreenRect = {0, 0, 639, 349};
    mn::scriptPlayer = mn::ScriptPlayerState{};
    mn::scriptPlayer.library = fakeLibrary();
    sc::clearChannels();
    sc::resetAnimation();
    sc::channelDrawing = recorder();
}

void AnimTest::TearDown() {
    mn::releaseScriptPictures();
    onEachTick(nullptr);
    pc::memory::configure(nullptr);
}

}  // namespace animtest
