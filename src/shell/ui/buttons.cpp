#include "shell/ui/buttons.h"

#include "shell/issue/entry_table.h"
#include "shell/screen/input.h"

namespace qrx::ui {

CommandButton commandButtons[6];
const ButtonOps* buttonOps = nullptr;

void setButtonStates(uint8_t flags, bool onFirstEntry) {
    static constexpr ButtonPicture NORMAL[6] = {PIC_RUN, PIC_RUN, PIC_PRINT, PIC_COPY, PIC_QUIT, PIC_HELP};
    for (int i = 1; i <= 5; ++i) commandButtons[i] = CommandButton{NORMAL[i], false};
    const screen::ClickModes& modes = screen::clickModes;
    bool inside = modes.dropMenuClickMode || modes.pagerClickMode;
    if (inside) commandButtons[4].picture = PIC_MENU;
    commandButtons[1].dimmed = !(flags & issue::FLAG_RUNNABLE);
    commandButtons[2].dimmed = !(flags & issue::FLAG_PRINTABLE);
    commandButtons[3].dimmed = !(flags & issue::FLAG_COPYABLE);
    if (onFirstEntry && !inside) {
        commandButtons[3].picture = PIC_INSTALL;
        commandButtons[3].dimmed = false;
    }
}

}  // namespace qrx::ui
