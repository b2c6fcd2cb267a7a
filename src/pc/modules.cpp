#include "pc/modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace pc {

void* openModuleBeside(const char* file) {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return nullptr;
    std::string path(exe, size_t(n));
    path = path.substr(0, path.rfind('/') + 1) + file;
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return nullptr;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) std::fprintf(stderr, "%s\n", dlerror());
    return module;
}

}  // namespace pc
