#include "pc/front/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <initializer_list>

namespace pc::sdl {

bool noWindowManager(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return false;
    using InternAtom = unsigned long (*)(Display*, const char*, int);
    using GetProperty = int (*)(Display*, unsigned long, unsigned long, long, long, int, unsigned long,
                                unsigned long*, int*, unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    using Root = unsigned long (*)(Display*);
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto get = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    auto root = reinterpret_cast<Root>(dlsym(x11, "XDefaultRootWindow"));
    bool none = false;
    if (intern && get && release && root) {
        Display* d = info.info.x11.display;
        unsigned long check = intern(d, "_NET_SUPPORTING_WM_CHECK", 1);
        unsigned long type = 0, items = 0, left = 0;
        int format = 0;
        unsigned char* data = nullptr;
        none = check == 0 || get(d, root(d), check, 0, 1, 0, 0 /* AnyPropertyType */, &type, &format, &items,
                                 &left, &data) != 0 || items == 0;
        if (data) release(data);
    }
    dlclose(x11);
    return none;
}

bool frameOrigin(SDL_Window* w, int& x, int& y) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return false;
    using QueryTree = int (*)(Display*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
    using GetGeometry = int (*)(Display*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                                unsigned*);
    using Free = int (*)(void*);
    auto tree = reinterpret_cast<QueryTree>(dlsym(x11, "XQueryTree"));
    auto geometry = reinterpret_cast<GetGeometry>(dlsym(x11, "XGetGeometry"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool found = false;
    if (tree && geometry && release) {
        Display* d = info.info.x11.display;
        unsigned long win = info.info.x11.window, root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        // Up to the window just below the root: the frame, if any.
        for (int depth = 0; depth < 16; ++depth) {
            if (!tree(d, win, &root, &parent, &children, &n)) break;
            if (children) release(children);
            children = nullptr;
            if (parent == root || parent == 0) {
                unsigned long r;
                unsigned gw, gh, border, bits;
                found = geometry(d, win, &r, &x, &y, &gw, &gh, &border, &bits) != 0;
                break;
            }
            win = parent;
        }
    }
    dlclose(x11);
    return found;
}

int offersDirectRendering(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return -1;
    using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
    auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
    int found = -1;
    if (query) {
        found = 0;
        int op, event, error;
        for (const char* ext : {"DRI3", "DRI2", "NV-GLX"})
            if (query(info.info.x11.display, ext, &op, &event, &error)) found = 1;
    }
    dlclose(x11);
    return found;
}

}  // namespace pc::sdl
