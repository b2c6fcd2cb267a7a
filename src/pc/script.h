// The headless key script (PELLAVON_KEYS): tokens separated by white space.
//   Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn
//   Ins Del F1..F12, Alt+X, Ctrl+X, Shift+Tab   named keys
//   a single character                            that key
//   "text"                                        its characters, one key each
//   wait:N   click:X,Y   swap   dump:NAME
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace pc::script {

struct Token {
    enum Kind : uint8_t { End, Key, Click, Wait, Swap, Dump, Error };
    Kind kind = End;
    uint8_t scan = 0, mods = 0, ch = 0;   // Key
    int x = 0, y = 0;                     // Click: column/row (text) or pixel (graphics)
    uint32_t ticks = 0;                   // Wait
    std::string text;                     // Dump: the name; Error: the bad token
};

// Flag in a script position: the position lies inside a "text" token.
constexpr uint32_t IN_TEXT = 0x80000000u;

// Reads the token at pos (a byte offset, maybe with IN_TEXT) and moves pos
// past it. At the end of the text: End, pos unchanged.
Token next(std::string_view script, uint32_t& pos);
// Checks a whole script; false with a message naming the first bad token.
bool check(std::string_view script, std::string& error);
// Loads PELLAVON_KEYS (inline, or @file) into the machine and rewinds it.
// False with a message when the file cannot be read, the script is too
// long or a token is bad.
bool load(Machine& m, const char* setting, std::string& error);

}  // namespace pc::script
