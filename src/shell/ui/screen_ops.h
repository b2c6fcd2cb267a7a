// The table of screen operations: the message boxes, the entry field and
// the composed screen, one set per shell (box_text.cpp, box_pixels.cpp).
// The box logic of box.h calls through it; the set's init puts a set in.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"
#include "shell/screen/helpers.h"
#include "shell/screen/ops_table.h"

namespace qrx::ui {

using screen::KeyCode;
using MessageLine = pc::PString<50>;

struct BoxStyle {
    uint8_t textColour = 0;
    uint8_t scheme = 1;
};

struct ScreenOps {
    // A box of lines with the answer set's buttons; the key that ended it.
    screen::Slot<KeyCode(BoxStyle style, const MessageLine* lines, int count, std::string_view answers)>
        showMessage;
    // Puts back what the last box still up covered.
    screen::Slot<void()> restoreUnder;
    // Puts the composed screen on the display.
    screen::Slot<void()> showScreen;
    // Points drawing at the set's off-screen page (done when the set is put in).
    screen::Slot<void()> startComposing;
    screen::Slot<KeyCode(std::string_view answers)> waitAnswer;
    // Width of a display line (cells or pixels); toggles the style state.
    screen::Slot<int16_t(std::string_view line)> measure;
    screen::Slot<KeyCode(int16_t x, int16_t y, uint8_t fieldColour, pc::String255& text, int16_t maxWidth)>
        lineEntry;
    screen::Slot<void(int line, std::string_view first, std::string_view second)> drawBoxButtons;
    screen::Slot<void(int from, int to)> clearBoxLines;
    screen::Slot<void(int from, int to)> highlightBoxLines;
    screen::Slot<void(int line, std::string_view text)> writeBoxLineCentred;
    screen::Slot<void(int16_t x, int16_t y, std::string_view text)> writeBoxText;
    // Width of the open box's text area, in the units lineEntry takes.
    screen::Slot<int16_t()> boxTextWidth;
    // Width of the article and contents text: 49 cells or 380 pixels.
    screen::Setting<int16_t> textWidth;
    // What the empty cells of an entry field are drawn with in a message.
    screen::Setting<char> fieldBlank;
};

// The set in use; null until a set is put in.
extern const ScreenOps* screenOps;

constexpr int16_t TEXT_SHELL_WIDTH = 49;
constexpr int16_t GRAPHICS_SHELL_WIDTH = 380;

// Puts a set in (again after a fallback to text) and starts the widgets
// afresh: the attribute set (mono values with monoAttributes), the style
// state, no box up, and the set composing off the screen.
void setScreenOps(const ScreenOps& set);

}  // namespace qrx::ui
