// Small helpers used all over the shell, and the program's command line.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"

namespace qrx::screen {

// The BIOS keyboard word: scan code in the high byte, character in the low
// byte (0 for extended keys). Clicks arrive as the same codes.
using KeyCode = uint16_t;

enum : KeyCode {
    KEY_ESC = 0x011B,
    KEY_ENTER = 0x1C0D,
    KEY_SPACE = 0x3920,
    KEY_BACKSPACE = 0x0E08,
    KEY_F1 = 0x3B00,
    KEY_HOME = 0x4700,
    KEY_UP = 0x4800,
    KEY_PGUP = 0x4900,
    KEY_LEFT = 0x4B00,
    KEY_RIGHT = 0x4D00,
    KEY_END = 0x4F00,
    KEY_DOWN = 0x5000,
    KEY_PGDN = 0x5100,
    KEY_INS = 0x5200,
    KEY_DEL = 0x5300,
    KEY_ALT_O = 0x1800,   // also a click on the masthead: the about box
};

// The key with its character upper-cased (a-z only), as the screens
// compare letters: 0052h and a typed r or R are the same command.
KeyCode upperKey(KeyCode k);
// The character byte of a key.
inline uint8_t keyChar(KeyCode k) { return uint8_t(k & 0xFF); }

// Decimal text without leading spaces: 16-bit and 32-bit.
pc::PString<6> intToText(int16_t v);
pc::PString<11> longToText(int32_t v);
// A copy with a-z turned into A-Z and nothing else changed.
pc::String255 upperCopy(std::string_view s);
// n copies of c (nothing for n <= 0).
pc::String255 repeatChar(char c, int n);
// s cut or padded to exactly n characters, with spaces or with pad.
pc::String255 padTo(std::string_view s, int n);
pc::String255 padToWith(std::string_view s, int n, char pad);
// 1-based position of the last occurrence of pattern in s; 0 when there is
// none or either is empty.
int lastPos(std::string_view pattern, std::string_view s);
inline int16_t maxInt(int16_t a, int16_t b) { return a > b ? a : b; }
inline int16_t minInt(int16_t a, int16_t b) { return a < b ? a : b; }
inline int16_t signOf(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The program's parameters as the run time hands them over: main passes
// argc/argv once, the display and input layers read their switches here.
// paramStr(0) is the program name; parameters beyond 32 are dropped.
void setParams(int argc, const char* const* argv);
int paramCount();
pc::String255 paramStr(int i);

}  // namespace qrx::screen
