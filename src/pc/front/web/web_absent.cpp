// What a page has not: no window of the desktop, no terminal, no PNG
// library. The factories say so the way they do on a machine without one,
// and the settings go on to the next front-end.
#include "pc/dump.h"
#include "pc/front.h"
#include "pc/front/term/term_front.h"

namespace pc {

std::unique_ptr<Front> createSdlFront(const char*) { return nullptr; }
std::unique_ptr<Front> createTermFront() { return nullptr; }
std::unique_ptr<Front> createKeyboardFront() { return nullptr; }
std::unique_ptr<Front> createTermFrontOnInputTerminal() { return nullptr; }

namespace term {
bool terminalHasColour() { return false; }
}  // namespace term

// Screen dumps of graphics modes need PNG files; the page shows its
// picture on the canvas instead.
bool dump::writePng(const std::string&, const uint32_t*, int, int) { return false; }

}  // namespace pc
