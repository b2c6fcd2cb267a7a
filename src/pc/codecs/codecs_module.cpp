// pellavon-codecs.so: the layer's one user each of libpng (screen dumps and
// screenshots) and zlib (PDF printouts, the terminal's pictures).
#include "pc/codecs/codecs_module.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <type_traits>

namespace {

bool writePng(const char* path, const uint32_t* pixels, int width, int height) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    std::vector<uint8_t> row(size_t(width) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            row[size_t(x) * 3] = uint8_t(src[x] >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool zlibCompress(const void* bytes, size_t size, int level, std::vector<uint8_t>* out) {
    uLongf n = compressBound(uLong(size));
    out->resize(n);
    if (compress2(out->data(), &n, static_cast<const Bytef*>(bytes), uLong(size), level) != Z_OK) {
        out->clear();
        return false;
    }
    out->resize(n);
    return true;
}

}  // namespace

// The names the layer looks up, of the types codecs_module.h gives.
extern "C" __attribute__((visibility("default"))) bool pellavonWritePng(const char* path, const uint32_t* pixels,
                                                                        int width, int height) {
    return writePng(path, pixels, width, height);
}
extern "C" __attribute__((visibility("default"))) bool pellavonZlibCompress(const void* bytes, size_t size, int level,
                                                                            std::vector<uint8_t>* out) {
    return zlibCompress(bytes, size, level, out);
}
static_assert(std::is_same_v<decltype(pellavonWritePng), pc::codecs::WritePng>);
static_assert(std::is_same_v<decltype(pellavonZlibCompress), pc::codecs::ZlibCompress>);
