// Code page 437 <-> Unicode. Bytes 1-31 and 127 map to the glyphs a PC
// shows for them (the smileys, card suits, arrows, house), byte 0 to a space.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t cp437ToUnicode(uint8_t byte);
// Writes the UTF-8 form of a byte's glyph to out (up to 3 bytes); returns its length.
size_t cp437ToUtf8(uint8_t byte, char out[4]);
std::string cp437ToUtf8(std::string_view bytes);
// The byte for a Unicode character, or -1 when code page 437 has none.
// Plain ASCII control characters (TAB, CR, LF ...) map to themselves.
int unicodeToCp437(char32_t c);
// Decodes UTF-8 text into code page 437 bytes. Returns false (and stops)
// at invalid UTF-8 or a character code page 437 cannot show; badOffset is
// then the byte offset of the offending character.
bool utf8ToCp437(std::string_view utf8, std::string& out, size_t* badOffset = nullptr);
// The ASCII letters a-z in upper case, every other byte as it is: how DOS
// compares names and batch words (code page 437's accented letters stay).
std::string upperAscii(std::string_view s);
constexpr char upperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace pc
