// Animation channels: the small animations over an article's title page.
//
// The script player (menu/script_player.h) fills one channel per action of
// an article's graphics script; the title screen then runs channel 1 by
// calling its step operation until it returns false, then channel 2, and so
// on. Every step but a window step polls the input once: a key sets the
// skip flag, after which no step waits and each channel jumps to its final
// state, so one key finishes the whole animation at once.
//
// Steps are timed on the BIOS tick clock (18.2 a second): a step sets a
// deadline of its channel's delay and, when timed, waits for it at its end.
#pragma once
#include <cstdint>

#include "shell/screen/display.h"
#include "shell/screen/graphics.h"
#include "shell/screen/helpers.h"

namespace qrx::screen {

constexpr int MAX_CHANNELS = 60;   // channels 1..60
constexpr int MAX_IMAGES = 60;     // image table 1..60
constexpr int MAX_FRAMES = 16;
// A removal channel names the channel it removes as frame 0 = channel + 80h.
constexpr uint8_t REMOVE_CHANNEL_FLAG = 0x80;

struct Point16 {
    int16_t x = 0, y = 0;
    bool operator==(const Point16&) const = default;
};

// Performs one step of channel c; true asks to be called again.
using StepOperation = bool (*)(int channel);

struct AnimationChannel {
    StepOperation stepOperation = nullptr;
    int16_t repeatCount = 0;     // passes still to play
    Point16 origin;              // slide kinds: running pass counter; counter: first digit
    Point16 target;              // counter: x is the increment
    Point16 step;                // counter: from one digit to the next
    Point16 position;            // counter: x the current value, y the final one
    Point16 previous;            // where the last frame went, or the background was saved
    Rect16 window;               // clip of the channel; all 0 = none
    Rect16 windowDelta;          // added to the window after each slide step
    int16_t delay = 0;           // ticks per step
    int16_t frameIndex = 0;
    int16_t frameCount = 0;
    uint8_t frames[MAX_FRAMES] = {};   // image numbers (removal: channel + 80h)
    // Saved background as a PlanarImage; width word 0 = nothing saved yet.
    uint8_t* background = nullptr;
    uint32_t backgroundSize = 0;
    // The channel allocated the buffer (others may share it); only the
    // owner frees it.
    bool ownsBackground = false;
    char kind = 0;
};

struct AnimationState {
    AnimationChannel channels[MAX_CHANNELS + 1];   // 1..MAX_CHANNELS
    int16_t channelsInUse = 0;
    const uint8_t* images[MAX_IMAGES + 1] = {};   // 1..MAX_IMAGES, into a picture group
    // The picture group has room for the image as a masked one (a sprite);
    // others are drawn only as plain images (the counter's digits).
    bool imageIsMasked[MAX_IMAGES + 1] = {};
    bool skip = false;
    KeyCode lastKey = 0;        // latest poll; the key that set the skip flag
    uint32_t deadline = 0;
    uint32_t deadlineSetAt = 0;  // tick count when the deadline was set
    Rect16 normalClip{0, 0, 639, 349};
};
extern AnimationState animation;

// What the step operations draw with: the graphics layer in the shell, a
// recorder in the tests of the step arithmetic.
struct ChannelDrawing {
    void (*setClip)(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = nullptr;
    void (*getImage)(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer) = nullptr;
    void (*restoreImage)(int16_t x, int16_t y, const uint8_t* image) = nullptr;
    void (*putImage)(int16_t x, int16_t y, const uint8_t* image) = nullptr;   // copy
    void (*putMaskedImage)(int16_t x, int16_t y, const uint8_t* masked) = nullptr;
    void (*showBackPage)() = nullptr;
};
// The graphics layer's set, which channelDrawing starts with.
ChannelDrawing graphicsChannelDrawing();
extern ChannelDrawing channelDrawing;

// The step operation of a kind letter (upper case); nullptr for any other.
StepOperation stepOperationFor(char kind);

bool stepInPlace(int c);    // T
bool stepAlongLine(int c);  // L
bool stepSlide(int c);      // S
bool stepReveal(int c);     // B
bool stepCounter(int c);    // C
bool stepRemove(int c);     // R
bool stepWindow(int c);     // W
bool stepPause(int c);      // P

// The BIOS tick count.
uint32_t readTicks();
// deadline := now + ticks, but no later than the end of the day.
void setDeadline(uint16_t ticks);
// Waits until the tick count passes the deadline; a deadline at the end of
// the day also ends when the count wraps past midnight.
void waitDeadline();

// Start-up: clears the skip flag and the last key.
void resetAnimation();
// Empties the channel table and the image table (buffers are the script
// player's to free).
void clearChannels();

// Runs channels 1..channelsInUse to their ends (or, after a key, at once to
// their final states), with the shell's full-screen clip as the normal
// clip, then clears the skip flag. Returns the key that cut the animation
// short, 0 when it played to the end.
KeyCode runChannels();

// The width and height words of an image (masked or not); 0 for none.
inline uint16_t imageWidthOf(const uint8_t* image) { return image ? imageWidth(image) : 0; }
inline uint16_t imageHeightOf(const uint8_t* image) { return image ? imageHeight(image) : 0; }
// Image number n of the table; nullptr outside 1..MAX_IMAGES.
const uint8_t* tableImage(int n);

}  // namespace qrx::screen
