// The BIOS key words of the PC keyboard, one row per scan code: normal,
// Shift, Ctrl, Alt, as INT 16h AH=00h hands them out.
#include "pc/keys.h"

#include <cctype>
#include <cstring>

#include "pc/types.h"

namespace pc::keys {

namespace {

constexpr KeyWords TABLE[0x59] = {
    {0, 0, 0, 0},                              // 00
    {0x011B, 0x011B, 0x011B, 0x0100},          // 01 Esc
    {0x0231, 0x0221, 0x0000, 0x7800},          // 02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},          // 03 2 @
    {0x0433, 0x0423, 0x0000, 0x7A00},          // 04 3 #
    {0x0534, 0x0524, 0x0000, 0x7B00},          // 05 4 $
    {0x0635, 0x0625, 0x0000, 0x7C00},          // 06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},          // 07 6 ^
    {0x0837, 0x0826, 0x0000, 0x7E00},          // 08 7 &
    {0x0938, 0x092A, 0x0000, 0x7F00},          // 09 8 *
    {0x0A39, 0x0A28, 0x0000, 0x8000},          // 0A 9 (
    {0x0B30, 0x0B29, 0x0000, 0x8100},          // 0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},          // 0C - _
    {0x0D3D, 0x0D2B, 0x0000, 0x8300},          // 0D = +
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},          // 0E Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},          // 0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000},          // 10 q
    {0x1177, 0x1157, 0x1117, 0x1100},          // 11 w
    {0x1265, 0x1245, 0x1205, 0x1200},          // 12 e
    {0x1372, 0x1352, 0x1312, 0x1300},          // 13 r
    {0x1474, 0x1454, 0x1414, 0x1400},          // 14 t
    {0x1579, 0x1559, 0x1519, 0x1500},          // 15 y
    {0x1675, 0x1655, 0x1615, 0x1600},          // 16 u
    {0x1769, 0x1749, 0x1709, 0x1700},          // 17 i
    {0x186F, 0x184F, 0x180F, 0x1800},          // 18 o
    {0x1970, 0x1950, 0x1910, 0x1900},          // 19 p
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},          // 1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},          // 1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},          // 1C Enter
    {0, 0, 0, 0},                              // 1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00},          // 1E a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00},          // 1F s
    {0x2064, 0x2044, 0x2004, 0x2000},          // 20 d
    {0x2166, 0x2146, 0x2106, 0x2100},          // 21 f
    {0x2267, 0x2247, 0x2207, 0x2200},          // 22 g
    {0x2368, 0x2348, 0x2308, 0x2300},          // 23 h
    {0x246A, 0x244A, 0x240A, 0x2400},          // 24 j
    {0x256B, 0x254B, 0x250B, 0x2500},          // 25 k
    {0x266C, 0x264C, 0x260C, 0x2600},          // 26 l
    {0x273B, 0x273A, 0x0000, 0x2700},          // 27 ; :
    {0x2827, 0x2822, 0x0000, 0x2800},          // 28 ' "
    {0x2960, 0x297E, 0x0000, 0x2900},          // 29 ` ~
    {0, 0, 0, 0},                              // 2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},          // 2B backslash |
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},          // 2C z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00},          // 2D x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00},          // 2E c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00},          // 2F v
    {0x3062, 0x3042, 0x3002, 0x3000},          // 30 b
    {0x316E, 0x314E, 0x310E, 0x3100},          // 31 n
    {0x326D, 0x324D, 0x320D, 0x3200},          // 32 m
    {0x332C, 0x333C, 0x0000, 0x3300},          // 33 , <
    {0x342E, 0x343E, 0x0000, 0x3400},          // 34 . >
    {0x352F, 0x353F, 0x0000, 0x3500},          // 35 / ?
    {0, 0, 0, 0},                              // 36 right Shift
    {0x372A, 0x372A, 0x9600, 0x3700},          // 37 keypad *
    {0, 0, 0, 0},                              // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},          // 39 Space
    {0, 0, 0, 0},                              // 3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},          // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},          // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},          // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},          // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},          // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00},          // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},          // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},          // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},          // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},          // 44 F10
    {0, 0, 0, 0},                              // 45 Num Lock
    {0, 0, 0, 0},                              // 46 Scroll Lock
    // The cursor block behaves as the grey keys of an enhanced keyboard:
    // Shift does not turn them into digits.
    {0x4700, 0x4700, 0x7700, 0x0000},          // 47 Home
    {0x4800, 0x4800, 0x8D00, 0x0000},          // 48 Up
    {0x4900, 0x4900, 0x8400, 0x0000},          // 49 PgUp
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},          // 4A keypad -
    {0x4B00, 0x4B00, 0x7300, 0x0000},          // 4B Left
    {0x4C00, 0x4C35, 0x8F00, 0x0000},          // 4C keypad 5
    {0x4D00, 0x4D00, 0x7400, 0x0000},          // 4D Right
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},          // 4E keypad +
    {0x4F00, 0x4F00, 0x7500, 0x0000},          // 4F End
    {0x5000, 0x5000, 0x9100, 0x0000},          // 50 Down
    {0x5100, 0x5100, 0x7600, 0x0000},          // 51 PgDn
    {0x5200, 0x5200, 0x9200, 0x0000},          // 52 Ins
    {0x5300, 0x5300, 0x9300, 0x0000},          // 53 Del
    {0, 0, 0, 0},                              // 54
    {0, 0, 0, 0},                              // 55
    {0x565C, 0x567C, 0x0000, 0x0000},          // 56 the 102nd key
    {0x8500, 0x8700, 0x8900, 0x8B00},          // 57 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},          // 58 F12
};

