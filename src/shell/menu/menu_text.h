// The text shell's menu screen: the set's menu operations and its command
// buttons and pointer. Only the text set's init includes this.
#pragma once
#include "shell/menu/menu_screen.h"
#include "shell/ui/buttons.h"

namespace qrx::menu {

extern const MenuOps MENU_TEXT;
extern const ui::ButtonOps BUTTONS_TEXT;

}  // namespace qrx::menu
