#include "shell/screen/animation.h"

#include "pc/clock.h"
#include "pc/pc.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"

namespace qrx::screen {

ChannelDrawing graphicsChannelDrawing() {
    ChannelDrawing d;
    d.setClip = setClip;
    d.getImage = getImage;
    d.restoreImage = restoreImage;
    d.putImage = [](int16_t x, int16_t y, const uint8_t* image) { screen::putImage(x, y, image, WRITE_COPY); };
    d.putMaskedImage = putMaskedImage;
    d.showBackPage = [] { screen::showBackPage(); };
    return d;
}

AnimationState animation;
ChannelDrawing channelDrawing = graphicsChannelDrawing();

namespace {

// Coordinates are 16-bit: their sums wrap as 16-bit sums do.
int16_t add16(int16_t a, int16_t b) { return int16_t(a + b); }
int16_t sub16(int16_t a, int16_t b) { return int16_t(a - b); }
Point16 plus(Point16 a, Point16 b) { return {add16(a.x, b.x), add16(a.y, b.y)}; }
Point16 minus(Point16 a, Point16 b) { return {sub16(a.x, b.x), sub16(a.y, b.y)}; }

bool hasWindow(const Rect16& w) { return w.x1 || w.y1 || w.x2 || w.y2; }
void clipTo(const Rect16& r) { channelDrawing.setClip(r.x1, r.y1, r.x2, r.y2); }
void clipNormal() { clipTo(animation.normalClip); }

uint16_t savedWidth(const uint8_t* buffer) { return imageWidthOf(buffer); }
void markEmpty(uint8_t* buffer) {
    if (buffer) buffer[0] = buffer[1] = 0;
}

const uint8_t* frameImage(const AnimationChannel& ch, int index) {
    if (index < 0 || index >= ch.frameCount || index >= MAX_FRAMES) return nullptr;
    return tableImage(ch.frames[index]);
}

// The area the image will cover at p goes into the channel's buffer. A
// buffer too small for it (one shared with a channel of smaller frames)
// is left alone rather than overrun.
void saveUnder(AnimationChannel& ch, Point16 p, const uint8_t* image) {
    uint16_t w = imageWidthOf(image), h = imageHeightOf(image);
    if (!ch.background || w == 0 || h == 0) return;
    if (planarImageBytes(w, h) > ch.backgroundSize) return;
    channelDrawing.getImage(p.x, p.y, int16_t(p.x + w - 1), int16_t(p.y + h - 1), ch.background);
}

void restoreAt(AnimationChannel& ch, Point16 p) {
    if (ch.background && savedWidth(ch.background) != 0)
        channelDrawing.restoreImage(p.x, p.y, ch.background);
}

// Only an image with room for its mask plane is drawn as a sprite.
void drawFrame(const AnimationChannel& ch, int index, Point16 p) {
    if (index < 0 || index >= ch.frameCount || index >= MAX_FRAMES) return;
    int n = ch.frames[index];
    const uint8_t* image = tableImage(n);
    if (image && animation.imageIsMasked[n]) channelDrawing.putMaskedImage(p.x, p.y, image);
}

// The start every step but the window's shares: one poll while no key has
// come, then the deadline. False (not timed) once a key has come.
bool beginStep(const AnimationChannel& ch) {
    bool timed = true;
    if (!animation.skip) {
        animation.lastKey = pollInput();
        if (animation.lastKey != 0) {
            animation.skip = true;
            timed = false;
        }
    } else {
        timed = false;
    }
    setDeadline(uint16_t(ch.delay));
    return timed;
}

// One pass of the channel is over: false when it was the last.
bool passEnded(AnimationChannel& ch) {
    ch.repeatCount = sub16(ch.repeatCount, 1);
    return ch.repeatCount != 0;
}

// Steps still to come of a slide or reveal, this one included.
int stepsLeft(const AnimationChannel& ch) {
    int k = 1;
    if (ch.step.x != 0) k = (ch.target.x - ch.origin.x) / ch.step.x;
    else if (ch.step.y != 0) k = (ch.target.y - ch.origin.y) / ch.step.y;
    return k > 1 ? k : 1;
}

// After a key the channel draws its last step at once: the window as it
// will have grown by then, a slide's sprite at its given target, a
// reveal's where it stays. (Putting the window's corner on the target
// instead would leave it empty for slides to the right or downwards.)
void skipToLastStep(AnimationChannel& ch, bool slide) {
    int16_t k = int16_t(stepsLeft(ch) - 1);
    ch.window.x1 = add16(ch.window.x1, int16_t(ch.windowDelta.x1 * k));
    ch.window.y1 = add16(ch.window.y1, int16_t(ch.windowDelta.y1 * k));
    ch.window.x2 = add16(ch.window.x2, int16_t(ch.windowDelta.x2 * k));
    ch.window.y2 = add16(ch.window.y2, int16_t(ch.windowDelta.y2 * k));
    Point16 ahead{int16_t(ch.step.x * k), int16_t(ch.step.y * k)};
    if (slide) ch.position = plus(ch.position, ahead);
    ch.origin = plus(ch.origin, ahead);
}

bool stepSlideOrReveal(int c, bool slide) {
    AnimationChannel& ch = animation.channels[c];
    bool timed = beginStep(ch);
    if (!timed) skipToLastStep(ch, slide);
    clipTo(ch.window);
    if (ch.background) {
        if (savedWidth(ch.background) != 0) restoreAt(ch, ch.previous);
        else saveUnder(ch, ch.previous, frameImage(ch, ch.frameIndex));
    }
    drawFrame(ch, ch.frameIndex, ch.position);
    clipNormal();
    channelDrawing.showBackPage();

    ++ch.frameIndex;
    ch.window.x1 = add16(ch.window.x1, ch.windowDelta.x1);
    ch.window.y1 = add16(ch.window.y1, ch.windowDelta.y1);
    ch.window.x2 = add16(ch.window.x2, ch.windowDelta.x2);
    ch.window.y2 = add16(ch.window.y2, ch.windowDelta.y2);
    if (slide) ch.position = plus(ch.position, ch.step);
    ch.origin = plus(ch.origin, ch.step);
    if (ch.frameIndex >= ch.frameCount) ch.frameIndex = 0;

    if (timed) waitDeadline();
    if (ch.origin == ch.target) {
        ch.position = ch.origin;
        ch.step = {};
        ch.windowDelta = {};
        if (!passEnded(ch)) return false;
    }
    return timed;
}

}  // namespace

const uint8_t* tableImage(int n) {
    return (n >= 1 && n <= MAX_IMAGES) ? animation.images[n] : nullptr;
}

StepOperation stepOperationFor(char kind) {
    switch (kind) {
        case 'T': return stepInPlace;
        case 'L': return stepAlongLine;
        case 'S': return stepSlide;
        case 'B': return stepReveal;
        case 'C': return stepCounter;
        case 'R': return stepRemove;
        case 'W': return stepWindow;
        case 'P': return stepPause;
        default: return nullptr;
    }
}

bool stepInPlace(int c) {
    AnimationChannel& ch = animation.channels[c];
    bool timed = beginStep(ch);
    int shown = timed ? ch.frameIndex : ch.frameCount - 1;
    if (ch.background) {
        if (savedWidth(ch.background) != 0) restoreAt(ch, ch.position);
        else saveUnder(ch, ch.position, frameImage(ch, shown));
    }
    drawFrame(ch, shown, ch.position);
    channelDrawing.showBackPage();
    ch.previous = ch.position;
    ++ch.frameIndex;
    if (timed) waitDeadline();
    if (ch.frameIndex >= ch.frameCount) {
        ch.frameIndex = 0;
        if (!passEnded(ch)) return false;
    }
    return timed;
}

bool stepAlongLine(int c) {
    AnimationChannel& ch = animation.channels[c];
    bool timed = beginStep(ch);
    bool windowed = hasWindow(ch.window);
    if (windowed) clipTo(ch.window);
    if (!timed) ch.position = minus(ch.target, ch.step);
    if (ch.background) {
        restoreAt(ch, ch.previous);
        saveUnder(ch, ch.position, frameImage(ch, ch.frameIndex));
    }
    drawFrame(ch, ch.frameIndex, ch.position);
    channelDrawing.showBackPage();
    ++ch.frameIndex;
    ch.previous = ch.position;
    ch.position = plus(ch.position, ch.step);
    if (ch.frameIndex >= ch.frameCount) ch.frameIndex = 0;
    if (timed) waitDeadline();
    bool more = timed;
    if (ch.position == ch.target) {
        ch.position = ch.origin;
        if (!passEnded(ch)) more = false;
    }
    if (windowed) clipNormal();
    return more;
}

bool stepSlide(int c) { return stepSlideOrReveal(c, true); }
bool stepReveal(int c) { return stepSlideOrReveal(c, false); }

bool stepCounter(int c) {
    AnimationChannel& ch = animation.channels[c];
    bool timed = beginStep(ch);
    if (!timed) ch.position.x = ch.position.y;
    Point16 kept = ch.origin;
    uint16_t n = uint16_t(ch.position.x);
    do {
        const uint8_t* digit = tableImage(ch.frames[n % 10]);
        if (digit) channelDrawing.putImage(ch.origin.x, ch.origin.y, digit);
        n = uint16_t(n / 10);
        ch.origin = plus(ch.origin, ch.step);
    } while (n != 0);
    ch.origin = kept;
    channelDrawing.showBackPage();
    ch.position.x = add16(ch.position.x, ch.target.x);
    if (timed) waitDeadline();
    if (ch.position.x >= int32_t(ch.position.y) + ch.target.x) {
        if (!passEnded(ch)) return false;
    }
    return timed;
}

bool stepRemove(int c) {
    AnimationChannel& ch = animation.channels[c];
    bool timed = beginStep(ch);
    bool windowed = hasWindow(ch.window);
    if (windowed) clipTo(ch.window);
    int j = ch.frames[0] & ~REMOVE_CHANNEL_FLAG;
    // Without a source the script left the channel no buffer; a number
    // outside the table names nothing.
    if (j >= 1 && j <= MAX_CHANNELS) {
        ch.position = animation.channels[j].previous;
        if (ch.background && savedWidth(ch.background) != 0) {
            channelDrawing.restoreImage(ch.position.x, ch.position.y, ch.background);
            markEmpty(animation.channels[j].background);
        }
    }
    if (ch.repeatCount == 0) channelDrawing.showBackPage();
    if (timed) waitDeadline();
    if (windowed) clipNormal();
    return false;
}

bool stepWindow(int c) {
    if (!animation.skip) clipTo(animation.channels[c].window);
    return false;
}

bool stepPause(int c) {
    if (beginStep(animation.channels[c])) waitDeadline();
    return false;
}

uint32_t readTicks() { return pc::biosTicks(); }

void setDeadline(uint16_t ticks) {
    uint32_t now = readTicks();
    uint32_t d = now + ticks;
    animation.deadline = d > pc::TICKS_PER_DAY ? pc::TICKS_PER_DAY : d;
    animation.deadlineSetAt = now;
}

void waitDeadline() {
    for (;;) {
        uint32_t t = readTicks();
        if (t > animation.deadline) return;
        if (animation.deadline == pc::TICKS_PER_DAY && t < animation.deadlineSetAt) return;
        pc::pollWait();
    }
}

void resetAnimation() {
    animation.skip = false;
    animation.lastKey = 0;
}

void clearChannels() {
    for (AnimationChannel& ch : animation.channels) ch = AnimationChannel{};
    for (const uint8_t*& p : animation.images) p = nullptr;
    for (bool& m : animation.imageIsMasked) m = false;
    animation.channelsInUse = 0;
}

KeyCode runChannels() {
    animation.normalClip = display.fullScreenRect;
    int count = animation.channelsInUse;
    if (count > MAX_CHANNELS) count = MAX_CHANNELS;
    for (int c = 1; c <= count; ++c) {
        StepOperation op = animation.channels[c].stepOperation;
        if (!op) continue;
        while (op(c)) {}
    }
    clipNormal();
    KeyCode key = animation.skip ? animation.lastKey : 0;
    animation.skip = false;
    return key;
}

}  // namespace qrx::screen
