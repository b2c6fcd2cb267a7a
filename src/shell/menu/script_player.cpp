#include "shell/menu/script_player.h"

#include <cstring>
#include <type_traits>

#include "shell/reader/line_store.h"
#include "shell/reader/pager.h"
#include "shell/screen/graphics.h"
#include "shell/screen/helpers.h"
#include "shell/screen/large_block.h"

namespace qrx::menu {

namespace sc = qrx::screen;
using sc::animation;
using sc::AnimationChannel;
using sc::Point16;

ScriptPlayerState scriptPlayer;

namespace {

constexpr uint32_t SAVED_TABLE_BYTES = sizeof(AnimationChannel) * sc::MAX_CHANNELS;
static_assert(std::is_trivially_copyable_v<AnimationChannel>, "the saved table is a byte copy");

void dropFront(pc::String255& line, size_t n) {
    std::string_view v = line.view();
    line = v.substr(n < v.size() ? n : v.size());
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isNumberChar(char ch) { return isDigit(ch) || ch == '+' || ch == '-'; }

// The value of a run of "+-0123456789" as the run time's number conversion
// reads it: one optional sign, then digits, in range; anything else is 0.
int16_t runValue(std::string_view run) {
    size_t i = 0;
    bool negative = false;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
    if (i == run.size()) return 0;
    int32_t v = 0;
    for (; i < run.size(); ++i) {
        if (!isDigit(run[i])) return 0;
        v = v * 10 + (run[i] - '0');
        if (v > 32768) return 0;
    }
    if (negative) v = -v;
    return v > 32767 ? 0 : int16_t(v);
}

// Skips what is not in the set, then takes the run of the set's characters.
int16_t readSigned(pc::String255& line) {
    std::string_view v = line.view();
    size_t start = 0;
    while (start < v.size() && !isNumberChar(v[start])) ++start;
    size_t end = start;
    while (end < v.size() && isNumberChar(v[end])) ++end;
    int16_t value = runValue(v.substr(start, end - start));
    dropFront(line, end);
    return value;
}

void skipSpaces(pc::String255& line) {
    size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    dropFront(line, n);
}

// Coordinates are 16-bit: results wrap as 16-bit sums do.
int16_t wrap16(int32_t a) { return int16_t(a); }

void standardLogo(ScriptPlayerState& s) {
    s.placed[0] = PlacedPicture{STANDARD_LOGO_X, STANDARD_LOGO_Y, nullptr};
}

void usePalette(ScriptPlayerState& s, const sc::PictureGroup& g) {
    std::memcpy(s.picturePalette, g.palette, 8);
}

uint16_t loadNamed(ScriptPlayerState& s, std::string_view name, sc::PictureGroup& group) {
    if (!s.library.findGroup || !s.library.loadGroup) return 0;
    uint16_t index = s.library.findGroup(name);
    if (index == 0) return 0;
    return s.library.loadGroup(index, group);
}

// Line rule: the sprite visits origin, origin + step, ..., the given target.
void lineRule(AnimationChannel& ch, uint16_t n) {
    int steps = n ? n : 1;   // a missing count must not divide by zero
    ch.step.x = int16_t((ch.target.x - ch.origin.x + 1) / steps);
    ch.step.y = int16_t((ch.target.y - ch.origin.y + 1) / steps);
    ch.origin = {wrap16(ch.target.x - ch.step.x * steps), wrap16(ch.target.y - ch.step.y * steps)};
    ch.target = {wrap16(ch.target.x + ch.step.x), wrap16(ch.target.y + ch.step.y)};
    ch.position = ch.origin;
}

// Window rule of the slide kinds: the window starts as a strip at the
// origin and grows by the step; its edges stay on whole bytes.
void windowRule(AnimationChannel& ch, bool slide) {
    ch.window = sc::display.fullScreenRect;
    const uint8_t* first = sc::tableImage(ch.frames[0]);
    int16_t w = int16_t(sc::imageWidthOf(first) & 15);
    int16_t h = int16_t(sc::imageHeightOf(first) & 15);
    int16_t dx = ch.step.x, dy = ch.step.y;
    // With dy = 0 neither branch places the saved background's y: a slide
    // that only moves sideways leaves a trail, as the rule gives it
    // (docs/quirks.md).
    if (dy < 0) {
        ch.windowDelta.y1 = dy;
        ch.window.y2 = ch.origin.y;
        ch.window.y1 = wrap16(ch.origin.y + dy);
        ch.previous.y = ch.target.y;
        ch.origin = {wrap16(ch.origin.x + dx), wrap16(ch.origin.y + dy)};
    }
    if (dy > 0) {
        ch.windowDelta.y2 = dy;
        ch.window.y1 = ch.origin.y;
        ch.window.y2 = wrap16(ch.origin.y + dy);
        ch.previous.y = ch.origin.y;
        if (slide) {
            ch.origin.y = wrap16(ch.origin.y - h);
            ch.target.y = wrap16(ch.target.y - h);
        }
    }
    if (dx < 0) {
        ch.windowDelta.x1 = dx;
        ch.window.x2 = wrap16(((ch.origin.x + 8) & ~7) - 1);
        ch.window.x1 = wrap16((ch.origin.x + dx + 7) & ~7);
        ch.previous.x = ch.target.x;
    }
    if (dx > 0) {
        ch.windowDelta.x2 = dx;
        ch.window.x1 = wrap16(ch.origin.x & ~7);
        ch.window.x2 = wrap16(((ch.origin.x + dx + 1) & ~7) - 1);
        ch.previous.x = ch.origin.x;
        if (slide) {
            ch.origin.x = wrap16(ch.origin.x - w);
            ch.target.x = wrap16(ch.target.x - w);
        }
    }
}

// Slide (S) and reveal (B). Horizontal steps are whole bytes of the
// planar screen, so the step is widened to a multiple of 8 and the count
// of steps follows from it.
void slideRule(AnimationChannel& ch, uint16_t n, bool slide) {
    int steps = n ? n : 1;
    int spanX = ch.target.x - ch.origin.x;
    int spanY = ch.target.y - ch.origin.y;
    spanX += slide ? sc::signOf(spanX) : 1;
    spanY += slide ? sc::signOf(spanY) : 1;
    int dx = spanX / steps;
    if (dx != 0) {
        dx = dx > 0 ? (dx + 7) & ~7 : dx & ~7;
        steps = spanX / dx;
        if (steps < 1) steps = 1;
    }
    int dy = spanY / steps;
    ch.step = {int16_t(dx), int16_t(dy)};
    if (slide) {
        ch.origin = {wrap16(ch.target.x - dx * steps), wrap16(ch.target.y - dy * steps)};
    } else {
        ch.target = {wrap16(ch.origin.x + dx * steps), wrap16(ch.origin.y + dy * steps)};
    }
    ch.target = {wrap16(ch.target.x + dx), wrap16(ch.target.y + dy)};
    windowRule(ch, slide);
    ch.position = ch.origin;
}

// Removal: the channel takes over the buffer and last place of the
// nearest earlier channel that started with the same frame.
void removalRule(int c, AnimationChannel& ch) {
    for (int j = c - 1; j >= 1; --j) {
        AnimationChannel& src = animation.channels[j];
        if (src.frames[0] != ch.frames[0]) continue;
        ch.background = src.background;
        ch.backgroundSize = src.backgroundSize;
        ch.ownsBackground = false;
        ch.step = src.step;
        ch.position = {wrap16(src.target.x - src.step.x), wrap16(src.target.y - src.step.y)};
        ch.window = src.window;
        ch.origin = src.origin;
        ch.frames[0] = uint8_t(j + sc::REMOVE_CHANNEL_FLAG);
        return;
    }
    ch.background = nullptr;
    ch.backgroundSize = 0;
    ch.ownsBackground = false;
}

void ownBuffer(AnimationChannel& ch, uint32_t size) {
    uint8_t* p = nullptr;
    sc::allocLarge(p, size);
    if (!p) {
        scriptPlayer.ok = false;
        return;
    }
    p[0] = p[1] = 0;   // empty: nothing saved yet
    ch.background = p;
    ch.backgroundSize = size;
    ch.ownsBackground = true;
}

// B: a buffer of its own, big enough for the largest of its frames. P:
// the buffer of the nearest earlier channel with one, when it is big
// enough; else one of its own as for B.
void backgroundBuffer(int c, AnimationChannel& ch, char letter) {
    uint16_t w = 0, h = 0;
    for (int i = 0; i < ch.frameCount; ++i) {
        const uint8_t* image = sc::tableImage(ch.frames[i]);
        w = sc::imageWidthOf(image) > w ? sc::imageWidthOf(image) : w;
        h = sc::imageHeightOf(image) > h ? sc::imageHeightOf(image) : h;
    }
    uint32_t size = sc::planarImageBytes(w, h);
    if (letter == 'P') {
        for (int j = c - 1; j >= 1; --j) {
            const AnimationChannel& prev = animation.channels[j];
            if (!prev.background) continue;
            if (prev.backgroundSize < size) break;
            ch.background = prev.background;
            ch.backgroundSize = prev.backgroundSize;
            ch.ownsBackground = false;
            return;
        }
    }
    ownBuffer(ch, size);
}

void readFrames(AnimationChannel& ch, pc::String255& line) {
    int count = 0;
    while (line.view().find('#') != std::string_view::npos) {
        uint16_t n = readUnsigned(line);
        uint16_t m = n;
        if (line.at1(1) == '-') m = readUnsigned(line);
        for (uint32_t f = n; f <= m; ++f) {
            if (count == sc::MAX_FRAMES) {
                scriptPlayer.dropped.frames += int(m - f + 1);
                break;
            }
            ch.frames[count++] = uint8_t(f > 255 ? 255 : f);
        }
    }
    ch.frameIndex = 0;
    ch.frameCount = int16_t(count);
}

void freeChannelBuffers() {
    for (AnimationChannel& ch : animation.channels) {
        if (ch.ownsBackground) sc::freeLarge(ch.background, ch.backgroundSize);
        ch.background = nullptr;
        ch.ownsBackground = false;
    }
}

void releaseGroup(sc::PictureGroup& g) {
    if (scriptPlayer.library.freeGroup) scriptPlayer.library.freeGroup(g);
}

// The state every article starts with.
void resetArticlePictures() {
    standardLogo(scriptPlayer);
    scriptPlayer.placedCount = 0;
    scriptPlayer.delayLogo = false;
}

}  // namespace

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

uint16_t readUnsigned(pc::String255& line) {
    std::string_view v = line.view();
    size_t start = 0;
    while (start < v.size() && !isDigit(v[start])) ++start;
    size_t end = start;
    uint16_t value = 0;
    while (end < v.size() && isDigit(v[end])) value = uint16_t(value * 10 + (v[end++] - '0'));
    dropFront(line, end);
    return value;
}

bool readPair(pc::String255& line, int16_t& x, int16_t& y) {
    if (line.empty()) return false;
    x = readSigned(line);
    if (!line.empty()) y = readSigned(line);
    return true;
}

void initScriptPlayer() {
    releaseScriptPictures();
    scriptPlayer = ScriptPlayerState{};
    scriptPlayer.library = issueLibrary();
    sc::channelDrawing = sc::graphicsChannelDrawing();
    sc::resetAnimation();
    // The text shell drops script blocks unread.
    reader::setScriptBlockReader(sc::pixelsShell() ? readGraphicsScript : nullptr);
}

bool parseChannelLine(int c, pc::String255 line, issue::LineSource& src) {
    if (line.view().substr(0, 5) == "SIMUL") src.readLine(line);
    char kind = char(sc::upperKey(uint8_t(line.at1(1))) & 0xFF);
    sc::StepOperation op = sc::stepOperationFor(kind);
    if (!op) {
        ++scriptPlayer.dropped.unknownKinds;
        return false;
    }
    AnimationChannel& ch = animation.channels[c];
    dropFront(line, 1);
    ch.kind = kind;
    ch.stepOperation = op;
    readFrames(ch, line);
    ch.repeatCount = int16_t(readUnsigned(line));

    switch (kind) {
        case 'T': {
            Point16 p = ch.position;
            readPair(line, p.x, p.y);
            ch.position = ch.origin = ch.target = p;
            ch.step = {};
            ch.previous = ch.position;
            break;
        }
        case 'L': {
            readPair(line, ch.origin.x, ch.origin.y);
            readPair(line, ch.target.x, ch.target.y);
            uint16_t n = readUnsigned(line);
            ch.window = {};
            skipSpaces(line);
            if (line.at1(1) == 'W' || line.at1(1) == 'w') {
                dropFront(line, 1);
                readPair(line, ch.window.x1, ch.window.y1);
                readPair(line, ch.window.x2, ch.window.y2);
            }
            lineRule(ch, n);
            break;
        }
        case 'S':
        case 'B': {
            readPair(line, ch.origin.x, ch.origin.y);
            readPair(line, ch.target.x, ch.target.y);
            slideRule(ch, readUnsigned(line), kind == 'S');
            break;
        }
        case 'C': {
            readPair(line, ch.origin.x, ch.origin.y);
            readPair(line, ch.step.x, ch.step.y);
            ch.position.x = int16_t(readUnsigned(line));
            ch.position.y = int16_t(readUnsigned(line));
            ch.target.x = int16_t(readUnsigned(line));
            ch.target.y = int16_t(readUnsigned(line));
            break;
        }
        case 'W':
            readPair(line, ch.window.x1, ch.window.y1);
            readPair(line, ch.window.x2, ch.window.y2);
            break;
        case 'R': removalRule(c, ch); break;
        case 'P': ch.frames[0] = 0; break;
    }

    ch.delay = int16_t(readUnsigned(line));
    skipSpaces(line);
    if (line.at1(1) == 'B' || line.at1(1) == 'P') backgroundBuffer(c, ch, char(line.at1(1)));
    return true;
}

void readGraphicsScript(issue::LineSource& src, pc::String255& current) {
    ScriptPlayerState& s = scriptPlayer;
    releaseScriptPictures();
    resetArticlePictures();
    s.dropped = {};
    int added = 0;

    auto isAg = [](const pc::String255& l) { return sc::upperCopy(l.view()) == "AG"; };
    if (sc::upperCopy(current.view()) == "SG") {
        src.readLine(current);   // the static group's name
        uint16_t index = s.library.findGroup ? s.library.findGroup(current.view()) : 0;
        if (index != 0) {
            uint16_t n = s.library.loadGroup(index, s.staticGroup);
            if (n == 0) {
                do src.readLine(current);
                while (!current.empty() && !isAg(current));
            } else {
                usePalette(s, s.staticGroup);
                s.delayLogo = false;
                s.placed[0] = PlacedPicture{STANDARD_LOGO_X, SCRIPT_LOGO_Y,
                                            s.library.image(s.staticGroup, 1)};
                int k = 1;
                for (;;) {
                    src.readLine(current);
                    if (current.empty() || isAg(current)) break;
                    if (sc::upperCopy(current.view()) == "DELAYICON") {
                        s.delayLogo = true;
                        continue;
                    }
                    ++k;
                    const uint8_t* picture = s.library.image(s.staticGroup, uint16_t(k));
                    pc::String255 pairs = current;
                    int16_t x = 0, y = 0;
                    while (readPair(pairs, x, y)) {
                        if (!picture) continue;
                        if (added == MAX_PLACED) {
                            ++s.dropped.placed;
                            continue;
                        }
                        s.placed[++added] = PlacedPicture{x, y, picture};
                    }
                }
            }
        }
    }

    s.placedCount = int16_t(added);
    sc::clearChannels();
    s.ok = true;
    if (!current.empty()) src.readLine(current);

    // The animated part: one group and its channel lines up to an empty line.
    if (!current.empty()) {
        uint16_t n = loadNamed(s, current.view(), s.animationGroup);
        s.ok = n > 0;
        if (s.ok) {
            usePalette(s, s.animationGroup);
            if (n > sc::MAX_IMAGES) s.dropped.images += n - sc::MAX_IMAGES;
            for (uint16_t k = 1; k <= n && k <= sc::MAX_IMAGES; ++k) {
                // Sprites are masked images; the counter's digits are plain
                // ones, which may not have room for a fifth plane.
                uint8_t* masked = s.library.maskedImage(s.animationGroup, k);
                animation.images[k] = masked ? masked : s.library.image(s.animationGroup, k);
                animation.imageIsMasked[k] = masked != nullptr;
            }
            int c = 1;
            src.readLine(current);
            while (!current.empty()) {
                if (c > sc::MAX_CHANNELS) {
                    ++s.dropped.channels;
                } else if (parseChannelLine(c, current, src)) {
                    animation.channelsInUse = int16_t(c);
                    ++c;
                }
                src.readLine(current);
            }
        }
        while (!current.empty()) src.readLine(current);
    }
    src.readLine(current);   // the line after the block goes back to the loader

    if (!s.ok) {
        s.placedCount = 0;
        animation.channelsInUse = 0;
        standardLogo(s);
        reader::lineStore.bannerColour1 = 7;
        reader::lineStore.bannerColour2 = 3;
    }

    sc::allocLarge(s.savedChannels, SAVED_TABLE_BYTES);
    if (s.savedChannels) {
        s.savedChannelsSize = SAVED_TABLE_BYTES;
        std::memcpy(s.savedChannels, &animation.channels[1], SAVED_TABLE_BYTES);
    } else {
        reader::pager.lastOpenedEntry = -1;
    }
}

bool scriptGavePictures() {
    return scriptPlayer.placedCount > 0 || animation.channelsInUse > 0 ||
           scriptPlayer.placed[0].picture != nullptr;
}

sc::KeyCode runTitleAnimation() { return sc::runChannels(); }

bool restoreSavedChannels() {
    if (!scriptPlayer.savedChannels) return false;
    std::memcpy(&animation.channels[1], scriptPlayer.savedChannels, SAVED_TABLE_BYTES);
    for (int c = 1; c <= sc::MAX_CHANNELS; ++c) {
        uint8_t* b = animation.channels[c].background;
        if (b) b[0] = b[1] = 0;
    }
    return true;
}

void releaseScriptPictures() {
    ScriptPlayerState& s = scriptPlayer;
    freeChannelBuffers();
    sc::freeLarge(s.savedChannels, s.savedChannelsSize);
    s.savedChannelsSize = 0;
    releaseGroup(s.staticGroup);
    releaseGroup(s.animationGroup);
    sc::clearChannels();
    resetArticlePictures();
}

}  // namespace qrx::menu
