#include "issue_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "pc/cp437.h"

namespace mkissue {

namespace {

// The character starting at s[i] when it is well-formed UTF-8.
bool decodeAt(std::string_view s, size_t i, BadCharacter& bad) {
    uint8_t b = uint8_t(s[i]);
    // Set before any test can fail: on a false return utf8 stays empty, and describe then falls
    // back on this byte.
    bad.byte = b;
    // The top bits of the first byte give the length. A continuation byte in this place matches
    // none of the patterns and gives 0.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
        uint8_t t = uint8_t(s[i + k]);
        if ((t & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits. For E2 80 94, c goes from 2 to 0x80 and then to
        // 0x2014.
        c = (c << 6) | (t & 0x3F);
    }
    bad.utf8 = std::string(s.substr(i, n));
    bad.codePoint = c;
    return true;
}

}  // namespace

std::string BadCharacter::describe() const {
    char hex[16];
    if (utf8.empty()) {
        std::snprintf(hex, sizeof hex, "0x%02X", byte);
        return std::string("byte ") + hex + " is not UTF-8";
    }
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(codePoint));
    // A control character is named by its code alone.
    std::string shown = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) ? "" : "\"" + utf8 + "\" ";
    return shown + "(" + hex + ") has no code page 437 form";
}

namespace {

// The line of text that starts at `at`, without its LF or CR LF; moves `at`
// past it. False at the end (a last line without a line end counts).
bool nextLine(std::string_view text, size_t& at, std::string_view& line) {
    // Text that ends in a line end yields no extra empty line, because at then equals the size.
    if (at >= text.size()) return false;
    size_t end = text.find('\n', at);
    line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

}  // namespace

bool toDosText(std::string_view utf8, std::string& out, int& badLine, int& badColumn) {
    BadCharacter bad;
    bool ok = toDosText(utf8, out, bad);
    badLine = bad.line;
    badColumn = bad.column;
    return ok;
}

// On failure out holds the lines converted before the bad one, so callers must go by the result
// and not by out. Empty input succeeds with empty output.
bool toDosText(std::string_view utf8, std::string& out, BadCharacter& badChar) {
    out.clear();
    badChar = BadCharacter{};
    // Dropped before the lines are counted, so the mark does not shift the columns of the first
    // line.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    int lineNo = 0;
    size_t at = 0;
    for (std::string_view line; nextLine(utf8, at, line);) {
        ++lineNo;
        std::string bytes;
        size_t bad = 0;
        if (!pc::utf8ToCp437(line, bytes, &bad)) {
            // Columns count characters, not bytes, so an editor finds the place.
            int column = 1;
            // Bytes of the form 10xxxxxx continue a character and are not counted. With a two-byte
            // character before the bad one, bad is 2 and the column comes out as 2, not 3.
            for (size_t i = 0; i < bad; ++i)
                if ((uint8_t(line[i]) & 0xC0) != 0x80) ++column;
            badChar.line = lineNo;
            badChar.column = column;
            decodeAt(line, bad, badChar);
            return false;
        }
        out += bytes;
        out += "\r\n";
    }
    return true;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (std::string_view line; nextLine(text, at, line);) lines.emplace_back(line);
    return lines;
}

namespace {

// Lower-case letters are refused, so names have to go through upper first. The unsigned parameter
// keeps bytes from 128 up from turning negative and failing the first test.
bool nameChar(unsigned char c) {
    if (c >= 128) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'()-@^_`{}~").find(char(c)) != std::string_view::npos;
}

}  // namespace

bool isValid83(std::string_view name) {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    // Everything after the first dot is the extension. A second dot lands in it and is refused by
    // nameChar.
    std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string_view::npos && ext.empty()) return false;
    for (unsigned char c : base)
        if (!nameChar(c)) return false;
    for (unsigned char c : ext)
        if (!nameChar(c)) return false;
    return true;
}

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

std::string convertCodes(std::string_view line) {
    static constexpr std::string_view PAIRS = "^C^R^F^H^B^U^S^O ";
    std::string s(line);
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '^') continue;
        for (size_t p = 0; p + 1 < PAIRS.size(); p += 2) {
            if (PAIRS[p + 1] == s[i + 1]) {
                s.erase(i, 2);
                // The position in PAIRS gives the byte: ^C is pair 0 and becomes 14, ^O is pair 7
                // and becomes 21. An unknown or lower-case code stays as two characters.
                s.insert(s.begin() + long(i), char(14 + p / 2));
                break;
            }
        }
    }
    return s;
}

int visibleWidth(std::string_view line) {
    int n = 0;
    for (unsigned char c : line)
        if (c >= 30) ++n;
    return n;
}

std::string wrap(std::string& work, int width) {
    std::string carry;
    // Cuts at the last space until the line fits, putting each cut piece in front of the carry so
    // the words keep their order. "one two three" at width 8 keeps "one two" and returns "three".
    while (visibleWidth(work) > width) {
        size_t space = work.rfind(' ');
        if (space == std::string::npos) break;
        carry = (work.substr(space) + carry).substr(0, 255);
        work.erase(space, 80);
    }
    size_t lead = carry.find_first_not_of(' ');
    carry.erase(0, lead == std::string::npos ? carry.size() : lead);
    return carry;
}

int contentsLineCount(const std::vector<std::string>& body) {
    constexpr int WIDTH = 49;
    const std::string MARKER = "\x12\x11";
    std::string carry, marker = MARKER;
    int count = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        // The marker bytes are below 30 and take no width. They surround the first body line
        // alone, since marker is cleared after it. Later lines start with the words carried over
        // from the line before.
        std::string text = (marker + carry + convertCodes(body[i]) + marker).substr(0, 255);
        std::string rest = wrap(text, WIDTH);
        ++count;
        marker.clear();
        if (rest.empty()) {
            carry.clear();
        } else {
            // The rest may itself be too wide and then fills a line of its own. One body line of
            // twelve 9-letter words counts 3: five words, five words, and two left in the carry
            // for the last line.
            std::string rest2 = wrap(rest, WIDTH);
            if (!rest2.empty()) {
                ++count;
                carry = rest2;
            } else {
                carry = rest;
            }
            // Keeps the carried words apart from the first word of the next body line.
            if (!carry.empty() && carry.back() != ' ') carry += ' ';
        }
        if (i + 1 == body.size() && !carry.empty()) ++count;
    }
    return count;
}

bool readHostFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    // An empty file counts as read: copying no bytes sets a failure on s, not on in.
    return !in.bad();
}

std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> splitWords(std::string_view line, std::string_view separators) {
    std::vector<std::string> w;
    size_t a = 0;
    // After the last word a is npos, and a search starting there finds nothing, which ends the
    // loop.
    while ((a = line.find_first_not_of(separators, a)) != std::string_view::npos) {
        size_t b = line.find_first_of(separators, a);
        w.emplace_back(line.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
        a = b;
    }
    return w;
}

std::string where(std::string_view file, int line, int column) {
    std::string w(file);
    // Appended piecewise: g++ 12 warns falsely about ":" + std::to_string().
    if (line > 0) { w += ':'; w += std::to_string(line); }
    if (column > 0) { w += ':'; w += std::to_string(column); }
    return w;
}

}  // namespace mkissue