bool isLetterScan(uint8_t scan) {
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}

struct Named { const char* name; uint8_t scan; };
constexpr Named NAMES[] = {
    {"Enter", SC_ENTER}, {"Esc", SC_ESC}, {"Tab", SC_TAB}, {"Backspace", SC_BACKSPACE},
    {"Space", SC_SPACE}, {"Up", SC_UP}, {"Down", SC_DOWN}, {"Left", SC_LEFT}, {"Right", SC_RIGHT},
    {"Home", SC_HOME}, {"End", SC_END}, {"PgUp", SC_PGUP}, {"PgDn", SC_PGDN}, {"Ins", SC_INS},
    {"Del", SC_DEL}, {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F},
    {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"F11", SC_F11},
    {"F12", SC_F12}, {"Escape", SC_ESC},
};

bool equalsNoCase(std::string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
    return true;
}

bool startsNoCase(std::string_view a, const char* prefix) {
    size_t n = std::strlen(prefix);
    return a.size() > n && equalsNoCase(a.substr(0, n), prefix);
}

}  // namespace

KeyWords wordsFor(uint8_t scan) {
    if (scan >= sizeof TABLE / sizeof TABLE[0]) return {0, 0, 0, 0};
    return TABLE[scan];
}

uint16_t wordFor(uint8_t scan, uint8_t mods, uint8_t ch) {
    KeyWords w = wordsFor(scan);
    if (mods & SHIFT_ALT) return w.alt;
    if (mods & SHIFT_CTRL) return w.ctrl;
    bool shifted = (mods & (SHIFT_LEFT | SHIFT_RIGHT)) != 0;
    if (isLetterScan(scan) && (mods & SHIFT_CAPS_LOCK)) shifted = !shifted;
    uint16_t word = shifted ? w.shift : w.normal;
    if (ch != 0) word = uint16_t((word & 0xFF00) | (scan && !word ? scan << 8 : 0) | ch);
    return word;
}

bool charKey(uint8_t c, uint8_t& scan, uint8_t& mods) {
    // Reverse look-up in the US layout; characters off the keyboard (code
    // page 437 letters) come with scan code 0, as Alt+keypad typing gives.
    mods = 0;
    for (uint8_t s = 1; s < sizeof TABLE / sizeof TABLE[0]; ++s) {
        if ((TABLE[s].normal & 0xFF) == c && TABLE[s].normal >> 8 == s) { scan = s; return true; }
        if ((TABLE[s].shift & 0xFF) == c && TABLE[s].shift >> 8 == s) { scan = s; mods = SHIFT_LEFT; return true; }
    }
    scan = 0;
    return c >= 0x20;
}

bool parseKeyName(std::string_view name, uint8_t& scan, uint8_t& mods, uint8_t& ch) {
    uint8_t prefix = 0;
    for (;;) {
        if (startsNoCase(name, "Alt+")) { prefix |= SHIFT_ALT; name.remove_prefix(4); }
        else if (startsNoCase(name, "Ctrl+")) { prefix |= SHIFT_CTRL; name.remove_prefix(5); }
        else if (startsNoCase(name, "Shift+")) { prefix |= SHIFT_LEFT; name.remove_prefix(6); }
        else break;
    }
    if (name.empty()) return false;
    ch = 0;
    if (name.size() == 1) {
        uint8_t c = uint8_t(name[0]);
        if (c <= 0x20 || c == 0x7F) return false;
        uint8_t m = 0;
        if (!charKey(c, scan, m)) return false;
        if (prefix & (SHIFT_ALT | SHIFT_CTRL)) {
            // Alt+X and Ctrl+X name the key, not the character: the table
            // gives the word.
            if (scan == 0) return false;
            mods = prefix;
            return true;
        }
        mods = uint8_t(prefix | m);
        ch = c;
        return true;
    }
    for (const Named& n : NAMES)
        if (equalsNoCase(name, n.name)) { scan = n.scan; mods = prefix; return true; }
    return false;
}

}  // namespace pc::keys
