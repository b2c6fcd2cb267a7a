#include "launcher/shown.h"

#include <cstdint>

namespace launcher {

namespace {

void escape(std::string& out, uint8_t b) {
    static const char HEX[] = "0123456789ABCDEF";
    out += "\\x";
    out += HEX[b >> 4];
    out += HEX[b & 15];
}

// The length of the valid UTF-8 sequence at s[i] (0 when there is none)
// and its code point.
size_t utf8At(std::string_view s, size_t i, uint32_t& cp) {
    uint8_t b = uint8_t(s[i]);
    size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (b >= 0xF5 || n == 0 || i + n > s.size()) return 0;
    cp = b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        uint8_t c = uint8_t(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    static const uint32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < LEAST[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) escape(out, b);
            else out += char(b);
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t n = utf8At(text, i, cp);
        if (n == 0 || (cp >= 0x80 && cp <= 0x9F)) {
            // A lone byte, or a C1 control (CSI and OSC among them).
            for (size_t k = 0; k < (n ? n : 1); ++k) escape(out, uint8_t(text[i + k]));
            i += n ? n : 1;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace launcher
