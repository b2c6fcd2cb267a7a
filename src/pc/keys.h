// The PC keyboard: scan codes (set 1) and the BIOS key words they give
// with Shift, Ctrl and Alt.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc::keys {

// Scan codes of keys the layer and its front-ends name.
enum : uint8_t {
    SC_ESC = 0x01, SC_1 = 0x02, SC_0 = 0x0B, SC_MINUS = 0x0C, SC_EQUALS = 0x0D,
    SC_BACKSPACE = 0x0E, SC_TAB = 0x0F, SC_Q = 0x10, SC_P = 0x19, SC_ENTER = 0x1C,
    SC_LCTRL = 0x1D, SC_A = 0x1E, SC_L = 0x26, SC_LSHIFT = 0x2A, SC_Z = 0x2C,
    SC_M = 0x32, SC_RSHIFT = 0x36, SC_KP_STAR = 0x37, SC_LALT = 0x38, SC_SPACE = 0x39,
    SC_CAPS = 0x3A, SC_F1 = 0x3B, SC_F10 = 0x44, SC_NUMLOCK = 0x45, SC_SCROLL = 0x46,
    SC_HOME = 0x47, SC_UP = 0x48, SC_PGUP = 0x49, SC_KP_MINUS = 0x4A, SC_LEFT = 0x4B,
    SC_KP_5 = 0x4C, SC_RIGHT = 0x4D, SC_KP_PLUS = 0x4E, SC_END = 0x4F, SC_DOWN = 0x50,
    SC_PGDN = 0x51, SC_INS = 0x52, SC_DEL = 0x53, SC_F11 = 0x57, SC_F12 = 0x58,
};

// The four BIOS words of a scan code: normal, shifted, with Ctrl, with Alt
// (0 where the BIOS gives nothing). For example F1 3B00h / 5400h / 5E00h /
// 6800h; O 186Fh / 184Fh / 180Fh / 1800h; Tab 0F09h / 0F00h / 9400h / A500h.
struct KeyWords { uint16_t normal, shift, ctrl, alt; };
KeyWords wordsFor(uint8_t scan);
// The word for a key press with the modifiers (SHIFT_* bits; Alt wins over
// Ctrl, Ctrl over Shift, and Caps Lock flips Shift on the letter keys). When
// the front-end knows the character the host layout gives (ch != 0) and
// neither Ctrl nor Alt is down, that character replaces the table's low byte.
uint16_t wordFor(uint8_t scan, uint8_t mods, uint8_t ch = 0);

// Key names of the headless script (docs/virtual-pc.md): "Enter", "F1",
// "Alt+X", "Ctrl+X", "Shift+Tab", a single printable character; names and
// prefixes in any case. Gives the scan code and modifiers (and ch for a
// character typed without Ctrl or Alt); false for an unknown name.
bool parseKeyName(std::string_view name, uint8_t& scan, uint8_t& mods, uint8_t& ch);
// The key of the US layout that types character c (code page 437) and
// whether it needs Shift (mods SHIFT_LEFT); scan 0 for a character that no
// key gives. False for a control character that no key gives (Esc,
// Backspace, Tab and Enter are found).
bool charKey(uint8_t c, uint8_t& scan, uint8_t& mods);

}  // namespace pc::keys
