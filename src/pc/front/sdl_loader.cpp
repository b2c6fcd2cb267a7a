// The window lives in a module of its own, pellavon-window.so beside the
// program: only a process that really opens a window loads SDL and the
// libraries it brings. Without the module (SDL not installed when this
// was built) there is no window, and the caller falls back or says so.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pc/front.h"

namespace pc {

namespace {

using OpenWindow = Front* (*)(const char* title);

OpenWindow windowModule() {
    static bool tried = false;
    static OpenWindow open = nullptr;
    if (tried) return open;
    tried = true;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return nullptr;
    std::string path(exe, size_t(n));
    path = path.substr(0, path.rfind('/') + 1) + "pellavon-window.so";
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return nullptr;
    // Kept loaded to the end: the window's code runs until the process exits.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return nullptr;
    }
    open = reinterpret_cast<OpenWindow>(dlsym(module, "pellavonOpenWindow"));
    return open;
}

}  // namespace

std::unique_ptr<Front> createSdlFront(const char* title) {
    OpenWindow open = windowModule();
    return std::unique_ptr<Front>(open ? open(title) : nullptr);
}

}  // namespace pc
