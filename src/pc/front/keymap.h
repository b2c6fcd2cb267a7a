// Host keyboard to PC keyboard: USB HID usage codes (the numbers SDL's
// scancodes carry) to PC scan codes (set 1).
#pragma once
#include <cstdint>

namespace pc::keymap {

// The PC scan code of a HID usage, 0 for keys the PC has not.
uint8_t pcScan(int hidUsage);
// The scan code a Ctrl or Alt combination goes out with: a letter key
// counts as the letter the host layout puts on it (`keySym`, the layout's
// lower-case character, or any other value), so Ctrl+Z and Alt+Q are the
// keys labelled Z and Q on any layout; other keys keep their place.
uint8_t commandScan(uint8_t physicalScan, int keySym);
// Whether the key is a modifier or lock key (its press types nothing).
bool isModifierScan(uint8_t scan);

// HID usages the front-ends name.
enum : int {
    HID_A = 4, HID_Z = 29, HID_1 = 30, HID_0 = 39, HID_RETURN = 40, HID_ESCAPE = 41,
    HID_BACKSPACE = 42, HID_TAB = 43, HID_SPACE = 44, HID_F1 = 58, HID_F4 = 61, HID_F5 = 62,
    HID_F8 = 65, HID_F9 = 66, HID_F12 = 69, HID_KP_ENTER = 88, HID_LCTRL = 224, HID_RALT = 230,
};

}  // namespace pc::keymap
