// The five command buttons under the menu and the article, and the entry
// pointer beside the menu. The menu screen and the article screen both show
// them; the menu's set draws them (menu_text.cpp, menu_pixels.cpp).
#pragma once
#include <cstdint>

#include "shell/screen/ops_table.h"

namespace qrx::ui {

// The seven button pictures, in the order of the picture library.
enum ButtonPicture : uint8_t { PIC_RUN, PIC_PRINT, PIC_COPY, PIC_QUIT, PIC_HELP, PIC_INSTALL, PIC_MENU };

struct CommandButton {
    ButtonPicture picture = PIC_RUN;
    bool dimmed = false;
};
extern CommandButton commandButtons[6];   // 1..5

// The pictures and dimming for an entry's flags (0: everything that can be
// dimmed is). Inside a drop menu or an article button 4 is Menu; with
// onFirstEntry (the main menu's pointer on entry 1) button 3 is Install.
void setButtonStates(uint8_t flags, bool onFirstEntry);

struct ButtonOps {
    // Buttons first..5 with their dimming.
    screen::Slot<void(int first)> drawButtons;
    // The main pointer, or the drop pointer inside a drop menu.
    screen::Slot<void()> drawPointer;
    // Puts back what was under the pointer and redraws that title.
    screen::Slot<void()> erasePointer;
};
// The set in use; null until a set is put in.
extern const ButtonOps* buttonOps;

}  // namespace qrx::ui
