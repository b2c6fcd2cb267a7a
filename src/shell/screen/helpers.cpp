#include "shell/screen/helpers.h"


namespace qrx::screen {

KeyCode upperKey(KeyCode k) {
    uint8_t c = keyChar(k);
    if (c >= 'a' && c <= 'z') return KeyCode((k & 0xFF00) | uint8_t(c - 32));
    return k;
}

namespace {
// Decimal digits of v into the end of buf; returns where they start.
char* decimal(int64_t v, char* end) {
    bool negative = v < 0;
    uint64_t u = negative ? uint64_t(-v) : uint64_t(v);
    char* p = end;
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) *--p = '-';
    return p;
}
}  // namespace

pc::PString<6> intToText(int16_t v) {
    char buf[8];
    char* start = decimal(v, buf + sizeof buf);
    return pc::PString<6>(std::string_view(start, size_t(buf + sizeof buf - start)));
}

pc::PString<11> longToText(int32_t v) {
    char buf[16];
    char* start = decimal(v, buf + sizeof buf);
    return pc::PString<11>(std::string_view(start, size_t(buf + sizeof buf - start)));
}

pc::String255 upperCopy(std::string_view s) {
    pc::String255 r(s);
    for (unsigned i = 0; i < r.len; ++i)
        if (r.data[i] >= 'a' && r.data[i] <= 'z') r.data[i] = char(r.data[i] - 32);
    return r;
}

pc::String255 repeatChar(char c, int n) {
    pc::String255 r;
    for (int i = 0; i < n && r.len < 255; ++i) r.append(c);
    return r;
}

pc::String255 padToWith(std::string_view s, int n, char pad) {
    if (n < 0) n = 0;
    pc::String255 r(s.substr(0, s.size() < unsigned(n) ? s.size() : unsigned(n)));
    while (int(r.len) < n && r.len < 255) r.append(pad);
    return r;
}

pc::String255 padTo(std::string_view s, int n) { return padToWith(s, n, ' '); }

int lastPos(std::string_view pattern, std::string_view s) {
    if (pattern.empty() || s.empty() || pattern.size() > s.size()) return 0;
    size_t at = s.rfind(pattern);
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

namespace {
constexpr int MAX_PARAMS = 32;
pc::String255 params[MAX_PARAMS + 1];
int paramTotal = 0;
}  // namespace

void setParams(int argc, const char* const* argv) {
    paramTotal = 0;
    for (auto& p : params) p.clear();
    for (int i = 0; i < argc && i <= MAX_PARAMS; ++i) {
        params[i] = argv[i] ? argv[i] : "";
        if (i > 0) paramTotal = i;
    }
}

int paramCount() { return paramTotal; }

pc::String255 paramStr(int i) {
    if (i < 0 || i > paramTotal) return {};
    return params[i];
}

}  // namespace qrx::screen
