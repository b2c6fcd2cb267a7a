// The layer's side of pellavon-codecs.so (pc/codecs.h): the module opened
// at the first call, its two functions taken from it.
#include "pc/codecs.h"

#include <dlfcn.h>

#include "pc/codecs/codecs_module.h"
#include "pc/dump.h"
#include "pc/modules.h"

namespace pc {

namespace {

struct Codecs {
    codecs::WritePng* writePng = nullptr;
    codecs::ZlibCompress* zlibCompress = nullptr;
};

const Codecs& module() {
    static const Codecs c = [] {
        Codecs found;
        if (void* m = openModuleBeside("pellavon-codecs.so")) {
            found.writePng = reinterpret_cast<codecs::WritePng*>(dlsym(m, "pellavonWritePng"));
            found.zlibCompress = reinterpret_cast<codecs::ZlibCompress*>(dlsym(m, "pellavonZlibCompress"));
        }
        return found;
    }();
    return c;
}

}  // namespace

bool dump::writePng(const std::string& path, const uint32_t* pixels, int width, int height) {
    const Codecs& c = module();
    return c.writePng && c.writePng(path.c_str(), pixels, width, height);
}

bool codecs::zlibCompress(const void* bytes, size_t size, int level, std::vector<uint8_t>& out) {
    out.clear();
    const Codecs& c = module();
    return c.zlibCompress && c.zlibCompress(bytes, size, level, &out);
}

}  // namespace pc
