// The text shell's set: 80 x 25 cells composed in the off-screen buffer.
#include "shell/core/shell_sets.h"

#include "shell/menu/menu_text.h"
#include "shell/reader/pager_text.h"
#include "shell/reader/title_text.h"
#include "shell/ui/box_text.h"

namespace qrx::core {

void useTextSet() {
    ui::setScreenOps(ui::SCREEN_TEXT);
    reader::titleOps = &reader::TITLE_TEXT;
    reader::pagerOps = &reader::PAGER_TEXT;
    menu::menuOps = &menu::MENU_TEXT;
    ui::buttonOps = &menu::BUTTONS_TEXT;
}

}  // namespace qrx::core
