// What a page has not: no window of the desktop, no terminal, no PNG
// library, no zlib. The factories say so the way they do on a machine without one,
// and the settings go on to the next front-end.
#include "pc/codecs.h"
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
// Compressing declines: a PDF printout's streams go into the file as they
// are (a valid PDF, only larger).
bool codecs::zlibCompress(const void*, size_t, int, std::vector<uint8_t>& out) {
    out.clear();
    return false;
}

}  // namespace pc
