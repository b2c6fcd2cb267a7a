// The shell's opening title screen and its standard pictures (the click
// zones of the masthead, the panel and the page arrows), one set per shell
// (title_text.cpp, title_pixels.cpp).
#pragma once
#include "shell/screen/ops_table.h"


namespace qrx::reader {

struct TitleOps {
    // The title until a key (any click counts as a key while it waits).
    screen::Slot<void()> showTitleScreen;
    // The shell's pictures and the zones that go with them.
    screen::Slot<void()> loadStandardPictures;
};
// The set in use; null until a set is put in.
extern const TitleOps* titleOps;

inline void showTitleScreen() { titleOps->showTitleScreen(); }
inline void loadStandardPictures() { titleOps->loadStandardPictures(); }

// The pauses of a title screen: once a key (or, while the title waits,
// any click) has come, no pause waits any more. Input only moves at ticks,
// so a pause is counted in ticks too (at least one).
struct TitlePause {
    bool keyPressed = false;
    void pause(unsigned ms);
};

// Text shell: column of letter i (1-based) of a title of the given length.
int titleLetterColumn(int i, int length);

}  // namespace qrx::reader
