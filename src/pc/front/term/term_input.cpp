// Terminal input: escape sequences, control characters, UTF-8 text and
// SGR mouse reports turned into PC key and mouse events.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "pc/cp437.h"
#include "pc/front/term/term_front.h"
#include "pc/keys.h"

namespace pc::term {

namespace {

constexpr uint8_t SC_GRAVE = 0x29, SC_BACKSLASH = 0x2B;

// The F-key scan codes by number 1-12.
uint8_t fkey(int n) { return n <= 10 ? uint8_t(keys::SC_F1 + n - 1) : uint8_t(n == 11 ? keys::SC_F11 : keys::SC_F12); }

// xterm modifier parameter (1 + shift 1, alt 2, ctrl 4) as shift-state bits.
uint8_t modsOf(int param) {
    if (param < 2) return 0;
    int m = param - 1;
    uint8_t r = 0;
    if (m & 1) r |= SHIFT_LEFT;
    if (m & 2) r |= SHIFT_ALT;
    if (m & 4) r |= SHIFT_CTRL;
    return r;
}

}  // namespace

bool usKeyFor(char c, uint8_t& scan, bool& shifted) {
    static const char* const ROWS[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
    static const char* const SHIFTED[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
    static const uint8_t FIRST[] = {0x02, 0x10, 0x1E, 0x2C};
    shifted = false;
    if (c == ' ') { scan = keys::SC_SPACE; return true; }
    if (c == '`') { scan = SC_GRAVE; return true; }
    if (c == '~') { scan = SC_GRAVE; shifted = true; return true; }
    if (c == '\\') { scan = SC_BACKSLASH; return true; }
    if (c == '|') { scan = SC_BACKSLASH; shifted = true; return true; }
    for (int r = 0; r < 4; ++r)
        for (int i = 0; ROWS[r][i]; ++i) {
            if (ROWS[r][i] == c) { scan = uint8_t(FIRST[r] + i); return true; }
            if (SHIFTED[r][i] == c) { scan = uint8_t(FIRST[r] + i); shifted = true; return true; }
        }
    return false;
}

void InputDecoder::key(uint8_t scan, uint8_t mods, uint8_t ch) {
    HostEvent d;
    d.type = HostEvent::KeyDown;
    d.scan = scan;
    d.ch = ch;
    d.mods = mods;
    out_.push_back(d);
    HostEvent u;
    u.type = HostEvent::KeyUp;
    u.scan = scan;
    out_.push_back(u);
}

void InputDecoder::character(char32_t c, uint8_t mods) {
    bool alt = mods & SHIFT_ALT;
    if (c == 0x1B) return key(keys::SC_ESC, mods);
    if (c == '\r') return key(keys::SC_ENTER, mods);
    if (c == '\n') return key(keys::SC_ENTER, uint8_t(mods | SHIFT_CTRL));
    if (c == '\t') return key(keys::SC_TAB, mods);
    if (c == 0x7F || c == 0x08) return key(keys::SC_BACKSPACE, mods);
    if (c == 0) return key(0x03, uint8_t(mods | SHIFT_CTRL));
    if (c >= 1 && c <= 26) return key(uint8_t("\x1E\x30\x2E\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1F\x14\x16\x2F\x11\x2D\x15\x2C"[c - 1]), uint8_t(mods | SHIFT_CTRL));
    if (c == 28) return key(SC_BACKSLASH, uint8_t(mods | SHIFT_CTRL));
    if (c == 29) return key(0x1B, uint8_t(mods | SHIFT_CTRL));
    if (c == 30) return key(0x07, uint8_t(mods | SHIFT_CTRL));
    if (c == 31) return key(keys::SC_MINUS, uint8_t(mods | SHIFT_CTRL));
    if (c < 0x80) {
        uint8_t scan;
        bool shifted;
        if (!usKeyFor(char(c), scan, shifted)) return;
        uint8_t m = uint8_t(mods | (shifted ? SHIFT_LEFT : 0));
        return key(scan, m, alt ? 0 : uint8_t(c));
    }
    int b = unicodeToCp437(c);
    if (b > 0 && !alt) key(0, mods, uint8_t(b));
}

void InputDecoder::mouse(int b, int col, int row, bool press, bool sgr) {
    if (b & 64) return;  // wheel
    int16_t x, y;
    if (sgr && pixels_ && cellW_ > 0 && cellH_ > 0 && !map_) {
        // Pixels where the screen is text: the cell they fall in.
        col = (col - 1) / cellW_ + 1;
        row = (row - 1) / cellH_ + 1;
    }
    if (map_ && cellW_ > 0 && cellH_ > 0) {
        bool inPixels = sgr && pixels_;
        map_(inPixels ? col - 1 : (col - 1) * cellW_ + cellW_ / 2, inPixels ? row - 1 : (row - 1) * cellH_ + cellH_ / 2,
             x, y);
    } else {
        int maxCol = 640 / unitsX_, maxRow = 200 / unitsY_;
        col = col < 1 ? 1 : col > maxCol ? maxCol : col;
        row = row < 1 ? 1 : row > maxRow ? maxRow : row;
        x = int16_t((col - 1) * unitsX_);
        y = int16_t((row - 1) * unitsY_);
    }
    uint8_t buttons = buttons_;
    int which = b & 3;
    if (!(b & 32)) {
        uint8_t bit = which == 0 ? 1 : which == 2 ? 2 : 0;
        if (which == 3) buttons = 0;  // a release without a button number
        else if (press) buttons = uint8_t(buttons | bit);
        else buttons = uint8_t(buttons & ~bit);
    }
    if (x != lastX_ || y != lastY_) {
        HostEvent e;
        e.type = HostEvent::MouseMove;
        e.x = x;
        e.y = y;
        e.buttons = buttons_;
        out_.push_back(e);
        lastX_ = x;
        lastY_ = y;
    }
    if (buttons != buttons_) {
        buttons_ = buttons;
        HostEvent e;
        e.type = HostEvent::MouseButton;
        e.x = x;
        e.y = y;
        e.buttons = buttons;
        out_.push_back(e);
    }
}

// One key or report from pending_ at `at`.
size_t InputDecoder::parseOne(size_t at, bool flush) {
    const std::string& s = pending_;
    size_t n = s.size() - at;
    if (s[at] != 0x1B) return parseUtf8(at, flush, 0);
    if (n == 1) {
        if (!flush) return 0;
        key(keys::SC_ESC, 0);
        return 1;
    }
    char c1 = s[at + 1];
    if (c1 == '[' || c1 == 'O') return parseCsi(at, flush);
    if (c1 == '_' || c1 == 'P' || c1 == ']') return parseString(at, flush);
    // Esc and a character: Alt with it (Esc Esc: one Esc, the second starts over).
    if (c1 == 0x1B) {
        key(keys::SC_ESC, 0);
        return 1;
    }
    size_t used = parseUtf8(at + 1, flush, SHIFT_ALT);
    return used ? used + 1 : 0;
}

// A UTF-8 character (with mods: Alt when it followed an Esc).
size_t InputDecoder::parseUtf8(size_t at, bool flush, uint8_t mods) {
    const std::string& s = pending_;
    size_t n = s.size() - at;
    unsigned char c = s[at];
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (n < len) return flush ? n : 0;
    char32_t u = len == 1 ? c : char32_t(c & (0x7F >> len));
    for (size_t k = 1; k < len; ++k) u = (u << 6) | (s[at + k] & 0x3F);
    character(u, mods);
    return len;
}

// A terminal's string (APC, DCS, OSC up to ST or BEL): a late answer to a
// query at start, dropped whole so it types nothing.
size_t InputDecoder::parseString(size_t at, bool flush) {
    const std::string& s = pending_;
    for (size_t i = at + 2; i < s.size(); ++i) {
        if (s[i] == '\a') return i + 1 - at;
        if (s[i] == 0x1B && i + 1 < s.size() && s[i + 1] == '\\') return i + 2 - at;
    }
    if (!flush) return 0;
    // Never finished: Alt with the introducer, as a person would have typed it.
    character(char32_t(s[at + 1]), SHIFT_ALT);
    return 2;
}

// CSI or SS3: parameters, then a final byte 40h-7Eh.
size_t InputDecoder::parseCsi(size_t at, bool flush) {
    const std::string& s = pending_;
    char c1 = s[at + 1];
    size_t i = at + 2;
    if (c1 == '[' && i < s.size() && s[i] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (i + 1 >= s.size()) return flush ? s.size() - at : 0;
        char f = s[i + 1];
        if (f >= 'A' && f <= 'E') key(fkey(f - 'A' + 1), 0);
        return i + 2 - at;
    }
    if (c1 == '[' && i < s.size() && s[i] == 'M') {  // legacy mouse report: 3 raw bytes
        if (s.size() - i < 4) return flush ? s.size() - at : 0;
        int b = (unsigned char)s[i + 1] - 32, col = (unsigned char)s[i + 2] - 32, row = (unsigned char)s[i + 3] - 32;
        mouse(b & ~3 ? (b & 3) | (b & 96) : b, col, row, (b & 3) != 3, false);
        return i + 4 - at;
    }
    size_t start = i;
    while (i < s.size() && ((unsigned char)s[i] < 0x40 || (unsigned char)s[i] > 0x7E)) {
        if ((unsigned char)s[i] < 0x20) break;  // not a sequence after all
        ++i;
    }
    if (i >= s.size() && !flush) return 0;
    if (i >= s.size() || (unsigned char)s[i] < 0x20) {
        // An unfinished sequence: Alt with the bracket, the rest as typed.
        character(char32_t(c1), SHIFT_ALT);
        return 2;
    }
    csiKey(c1, s[i], s.substr(start, i - start));
    return i + 1 - at;
}

// The key (or mouse report) a complete CSI or SS3 sequence stands for.
void InputDecoder::csiKey(char intro, char final, const std::string& params) {
    bool sgrMouse = !params.empty() && params[0] == '<';
    // Replies to queries ("?" or ">" first: device attributes, modes,
    // graphics) are no keys; the largest sixel picture is kept.
    if (!params.empty() && (params[0] == '?' || params[0] == '>')) {
        int w = 0, h = 0;
        if (final == 'S' && sscanf(params.c_str(), "?2;0;%d;%d", &w, &h) == 2 && w > 0 && h > 0) {
            sixelW_ = w;
            sixelH_ = h;
        }
        return;
    }
    int p[4] = {0, 0, 0, 0};
    int np = 0;
    const char* q = params.c_str() + (sgrMouse ? 1 : 0);
    while (*q && np < 4) {
        p[np++] = int(strtol(q, const_cast<char**>(&q), 10));
        if (*q == ';') ++q;
        else if (*q) break;
    }
    if (sgrMouse) {
        if ((final == 'M' || final == 'm') && np >= 3) mouse(p[0], p[1], p[2], final == 'M', true);
        return;
    }
    uint8_t mods = modsOf(np >= 2 ? p[1] : 0);
    switch (final) {
    case 'A': key(keys::SC_UP, mods); break;
    case 'B': key(keys::SC_DOWN, mods); break;
    case 'C': key(keys::SC_RIGHT, mods); break;
    case 'D': key(keys::SC_LEFT, mods); break;
    case 'H': key(keys::SC_HOME, mods); break;
    case 'F': key(keys::SC_END, mods); break;
    case 'E': key(keys::SC_KP_5, mods); break;
    case 'Z': key(keys::SC_TAB, uint8_t(mods | SHIFT_LEFT)); break;
    case 'P': case 'Q': case 'R': case 'S': key(fkey(final - 'P' + 1), mods); break;
    case 'M': if (intro == 'O') key(keys::SC_ENTER, mods); break;  // keypad Enter
    case '~':
        switch (p[0]) {
        case 1: case 7: key(keys::SC_HOME, mods); break;
        case 2: key(keys::SC_INS, mods); break;
        case 3: key(keys::SC_DEL, mods); break;
        case 4: case 8: key(keys::SC_END, mods); break;
        case 5: key(keys::SC_PGUP, mods); break;
        case 6: key(keys::SC_PGDN, mods); break;
        case 11: case 12: case 13: case 14: case 15: key(fkey(p[0] - 10), mods); break;
        case 17: case 18: case 19: case 20: case 21: key(fkey(p[0] - 11), mods); break;
        case 23: case 24: key(fkey(p[0] - 12), mods); break;
        default: break;
        }
        break;
    default: break;  // a report or key we do not know: dropped whole
    }
}

void InputDecoder::parse(bool flush) {
    size_t at = 0;
    while (at < pending_.size()) {
        size_t used = parseOne(at, flush);
        if (used == 0) break;
        at += used;
    }
    pending_.erase(0, at);
}

void InputDecoder::feed(const char* bytes, size_t n, int64_t nowMs) {
    if (pending_.empty()) pendingSince_ = nowMs;
    pending_.append(bytes, n);
    parse(false);
    if (!pending_.empty() && pending_.size() == n) pendingSince_ = nowMs;
}

void InputDecoder::expire(int64_t nowMs) {
    if (!pending_.empty() && nowMs - pendingSince_ >= ESC_TIMEOUT_MS) parse(true);
}

int InputDecoder::msUntilExpiry(int64_t nowMs) const {
    if (pending_.empty()) return -1;
    int64_t left = pendingSince_ + ESC_TIMEOUT_MS - nowMs;
    return left < 0 ? 0 : int(left);
}

bool InputDecoder::takeSixelLimit(int& w, int& h) {
    if (sixelW_ <= 0) return false;
    w = sixelW_;
    h = sixelH_;
    sixelW_ = sixelH_ = 0;
    return true;
}

bool InputDecoder::next(HostEvent& e) {
    if (outPos_ >= out_.size()) {
        out_.clear();
        outPos_ = 0;
        return false;
    }
    e = out_[outPos_++];
    return true;
}

int64_t nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace pc::term
