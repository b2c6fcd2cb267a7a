#include "dirreport/text.h"

#include <algorithm>
#include <cmath>

namespace dirreport {

Line decimal(uint64_t n) {
    char buf[24];
    int i = sizeof buf;
    do {
        buf[--i] = char('0' + n % 10);
        n /= 10;
    } while (n);
    return Line(std::string_view(buf + i, sizeof buf - i));
}

Line signedDecimal(long long n) {
    Line s;
    if (n < 0) {
        s = "-";
        s += decimal(uint64_t(0) - uint64_t(n));
        return s;
    }
    return decimal(uint64_t(n));
}

Line withCommas(uint64_t n) {
    Line digits = decimal(n);
    Line s;
    unsigned len = digits.size();
    for (unsigned i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0) s += ',';
        s += digits[i];
    }
    return s;
}

Line padLeft(std::string_view text, int w) {
    if (w <= 0) return Line();
    size_t width = size_t(w);
    if (text.size() >= width) return Line(text.substr(text.size() - width));
    Line s;
    for (size_t i = text.size(); i < width; ++i) s += ' ';
    s += text;
    return s;
}

Line figureColumn(std::string_view text, int w) {
    return text.size() >= size_t(std::max(w, 0)) ? Line(text) : padLeft(text, w);
}

Line padRight(std::string_view text, int w) {
    if (w <= 0) return Line();
    size_t width = size_t(w);
    if (text.size() >= width) return Line(text.substr(0, width));
    Line s(text);
    for (size_t i = text.size(); i < width; ++i) s += ' ';
    return s;
}

Line zeroPad(uint64_t n, int w) {
    Line digits = decimal(n);
    Line s;
    for (int i = int(digits.size()); i < w; ++i) s += '0';
    s += digits;
    return s;
}

long long roundHalfAway(double x) { return std::llround(x); }

long long wastedPercentRounded(uint64_t bytes, uint64_t total) {
    if (total == 0) return 0;
    return roundHalfAway(100.0 - double(bytes) / double(total) * 100.0);
}

long long wastedPercentOfRounded(uint64_t bytes, uint64_t total) {
    if (total == 0) return 0;
    return 100 - roundHalfAway(double(bytes) / double(total) * 100.0);
}

}  // namespace dirreport
