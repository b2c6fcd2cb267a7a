#include "pc/cp437.h"

namespace pc {

namespace {

// The glyphs of bytes 0-31 and 127-255 (32-126 are ASCII).
const char16_t LOW[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

const char16_t HIGH[129] = {
    0x2302,  // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

size_t encodeUtf8(char32_t c, char out[4]) {
    if (c < 0x80) { out[0] = char(c); return 1; }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (c >> 12));
    out[1] = char(0x80 | ((c >> 6) & 0x3F));
    out[2] = char(0x80 | (c & 0x3F));
    return 3;
}

}  // namespace

char32_t cp437ToUnicode(uint8_t b) {
    if (b < 32) return LOW[b];
    if (b < 127) return b;
    return HIGH[b - 127];
}

size_t cp437ToUtf8(uint8_t b, char out[4]) { return encodeUtf8(cp437ToUnicode(b), out); }

std::string cp437ToUtf8(std::string_view bytes) {
    std::string s;
    s.reserve(bytes.size());
    char buf[4];
    for (unsigned char b : bytes) s.append(buf, cp437ToUtf8(b, buf));
    return s;
}

int unicodeToCp437(char32_t c) {
    if (c < 32 || (c >= 32 && c < 127)) return int(c);
    for (int i = 1; i < 32; ++i)
        if (LOW[i] == c) return i;
    for (int i = 0; i < 129; ++i)
        if (HIGH[i] == c) return 127 + i;
    return -1;
}

bool utf8ToCp437(std::string_view s, std::string& out, size_t* badOffset) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = s[i];
        char32_t c;
        size_t n;
        if (b < 0x80) { c = b; n = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
        else { if (badOffset) *badOffset = i; return false; }
        if (i + n > s.size()) { if (badOffset) *badOffset = i; return false; }
        for (size_t k = 1; k < n; ++k) {
            unsigned char t = s[i + k];
            if ((t & 0xC0) != 0x80) { if (badOffset) *badOffset = i; return false; }
            c = (c << 6) | (t & 0x3F);
        }
        int v = unicodeToCp437(c);
        if (v < 0) { if (badOffset) *badOffset = i; return false; }
        out.push_back(char(v));
        i += n;
    }
    return true;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upperAsciiChar(c);
    return r;
}

}  // namespace pc
