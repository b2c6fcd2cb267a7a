// The text shell's opening title screen and its click zones.
#pragma once

namespace qrx::reader {

// The magazine's title and the publisher's possessive name on the title screen.
constexpr const char MAGAZINE_TITLE[] = "Pellavon";
constexpr const char PUBLISHER_POSSESSIVE[] = "Zentrova's";

// Letter-by-letter title, then the blinking "Press any key." until a key
// (any click counts as a key while it waits).
void showTitleScreenText();
// The text shell has no pictures: sets the masthead, ESC and page-arrow
// zones in cells.
void loadStandardPicturesText();
// Column of letter i (1-based) of a title of the given length.
int titleLetterColumn(int i, int length);

}  // namespace qrx::reader
