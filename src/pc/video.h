// Display memory and the EGA/VGA registers under the BIOS: text memory,
// the 4-plane memory with its sequencer and graphics controller, CGA
// memory, and turning the shown picture into RGB.
#pragma once
#include <cstdint>

#include "pc/types.h"

namespace pc::video {

// What the BIOS knows of a video mode.
struct ModeInfo {
    uint8_t mode;
    bool text;
    bool mono;                 // mode 7: monochrome text at B000h
    uint8_t columns, rows;     // text cells (in graphics modes: of the BIOS font)
    int width, height;         // pixels
    uint16_t bytesPerLine;     // graphics: bytes of one scan line (of a plane)
    uint16_t pageSize;         // data area 0x4C
    uint16_t segment;          // A000h, B000h or B800h
    uint8_t bitsPerPixel;      // 1, 2 or 4 (text: 4)
};
// False for a mode the layer does not know.
bool modeInfo(uint8_t mode, ModeInfo& info);

// Text memory of a segment: B800h (colour) or B000h (mono); nullptr for
// any other. Writes through it are seen at the next present.
uint8_t* textMemory(uint16_t segment);
// CGA graphics memory (B800h, even lines at 0, odd lines at 2000h).
uint8_t* cgaMemory();

// EGA sequencer (3C4h/3C5h) and graphics controller (3CEh/3CFh) registers
// that matter to a planar layer: sequencer 2 (map mask); GC 0 set/reset,
// 1 enable set/reset, 2 colour compare, 3 data rotate / function, 4 read
// map select, 5 mode (write modes 0-2, read modes 0-1), 7 colour don't care,
// 8 bit mask.
void outSequencer(uint8_t index, uint8_t value);
void outGraphics(uint8_t index, uint8_t value);
// Their indexes, by name.
enum : uint8_t {
    SEQ_MAP_MASK = 2,
    GC_SET_RESET = 0,
    GC_ENABLE_SET_RESET = 1,
    GC_COLOR_COMPARE = 2,
    GC_DATA_ROTATE = 3,        // bits 0-2 rotate count, bits 3-4 the function below
    GC_READ_MAP = 4,
    GC_MODE = 5,               // bits 0-1 the write mode, bit 3 the read mode
    GC_COLOR_DONT_CARE = 7,
    GC_BIT_MASK = 8,
};
// The functions of GC_DATA_ROTATE: how written data meets the latches.
enum : uint8_t { GC_COPY = 0x00, GC_AND = 0x08, GC_OR = 0x10, GC_XOR = 0x18 };
// GC_MODE's write modes: 0 data (through set/reset), 1 the latches, 2 a
// colour into the bits of the mask.
enum : uint8_t { GC_WRITE_DATA = 0, GC_WRITE_LATCHES = 1, GC_WRITE_COLOUR = 2 };
// CRTC start address: the byte offset into each plane of the shown page.
void setDisplayStart(uint16_t offset);
uint16_t displayStart();

// A read of A000h:offset: loads the four latches and returns the byte of
// the read mode (read mode 0: the plane of read map select).
uint8_t planarRead(uint16_t offset);
// A write to A000h:offset through the write mode, rotate, function, set/
// reset, bit mask and map mask (write mode 1 stores the latches).
void planarWrite(uint16_t offset, uint8_t value);
// A write of value at A000h:offset to the bits of mask only: sets the bit
// mask, reads the byte to load the latches (which keep the other bits)
// and writes. The bit mask stays as set.
inline void planarWriteMasked(uint16_t offset, uint8_t mask, uint8_t value) {
    outGraphics(GC_BIT_MASK, mask);
    planarRead(offset);
    planarWrite(offset, value);
}
// String instructions on A000h: count bytes at offset, each through the
// same write path as planarWrite. planarWriteString is REP MOVSB (the
// latches stay as they are), planarFillString REP STOSB of one value,
// planarModifyString a read-modify-write of each byte (as AND/OR/XOR with
// a memory operand do: the byte's read loads the latches, then the write).
void planarWriteString(uint16_t offset, const uint8_t* data, uint16_t count);
void planarFillString(uint16_t offset, uint8_t value, uint16_t count);
void planarModifyString(uint16_t offset, const uint8_t* data, uint16_t count);
// Copies count bytes of all four planes from `from` to `to` in one pass
// (write mode 1: each read loads the latches, each write stores them);
// the write mode is put back afterwards.
void planarCopy(uint16_t to, uint16_t from, uint16_t count);

// --- Turning the shown picture into colours ---
// A 6-bit rgbRGB palette code as 0xRRGGBB.
uint32_t paletteCodeToRgb(uint8_t code);
// The 16 text colours of a CGA/VGA text mode as 0xRRGGBB (colour 6 brown).
uint32_t textColourRgb(uint8_t index);
// The colour a palette register code gives in a mode: 200-line modes
// (04h-06h, 0Dh, 0Eh, and CGA text) read bits 0-2 as RGB and bit 4 as
// intensity; the others the full 6-bit code.
uint32_t colourOfCode(uint8_t mode, uint8_t code);
// Size in pixels of a graphics mode's picture; false for text modes.
bool graphicsSize(uint8_t mode, int& width, int& height);

}  // namespace pc::video
