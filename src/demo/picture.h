// The demo's pages, drawn through the BIOS and the planar operations.
#pragma once
#include <cstdint>

namespace demo {

// What the demo shows of the last input.
struct InputShown {
    uint16_t key = 0;
    int16_t mouseX = 0, mouseY = 0;
    uint16_t buttons = 0;
};

// The text page: every character in the 16 colours, the colour table and
// the input line.
void drawTextPage(bool mono);
void drawTextInput(const InputShown& in, bool mono);
// The 640 x 350 picture; false when the adapter refused mode 10h.
bool drawPicture();
void drawPictureInput(const InputShown& in);

}  // namespace demo
