#include "pc/script.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/cp437.h"
#include "pc/keys.h"

namespace pc::script {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// One UTF-8 character at s[i]; its length, 0 for a broken sequence.
size_t decodeUtf8(std::string_view s, size_t i, char32_t& c) {
    uint8_t b = uint8_t(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < n; ++k) {
        uint8_t cb = uint8_t(s[i + k]);
        if ((cb >> 6) != 2) return 0;
        c = (c << 6) | (cb & 0x3F);
    }
    return n;
}

bool parseNumber(std::string_view s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool safeDumpName(std::string_view name) {
    // The name becomes a file in the dump directory: nothing that could
    // reach outside it.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool keyOfChar(uint8_t c, Token& t) {
    t.kind = Token::Key;
    t.mods = 0;
    t.ch = 0;
    switch (c) {
        case ' ': t.scan = keys::SC_SPACE; t.ch = ' '; return true;
        case '\n': t.scan = keys::SC_ENTER; t.ch = 0x0D; return true;
        case '\t': t.scan = keys::SC_TAB; t.ch = 0x09; return true;
        default: break;
    }
    if (!keys::charKey(c, t.scan, t.mods)) return false;
    t.ch = c;
    return true;
}

Token parseWord(std::string_view w) {
    Token t;
    int a = 0, b = 0;
    if (w.substr(0, 5) == "wait:") {
        if (parseNumber(w.substr(5), a)) { t.kind = Token::Wait; t.ticks = uint32_t(a); return t; }
    } else if (w.substr(0, 6) == "click:") {
        std::string_view rest = w.substr(6);
        size_t comma = rest.find(',');
        if (comma != std::string_view::npos && parseNumber(rest.substr(0, comma), a) &&
            parseNumber(rest.substr(comma + 1), b)) {
            t.kind = Token::Click; t.x = a; t.y = b;
            return t;
        }
    } else if (w == "swap") {
        t.kind = Token::Swap;
        return t;
    } else if (w.substr(0, 5) == "dump:") {
        if (safeDumpName(w.substr(5))) { t.kind = Token::Dump; t.text = std::string(w.substr(5)); return t; }
    } else {
        // A lone character may be any one the code page has (é, £ ...).
        char32_t c;
        size_t n = decodeUtf8(w, 0, c);
        if (n != 0 && n == w.size() && n > 1) {
            int byte = unicodeToCp437(c);
            if (byte > 0x20 && keyOfChar(uint8_t(byte), t)) return t;
        } else if (keys::parseKeyName(w, t.scan, t.mods, t.ch)) {
            t.kind = Token::Key;
            return t;
        }
    }
    t = Token{};
    t.kind = Token::Error;
    t.text = std::string(w);
    return t;
}

}  // namespace

Token next(std::string_view s, uint32_t& pos) {
    for (;;) {
        size_t i = pos & ~IN_TEXT;
        if (i > s.size()) i = s.size();
        if (pos & IN_TEXT) {
            if (i >= s.size()) { pos = uint32_t(i) | IN_TEXT; return Token{}; }
            if (s[i] == '"') { pos = uint32_t(i + 1); continue; }
            char32_t c = 0;
            size_t n = decodeUtf8(s, i, c);
            Token t;
            if (n == 0) {
                t.kind = Token::Error;
                t.text = "broken UTF-8 in a quoted text";
                pos = uint32_t(i + 1) | IN_TEXT;
                return t;
            }
            pos = uint32_t(i + n) | IN_TEXT;
            if (c == '\r') continue;
            int byte = unicodeToCp437(c);
            if (byte < 0 || !keyOfChar(uint8_t(byte), t)) {
                t = Token{};
                t.kind = Token::Error;
                t.text = std::string(s.substr(i, n));
            }
            return t;
        }
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size()) { pos = uint32_t(i); return Token{}; }
        if (s[i] == '"' && i + 1 < s.size() && !isSpace(s[i + 1])) {
            pos = uint32_t(i + 1) | IN_TEXT;
            continue;
        }
        size_t j = i;
        while (j < s.size() && !isSpace(s[j])) ++j;
        pos = uint32_t(j);
        return parseWord(s.substr(i, j - i));
    }
}

bool check(std::string_view s, std::string& error) {
    uint32_t pos = 0;
    for (;;) {
        Token t = next(s, pos);
        if (t.kind == Token::End) {
            if (pos & IN_TEXT) {
                error = "a quoted text has no closing \"";
                return false;
            }
            return true;
        }
        if (t.kind == Token::Error) {
            error = "unknown token '" + t.text + "'";
            return false;
        }
    }
}

bool load(Machine& m, const char* setting, std::string& error) {
    m.scriptLoaded = false;
    m.scriptLength = m.scriptPos = m.scriptHoldTicks = m.idleTicksAfterScript = 0;
    m.script[0] = 0;
    if (!setting) return true;
    std::string text;
    if (setting[0] == '@') {
        int fd = ::open(setting + 1, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = std::string("cannot read ") + (setting + 1) + ": " + std::strerror(errno);
            return false;
        }
        char buf[8192];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buf, size_t(n));
            if (text.size() >= Machine::SCRIPT_CAPACITY) break;
        }
        ::close(fd);
    } else {
        text = setting;
    }
    if (text.size() >= Machine::SCRIPT_CAPACITY) {
        error = "the script is longer than 65535 bytes";
        return false;
    }
    if (!check(text, error)) return false;
    std::memcpy(m.script, text.data(), text.size());
    m.script[text.size()] = 0;
    m.scriptLength = uint32_t(text.size());
    m.scriptLoaded = true;
    return true;
}

}  // namespace pc::script
