// The key lists of the menus and the about box.
#include "shell/ui/help.h"

#include "shell/ui/box.h"

namespace qrx::ui {

using ui::ANSWER_ANY;
using ui::STANDARD_STYLE;

screen::KeyCode showMenuHelp() {
    return ui::showMessage(STANDARD_STYLE,
                               {"\x12Menu Help:", " ", "Up/Down arrows: Move pointer", " ",
                                "ENTER: Selects", " ", "F1 / H: Help", " ", "ESC / Q: Exits", " ",
                                "  When the pointer is on DEPARTMENTS:", " ",
                                "I: Installs the issue to your hard drive", " ", "\x12"},
                               ANSWER_ANY);
}

screen::KeyCode showDropMenuHelp() {
    return ui::showMessage(STANDARD_STYLE,
                               {"\x12" "Drop Menu Help:", " ", "Up/Down arrows: Move pointer", " ",
                                "ENTER: Selects", " ", "F1 / H: Help", " ",
                                "ESC / M: Closes drop menu", " ", "\x12"},
                               ANSWER_ANY);
}

screen::KeyCode showAbout() {
    return ui::showMessage(STANDARD_STYLE,
                               {"\x12Pellavon", " ", "A Zentrova Publishing disk magazine.",
                                "\x12Version 1.27", " ", "   Art:", "          Oda Fenwright",
                                "          Kasimir Drell", "          Linnea Sorvatt", "Coding:",
                                "          Bruno Halcyre", "          Tamsin Oddvale", " ", "\x12"},
                               ANSWER_ANY);
}

}  // namespace qrx::ui
