// Built instead of front/sdl when SDL2 is not installed.
#include "pc/front.h"

namespace pc {
std::unique_ptr<Front> createSdlFront(const char*) { return nullptr; }
}  // namespace pc
