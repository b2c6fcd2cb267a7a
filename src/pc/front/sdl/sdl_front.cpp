// The SDL2 window.
#include "pc/front.h"

namespace pc {
std::unique_ptr<Front> createSdlFront(const char*) { return nullptr; }
}  // namespace pc
