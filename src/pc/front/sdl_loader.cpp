// The window lives in a module of its own, pellavon-window.so beside the
// program: only a process that really opens a window loads SDL and the
// libraries it brings. Without the module (SDL not installed when this
// was built) there is no window, and the caller falls back or says so.
#include <dlfcn.h>

#include "pc/front.h"
#include "pc/modules.h"

namespace pc {

namespace {

using OpenWindow = Front* (*)(const char* title);

OpenWindow windowModule() {
    static bool tried = false;
    static OpenWindow open = nullptr;
    if (tried) return open;
    tried = true;
    // Kept loaded to the end: the window's code runs until the process exits.
    void* module = openModuleBeside("pellavon-window.so");
    if (module) open = reinterpret_cast<OpenWindow>(dlsym(module, "pellavonOpenWindow"));
    return open;
}

}  // namespace

std::unique_ptr<Front> createSdlFront(const char* title) {
    OpenWindow open = windowModule();
    return std::unique_ptr<Front>(open ? open(title) : nullptr);
}

}  // namespace pc
