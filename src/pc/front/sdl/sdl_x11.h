// What SDL does not say about the X display the window is on. Apart from
// the rest of the window: Xlib's headers take common names (None, Status).
#pragma once
#include <SDL.h>

namespace pc::sdl {

// Whether a window manager runs on the window's X display: without one a
// full-screen request changes nothing on the server, and the window makes
// itself full screen instead. Asked of Xlib, which SDL has loaded already.
bool noWindowManager(SDL_Window* w);

}  // namespace pc::sdl
