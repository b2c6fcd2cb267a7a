#include "dirreport/text.h"

#include <algorithm>
#include <cmath>

namespace dirreport {

char* digitsBefore(char* end, uint64_t n, bool commas) {
    int inGroup = 0;
    do {
        if (commas && inGroup == 3) {
            *--end = ',';
            inGroup = 0;
        }
        *--end = char('0' + n % 10);
        n /= 10;
        ++inGroup;
    } while (n);
    return end;
}

namespace {

Line figure(uint64_t n, bool commas) {
    char buf[32];  // 20 digits and 6 commas at most
    char* first = digitsBefore(buf + sizeof buf, n, commas);
    return Line(std::string_view(first, size_t(buf + sizeof buf - first)));
}

}  // namespace

Line decimal(uint64_t n) { return figure(n, false); }

Line signedDecimal(long long n) {
    Line s;
    if (n < 0) {
        s = "-";
        s += decimal(uint64_t(0) - uint64_t(n));
        return s;
    }
    return decimal(uint64_t(n));
}

Line withCommas(uint64_t n) { return figure(n, true); }

Line padLeft(std::string_view text, int w) {
    if (w <= 0) return Line();
    size_t width = size_t(w);
    if (text.size() >= width) return Line(text.substr(text.size() - width));
    Line s;
    s.append(' ', unsigned(width - text.size()));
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
    s.append(' ', unsigned(width - text.size()));
    return s;
}

void addFigureColumn(Line& s, uint64_t n, int w) {
    char buf[32];
    char* first = digitsBefore(buf + sizeof buf, n, true);
    int len = int(buf + sizeof buf - first);
    if (w > len) s.append(' ', unsigned(w - len));
    s += std::string_view(first, size_t(len));
}

Line zeroPad(uint64_t n, int w) {
    Line digits = decimal(n);
    Line s;
    if (w > int(digits.size())) s.append('0', unsigned(w - int(digits.size())));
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
