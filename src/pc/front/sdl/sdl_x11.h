// What SDL does not say about the X display the window is on. Apart from
// the rest of the window: Xlib's headers take common names (None, Status).
#pragma once
#include <SDL.h>

namespace pc::sdl {

// Whether the window's X display has no window manager that takes
// full-screen requests (none at all, or one from before EWMH, such as
// twm): then a request changes nothing on the server, and the window makes
// itself full screen instead. Asked of Xlib, which SDL has loaded already.
bool noWindowManager(SDL_Window* w);

// Where the window's frame is (the outer corner of the window manager's
// window around it, or of the window itself when there is none), on the
// screen: where a window asked to open at (x, y) has its frame. False
// when this is no X display.
bool frameOrigin(SDL_Window* w, int& x, int& y);

// Whether the window's X display offers a graphics card to draw with: an
// extension for direct rendering (DRI3, DRI2, NVIDIA's GLX). Without one
// every GL renderer on it is the CPU's (Xvfb, most remote and virtual
// displays). Read from the server's list, so no GL driver is loaded to
// find out. -1 when this is no X display.
int offersDirectRendering(SDL_Window* w);

}  // namespace pc::sdl
