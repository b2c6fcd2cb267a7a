/*
 * Converts between PNG files on disk and plain pixel vectors through libpng. The reader keeps
 * palette images as one index per byte and turns everything else into 8-bit RGBA; the writer takes
 * indices and a palette. Both hand the caller's error string to libpng, whose failures are stored
 * there by the error callback and then jump back to the function's setjmp branch, which frees the
 * structs and prefixes the path.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace qrxpic {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { if (f) std::fclose(f); }
};

// Must not return, since libpng cannot continue after an error. The message is copied before the
// jump, so the setjmp branch finds it in the caller's string.
void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}
// Replaces libpng's default printing to stderr; a file that only provokes warnings still loads.
void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool readPng(const std::string& path, PngImage& out, std::string& error) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory reading " + path;
        return false;
    }
    // Declared ahead of setjmp so that an error jump lands within its lifetime and the normal
    // return releases it.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": " + error;
        return false;
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    // Clears vectors left from an earlier use, because the palette below is appended. A failure
    // before this point leaves the caller's image untouched.
    out = PngImage{};
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    int colourType = png_get_color_type(png, info);
    int depth = png_get_bit_depth(png, info);
    // At the limit, RGBA needs 32767 * 32767 * 4 = 4294705156 bytes, still below 2^32.
    if (out.width == 0 || out.height == 0 || out.width > 32767 || out.height > 32767) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = path + ": an image must be 1 to 32767 pixels each way";
        return false;
    }
    size_t pixels = size_t(out.width) * out.height;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        out.indexed = true;
        png_colorp plte = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &plte, &count);
        for (int i = 0; i < count; ++i) {
            out.paletteRgb.push_back(plte[i].red);
            out.paletteRgb.push_back(plte[i].green);
            out.paletteRgb.push_back(plte[i].blue);
        }
        out.paletteAlpha.assign(size_t(count), 255);
        png_bytep trans = nullptr;
        int transCount = 0;
        // The chunk may cover only the first entries: with 4 colours and 2 alphas, the last two
        // stay 255.
        if (png_get_tRNS(png, info, &trans, &transCount, nullptr))
            for (int i = 0; i < transCount && i < count; ++i) out.paletteAlpha[size_t(i)] = trans[i];
        // Unpacks to one byte per pixel without scaling, so the values remain palette indices.
        if (depth < 8) png_set_packing(png);
        png_read_update_info(png, info);
        out.index.resize(pixels);
        rows.resize(out.height);
        for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.index.data() + size_t(y) * out.width;
    } else {
        if (depth == 16) png_set_strip_16(png);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        // Only greyscale reaches here below 8 bits. Samples are scaled to the full range: 2-bit 1
        // becomes 85.
        if (depth < 8) png_set_expand(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        // Opaque fourth byte for plain RGB; pixels already given alpha from tRNS are not widened
        // again.
        if (!(colourType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // Must follow all the transform requests and precede the row reads.
        png_read_update_info(png, info);
        out.rgba.resize(pixels * 4);
        rows.resize(out.height);
        for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.rgba.data() + size_t(y) * out.width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool writeIndexedPng(const std::string& path, uint32_t width, uint32_t height,
                     const std::vector<uint8_t>& index, const std::vector<uint8_t>& paletteRgb,
                     const std::vector<uint8_t>& alpha, std::string& error) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory writing " + path;
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = path + ": " + error;
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Three bytes make an entry, so 768 bytes give 256 colours.
    std::vector<png_color> plte(paletteRgb.size() / 3);
    for (size_t i = 0; i < plte.size(); ++i)
        plte[i] = png_color{paletteRgb[3 * i], paletteRgb[3 * i + 1], paletteRgb[3 * i + 2]};
    png_set_PLTE(png, info, plte.data(), int(plte.size()));
    if (!alpha.empty())
        png_set_tRNS(png, info, alpha.data(), int(alpha.size()), nullptr);
    // Emits the header, palette and transparency, so these must be set beforehand.
    png_write_info(png, info);
    // Rows lie end to end without padding, so index must hold at least width * height bytes.
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, index.data() + size_t(y) * width);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace qrxpic
