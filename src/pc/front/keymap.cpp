#include "pc/front/keymap.h"

namespace pc::keymap {

namespace {
const uint8_t LETTERS[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                             0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
}  // namespace

uint8_t commandScan(uint8_t physicalScan, int sym) {
    if (sym >= 'a' && sym <= 'z' && physicalScan && !isModifierScan(physicalScan)) {
        // Only keys of the typing area: the keypad and function keys stay.
        bool typing = (physicalScan >= 0x02 && physicalScan <= 0x0D) || (physicalScan >= 0x10 && physicalScan <= 0x1B) ||
                      (physicalScan >= 0x1E && physicalScan <= 0x29) || (physicalScan >= 0x2B && physicalScan <= 0x35) ||
                      physicalScan == 0x56;
        if (typing) return LETTERS[sym - 'a'];
    }
    return physicalScan;
}

uint8_t pcScan(int u) {
    if (u >= 4 && u <= 29) return LETTERS[u - 4];
    if (u >= 30 && u <= 39) return uint8_t(0x02 + (u - 30));  // 1-9, 0
    if (u >= 58 && u <= 67) return uint8_t(0x3B + (u - 58));  // F1-F10
    if (u >= 89 && u <= 99) {                                 // keypad 1-9, 0, .
        static const uint8_t KP[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};
        return KP[u - 89];
    }
    switch (u) {
    case 40: return 0x1C;   // Return
    case 41: return 0x01;   // Escape
    case 42: return 0x0E;   // Backspace
    case 43: return 0x0F;   // Tab
    case 44: return 0x39;   // Space
    case 45: return 0x0C;   // - _
    case 46: return 0x0D;   // = +
    case 47: return 0x1A;   // [ {
    case 48: return 0x1B;   // ] }
    case 49: return 0x2B;   // backslash |
    case 50: return 0x2B;   // the key beside Enter on other layouts
    case 51: return 0x27;   // ; :
    case 52: return 0x28;   // ' "
    case 53: return 0x29;   // ` ~
    case 54: return 0x33;   // , <
    case 55: return 0x34;   // . >
    case 56: return 0x35;   // / ?
    case 57: return 0x3A;   // Caps Lock
    case 68: return 0x57;   // F11
    case 69: return 0x58;   // F12
    case 71: return 0x46;   // Scroll Lock
    case 73: return 0x52;   // Insert
    case 74: return 0x47;   // Home
    case 75: return 0x49;   // Page Up
    case 76: return 0x53;   // Delete
    case 77: return 0x4F;   // End
    case 78: return 0x51;   // Page Down
    case 79: return 0x4D;   // Right
    case 80: return 0x4B;   // Left
    case 81: return 0x50;   // Down
    case 82: return 0x48;   // Up
    case 83: return 0x45;   // Num Lock
    case 84: return 0x35;   // keypad /
    case 85: return 0x37;   // keypad *
    case 86: return 0x4A;   // keypad -
    case 87: return 0x4E;   // keypad +
    case 88: return 0x1C;   // keypad Enter
    case 100: return 0x56;  // the extra key left of Z on other layouts
    case 224: case 228: return 0x1D;  // Ctrl
    case 225: return 0x2A;            // left Shift
    case 229: return 0x36;            // right Shift
    case 226: case 230: return 0x38;  // Alt
    default: return 0;
    }
}

bool isModifierScan(uint8_t s) {
    return s == 0x1D || s == 0x2A || s == 0x36 || s == 0x38 || s == 0x3A || s == 0x45 || s == 0x46;
}

}  // namespace pc::keymap
