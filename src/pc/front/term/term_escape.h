// Small pieces of escape sequences the terminal painters share.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace pc::term {

inline void appendNum(std::string& s, int v) {
    char b[16];
    int n = snprintf(b, sizeof b, "%d", v);
    s.append(b, size_t(n));
}

// lead and "r;g;b" of a 0xRRGGBB colour: "\x1b[38;2;" for the foreground.
inline void appendRgb(std::string& s, const char* lead, uint32_t rgb) {
    s += lead;
    appendNum(s, int(rgb >> 16 & 0xFF));
    s += ';';
    appendNum(s, int(rgb >> 8 & 0xFF));
    s += ';';
    appendNum(s, int(rgb & 0xFF));
}

// The cursor to a 0-based row and column.
inline void moveTo(std::string& s, int row, int col) {
    s += "\x1b[";
    appendNum(s, row + 1);
    s += ';';
    appendNum(s, col + 1);
    s += 'H';
}

}  // namespace pc::term
