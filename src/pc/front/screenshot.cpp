#include "pc/front/screenshot.h"

#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pc::frame {

Picture monitorShape(const Picture& p, bool squarePixels) {
    if (squarePixels || p.width == 0) return p;
    Picture out;
    out.width = p.width;
    out.height = p.width * 3 / 4;
    out.border = p.border;
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        int sy = y * p.height / out.height;
        for (int x = 0; x < out.width; ++x) out.pixels[size_t(y) * out.width + x] = p.pixels[size_t(sy) * p.width + x];
    }
    return out;
}

bool writePng(const Picture& p, const std::string& path) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(p.width), png_uint_32(p.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(p.width) * 3);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            uint32_t v = p.pixels[size_t(y) * p.width + x];
            row[3 * x] = png_byte(v >> 16);
            row[3 * x + 1] = png_byte(v >> 8);
            row[3 * x + 2] = png_byte(v);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

std::string screenshotPath() {
    std::string dir;
    const char* home = getenv("HOME");
    struct stat st;
    if (const char* pics = getenv("XDG_PICTURES_DIR"); pics && *pics) dir = pics;
    else if (home && stat((std::string(home) + "/Pictures").c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        dir = std::string(home) + "/Pictures";
    else {
        const char* data = getenv("XDG_DATA_HOME");
        dir = data && *data ? std::string(data) : std::string(home ? home : "/tmp") + "/.local/share";
        mkdir(dir.c_str(), 0755);
        dir += "/pellavon";
        mkdir(dir.c_str(), 0755);
    }
    time_t t = time(nullptr);
    tm lt;
    localtime_r(&t, &lt);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &lt);
    std::string base = dir + "/pellavon-" + stamp;
    std::string path = base + ".png";
    for (int i = 2; stat(path.c_str(), &st) == 0 && i < 100; ++i) path = base + "-" + std::to_string(i) + ".png";
    return path;
}

}  // namespace pc::frame
