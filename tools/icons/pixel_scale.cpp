// pixel_scale: enlarges a PNG by a whole factor, each pixel a square of
// pixels, so pixel art keeps its edges at the larger icon sizes.
// Usage: pixel_scale IN.png OUT.png FACTOR
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[3]) < 1 || std::atoi(argv[3]) > 64) {
        std::fputs("Usage: pixel_scale IN.png OUT.png FACTOR (1-64)\n", stderr);
        return 2;
    }
    const unsigned k = unsigned(std::atoi(argv[3]));
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&in, argv[1])) {
        std::fprintf(stderr, "pixel_scale: %s: %s\n", argv[1], in.message);
        return 1;
    }
    in.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> src(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, src.data(), 0, nullptr)) {
        std::fprintf(stderr, "pixel_scale: %s: %s\n", argv[1], in.message);
        return 1;
    }
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = in.width * k;
    out.height = in.height * k;
    out.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> dst(PNG_IMAGE_SIZE(out));
    for (png_uint_32 y = 0; y < out.height; ++y)
        for (png_uint_32 x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c)
                dst[(size_t(y) * out.width + x) * 4 + c] = src[(size_t(y / k) * in.width + x / k) * 4 + c];
    if (!png_image_write_to_file(&out, argv[2], 0, dst.data(), 0, nullptr)) {
        std::fprintf(stderr, "pixel_scale: %s: %s\n", argv[2], out.message);
        return 1;
    }
    return 0;
}
