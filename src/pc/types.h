// The plain names a program and the virtual PC share: the kinds of machine
// and mouse, the offsets into the BIOS data area and its shift bits. What
// the machine record holds is machine.h's, for the run time and the
// front-ends only.
#pragma once
#include <cstdint>

namespace pc {

enum class MachineKind : uint8_t { Vga, Ega, Ega64, Mcga, Cga, Hercules, Mda };
enum class MouseKind : uint8_t { On, Off, Iret };

// Offsets into the BIOS data area (segment 0040h).
enum : uint16_t {
    BDA_SHIFT_STATE = 0x17,
    BDA_KBD_HEAD = 0x1A,
    BDA_KBD_TAIL = 0x1C,
    BDA_KBD_BUFFER = 0x1E,      // 16 words, 15 keys usable
    BDA_KBD_BUFFER_END = 0x3E,
    BDA_VIDEO_MODE = 0x49,
    BDA_COLUMNS = 0x4A,         // word
    BDA_PAGE_SIZE = 0x4C,       // word
    BDA_PAGE_START = 0x4E,      // word
    BDA_CURSOR_POS = 0x50,      // 8 words (col, row) per page
    BDA_CURSOR_SHAPE = 0x60,    // word: end line, start line
    BDA_ACTIVE_PAGE = 0x62,
    BDA_CRTC_PORT = 0x63,       // word: 3D4h colour, 3B4h mono
    BDA_TICKS = 0x6C,           // dword
    BDA_MIDNIGHT = 0x70,
    BDA_ROWS_MINUS_1 = 0x84,
    BDA_CHAR_HEIGHT = 0x85,     // word
};

// Shift-state bits of BDA 0x17 (also the modifier bits of HostEvent).
enum : uint8_t {
    SHIFT_RIGHT = 0x01, SHIFT_LEFT = 0x02, SHIFT_CTRL = 0x04, SHIFT_ALT = 0x08,
    SHIFT_SCROLL_LOCK = 0x10, SHIFT_NUM_LOCK = 0x20, SHIFT_CAPS_LOCK = 0x40, SHIFT_INSERT = 0x80,
};

}  // namespace pc
