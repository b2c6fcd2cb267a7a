// The two sets of screens. A set is one file per screen and shell
// (box_text.cpp / box_pixels.cpp, title_text.cpp / title_pixels.cpp,
// pager_text.cpp / pager_pixels.cpp, menu_text.cpp / menu_pixels.cpp, on
// the cell primitives of text_screen.cpp or the pixel primitives); its init
// puts its tables in: the screen operations, the title operations, the
// pager operations, the menu operations and the buttons and pointer.
#pragma once

namespace qrx::core {

void useTextSet();
void usePixelsSet();
// The set for the display as detected: pixels for the graphics shell once
// its screens are built, cells otherwise.
void useSetForDisplay();
// The display's fallback hook: mode 10h was refused, the text set goes in
// and the script player goes out with the pixels.
void fallBackToText();

}  // namespace qrx::core
