// Display memory and the EGA/VGA registers under the BIOS: text memory,
// the 4-plane memory with its sequencer and graphics controller, CGA
// memory, and turning the shown picture into RGB.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace pc::video {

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
// CRTC start address: the byte offset into each plane of the shown page.
void setDisplayStart(uint16_t offset);
uint16_t displayStart();

// A read of A000h:offset: loads the four latches and returns the byte of
// the read mode (read mode 0: the plane of read map select).
uint8_t planarRead(uint16_t offset);
// A write to A000h:offset through the write mode, rotate, function, set/
// reset, bit mask and map mask (write mode 1 stores the latches).
void planarWrite(uint16_t offset, uint8_t value);

// --- Turning the shown picture into colours ---
// A 6-bit rgbRGB palette code as 0xRRGGBB.
uint32_t paletteCodeToRgb(uint8_t code);
// The 16 text colours of a CGA/VGA text mode as 0xRRGGBB (colour 6 brown).
uint32_t textColourRgb(uint8_t index);
// Size in pixels of a graphics mode's picture; false for text modes.
bool graphicsSize(uint8_t mode, int& width, int& height);
// The shown page of a graphics mode as 0xFFRRGGBB pixels, width x height
// of graphicsSize. False (out untouched) in a text mode.
bool renderGraphics(const Machine& m, uint32_t* out);

}  // namespace pc::video
