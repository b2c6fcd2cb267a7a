#include "pc/dump.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "pc/cp437.h"
#include "pc/video.h"

namespace pc::dump {

namespace {

constexpr unsigned DUMP_ROWS = 25;

struct Page {
    const uint8_t* cells = nullptr;
    unsigned columns = 80;
};

bool textPage(const Machine& m, Page& p) {
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode, info) || !info.text) return false;
    p.columns = info.columns;
    const uint8_t* mem = info.mono ? m.monoText : m.colorText;
    size_t size = info.mono ? sizeof m.monoText : sizeof m.colorText;
    size_t start = size_t(m.bda[BDA_ACTIVE_PAGE]) * size_t(m.bda[BDA_PAGE_SIZE] | m.bda[BDA_PAGE_SIZE + 1] << 8);
    if (start + size_t(p.columns) * DUMP_ROWS * 2 > size) start = 0;
    p.cells = mem + start;
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string screenText(const Machine& m) {
    Page p;
    if (!textPage(m, p)) return {};
    std::string out;
    char buf[4];
    for (unsigned r = 0; r < DUMP_ROWS; ++r) {
        for (unsigned c = 0; c < p.columns; ++c)
            out.append(buf, cp437ToUtf8(p.cells[(r * p.columns + c) * 2], buf));
        out += '\n';
    }
    return out;
}

std::string screenAttributes(const Machine& m) {
    Page p;
    if (!textPage(m, p)) return {};
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned r = 0; r < DUMP_ROWS; ++r) {
        for (unsigned c = 0; c < p.columns; ++c) {
            uint8_t a = p.cells[(r * p.columns + c) * 2 + 1];
            out += HEX[a >> 4];
            out += HEX[a & 15];
        }
        out += '\n';
    }
    return out;
}

bool writePng(const std::string& path, const uint32_t* pixels, int width, int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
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

bool writeScreen(const Machine& m, const std::string& dir, const std::string& name) {
    std::string base = dir + "/" + name;
    int w = 0, h = 0;
    if (video::graphicsSize(m.video.mode, w, h)) {
        std::vector<uint32_t> px(size_t(w) * size_t(h));
        if (!video::renderGraphics(m, px.data())) return false;
        return writePng(base + ".png", px.data(), w, h);
    }
    return writeFile(base + ".txt", screenText(m)) && writeFile(base + ".attr", screenAttributes(m));
}

void appendSpeakerLog(const std::string& dir, unsigned hz, unsigned ms) {
    FILE* f = std::fopen((dir + "/speaker.log").c_str(), "ab");
    if (!f) return;
    std::fprintf(f, "%u %u\n", hz, ms);
    std::fclose(f);
}

}  // namespace pc::dump
