// The page's side of the browser front-end, as the C++ side sees it: the
// functions web/front.js gives (through EM_JS in web_page.cpp).
#pragma once
#include <cstdint>

namespace pc::web {

// One input of the page, translated into plain numbers by front.js.
struct PageEvent {
    enum Type : int32_t { None = 0, KeyDown, KeyUp, PointerMove, PointerButton, FocusLost, Button };
    int32_t type = None;
    int32_t code = 0;       // keys: the HID usage of KeyboardEvent.code; Button: the hotkey's F-key usage
    int32_t mods = 0;       // SHIFT_* bits as they stand after the event
    int32_t repeat = 0;
    int32_t altGraph = 0;   // the layout's AltGr is down
    int32_t lower = 0;      // the layout's lower-case character of the key (KeyboardEvent.key), 0 if none
    int32_t x = 0, y = 0;   // pointer: in the picture's own pixels
    int32_t buttons = 0;    // bit 0 left, bit 1 right
    char text[8] = {};      // the character the key types (UTF-8), "" if none
};

// True when the module runs in a page with our canvas (not under node).
bool pageThere();
// Milliseconds of a monotonic clock.
double now();
// The next input, false when none is waiting.
bool nextEvent(PageEvent& e);
// Gives the thread back to the page until an input comes or ms have passed.
void wait(int ms);
// Shows rgba (width x height, bytes R G B A) on the canvas; border is the
// overscan colour 0xFFRRGGBB around it. renderMs: what drawing the frame
// took so far (the page adds its own part and keeps the figures for the
// benchmark).
void show(const uint32_t* rgba, int width, int height, uint32_t border, double renderMs);
// The speaker: a square wave at hz, 0 for silence; muted keeps it silent.
void tone(unsigned hz);
void mute(bool muted);

}  // namespace pc::web
