// gameart: turns the game's PNG sources into its image data.
//
//   gameart MANIFEST ASSET_DIR OUT_DIR
//
// Each line of the manifest names a group, the display configuration and
// palette, the binding size and a PNG under ASSET_DIR:
//   EGA_LETTERS  egaplay  21 17  ega/play/letter_a.png
// Every pixel must be one of the palette's colours as the screen shows them.
// Writes OUT_DIR/sprite_data.h and sprite_data.cpp: per group an array of
// images in the game's format (width, height, then the rows in the mode's
// layout) and its count.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/palettes.h"
#include "pc/video.h"

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;  // 0xRRGGBB
};

bool readPng(const std::string& path, Image& img, std::string& err) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        err = "cannot open";
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        err = "not a readable PNG";
        return false;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    img.w = int(png_get_image_width(png, info));
    img.h = int(png_get_image_height(png, info));
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    img.rgb.resize(size_t(img.w) * size_t(img.h));
    for (int y = 0; y < img.h; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < img.w; ++x)
            img.rgb[size_t(y) * img.w + x] = uint32_t(row[x * 3] << 16 | row[x * 3 + 1] << 8 | row[x * 3 + 2]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return true;
}

struct Palette {
    bool ega = false;
    std::vector<uint32_t> colours;
};

bool paletteOf(const std::string& name, Palette& p) {
    const uint8_t* regs = nullptr;
    int n = 0;
    if (name == "egaplay") regs = glyfall::EGA_PLAY_PALETTE, n = 16, p.ega = true;
    else if (name == "egatitle") regs = glyfall::EGA_TITLE_PALETTE, n = 16, p.ega = true;
    else if (name == "cgaplay") regs = glyfall::CGA_PLAY_REGISTERS, n = 4, p.ega = false;
    else if (name == "cgatitle") regs = glyfall::CGA_TITLE_REGISTERS, n = 4, p.ega = false;
    else return false;
    // The colours as the mode shows the register codes.
    for (int i = 0; i < n; ++i) p.colours.push_back(pc::video::colourOfCode(p.ega ? 0x10 : 0x04, regs[i]));
    return true;
}

// The image in the game's format.
bool encode(const Image& img, const Palette& pal, std::vector<uint8_t>& out, std::string& err) {
    out = {uint8_t(img.w & 0xFF), uint8_t(img.w >> 8), uint8_t(img.h & 0xFF), uint8_t(img.h >> 8)};
    const int rb = pal.ega ? (img.w + 7) / 8 : (img.w + 3) / 4;
    for (int y = 0; y < img.h; ++y) {
        std::vector<int> idx(size_t(img.w));
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = img.rgb[size_t(y) * img.w + x];
            int found = -1;
            for (size_t i = 0; i < pal.colours.size(); ++i)
                if (pal.colours[i] == c) {
                    found = int(i);
                    break;
                }
            if (found < 0) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "pixel (%d,%d) #%06X is not a colour of the palette", x, y, c);
                err = buf;
                return false;
            }
            idx[size_t(x)] = found;
        }
        if (pal.ega) {
            for (int p = 0; p < 4; ++p)
                for (int b = 0; b < rb; ++b) {
                    uint8_t v = 0;
                    for (int i = 0; i < 8 && b * 8 + i < img.w; ++i)
                        if (idx[size_t(b * 8 + i)] & (1 << p)) v |= uint8_t(0x80 >> i);
                    out.push_back(v);
                }
        } else {
            for (int b = 0; b < rb; ++b) {
                uint8_t v = 0;
                for (int i = 0; i < 4 && b * 4 + i < img.w; ++i) v |= uint8_t(idx[size_t(b * 4 + i)] << (6 - 2 * i));
                out.push_back(v);
            }
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gameart MANIFEST ASSET_DIR OUT_DIR\n");
        return 2;
    }
    std::ifstream manifest(argv[1]);
    if (!manifest) {
        std::fprintf(stderr, "gameart: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string assets = argv[2], outDir = argv[3];
    std::vector<std::string> groupOrder;
    std::map<std::string, std::vector<int>> groups;
    std::ostringstream data;
    std::string line;
    int lineNo = 0, images = 0, errors = 0;
    while (std::getline(manifest, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string group, palName, file;
        int w = 0, h = 0;
        if (!(in >> group >> palName >> w >> h >> file)) {
            std::fprintf(stderr, "%s:%d: expected GROUP PALETTE WIDTH HEIGHT FILE\n", argv[1], lineNo);
            ++errors;
            continue;
        }
        Palette pal;
        Image img;
        std::string err;
        std::vector<uint8_t> bytes;
        if (!paletteOf(palName, pal)) err = "unknown palette " + palName;
        else if (readPng(assets + "/" + file, img, err) && (img.w != w || img.h != h))
            err = "is " + std::to_string(img.w) + " x " + std::to_string(img.h) + ", must be " + std::to_string(w) +
                  " x " + std::to_string(h);
        if (err.empty()) encode(img, pal, bytes, err);
        if (!err.empty()) {
            std::fprintf(stderr, "%s:%d: %s: %s\n", argv[1], lineNo, file.c_str(), err.c_str());
            ++errors;
            continue;
        }
        if (!groups.count(group)) groupOrder.push_back(group);
        groups[group].push_back(images);
        data << "// " << file << "\nconst uint8_t IMAGE_" << images << "[] = {";
        for (size_t i = 0; i < bytes.size(); ++i) data << (i % 24 == 0 ? "\n    " : " ") << int(bytes[i]) << ",";
        data << "\n};\n";
        ++images;
    }
    if (errors) return 1;
    std::ofstream h(outDir + "/sprite_data.h"), cpp(outDir + "/sprite_data.cpp");
    h << "// Generated by gameart from assets/game; do not edit.\n#pragma once\n#include <cstdint>\n\n"
         "namespace glyfall {\n\n";
    cpp << "// Generated by gameart from assets/game; do not edit.\n#include \"game/sprite_data.h\"\n\n"
           "namespace glyfall {\n\nnamespace {\n\n"
        << data.str() << "\n}  // namespace\n\n";
    for (const std::string& g : groupOrder) {
        const std::vector<int>& members = groups[g];
        h << "extern const uint8_t* const " << g << "[" << members.size() << "];\nconstexpr int " << g
          << "_IMAGES = " << members.size() << ";\n";
        cpp << "extern const uint8_t* const " << g << "[" << members.size() << "] = {";
        for (int m : members) cpp << "IMAGE_" << m << ", ";
        cpp << "};\n";
    }
    h << "\n}  // namespace glyfall\n";
    cpp << "\n}  // namespace glyfall\n";
    if (!h || !cpp) {
        std::fprintf(stderr, "gameart: cannot write to %s\n", outDir.c_str());
        return 1;
    }
    return 0;
}
