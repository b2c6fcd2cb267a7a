// The graphics shell's article screen: the set's pager operations, and the
// article's title pictures as the script player left them. The player sits
// above the reader, so the pixels set's init hands it in as a table.
// Only the pixels set's init includes this, and the issue builder for the
// title's measure.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"

#include "shell/reader/pager.h"

namespace qrx::reader {

extern const PagerOps PAGER_PIXELS;

struct ScriptPicture {
    int16_t x = 0, y = 0;
    const uint8_t* picture = nullptr;   // a PlanarImage; nullptr for none
};

// What the graphics script of the loaded article gave its title screen.
// Every slot may be null: the article then has no pictures of its own.
struct TitleScript {
    bool (*gavePictures)() = nullptr;
    int (*stillCount)() = nullptr;
    // Still picture k (1..stillCount); 0 is the logo, whose picture nullptr
    // means the standard one.
    ScriptPicture (*still)(int k) = nullptr;
    bool (*logoDelayed)() = nullptr;
    // The 17 palette bytes of the pictures.
    const uint8_t* (*palette)() = nullptr;
    // Runs the animation channels; the key that cut them short, or 0.
    KeyCode (*runAnimation)() = nullptr;
    // Frees the article's pictures and animation buffers.
    void (*releasePictures)() = nullptr;
    // The channel table back as read, to play again on reopening.
    void (*restoreChannels)() = nullptr;
};
extern TitleScript titleScript;

// The article title with the font's blank spacers between its characters,
// padding it toward 300 pixels in the current (title) font.
pc::String255 spacedTitle(std::string_view title);

// How wide the page banner draws a title: its spaced characters in the
// title font, each with the two pixels of its shadow. Makes the title font
// current.
int titleWidth(std::string_view title);
// A title is centred between x 115 and x 415, the banner's right end.
constexpr int16_t TITLE_LEFT = 115, TITLE_ROOM = 300, BANNER_RIGHT = 415;
// Where the banner starts a title of that width (one wider than the room
// starts left of x 115).
constexpr int titleLeft(int width) { return TITLE_LEFT + (TITLE_ROOM - width) / 2; }
// The rightmost column the banner's title lights, its shadow included: a
// letter's width holds its blank edge, so a title may be wider than the
// banner's half and still end on it. Makes the title font current.
int titleInkRight(std::string_view title);
// Titles wider than this start at x 105 or further left, under the logo,
// and those wider than the uncut width lose their last letters at the
// window's edge.
constexpr int TITLE_CLEAR_WIDTH = 320, TITLE_UNCUT_WIDTH = 336;

}  // namespace qrx::reader
