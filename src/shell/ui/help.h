// The help boxes of the menus and the about box. Each is a message box in
// the standard style that any key closes; the key is returned.
#pragma once
#include "shell/screen/helpers.h"

namespace qrx::ui {

screen::KeyCode showMenuHelp();
screen::KeyCode showDropMenuHelp();
screen::KeyCode showAbout();

}  // namespace qrx::ui
