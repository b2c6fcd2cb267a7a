// BIOS services: video (INT 10h), keyboard (INT 16h) and the data area.
#pragma once
#include <cstdint>

#include "pc/types.h"

namespace pc::bios {

// --- Data area (segment 0040h) ---
uint8_t bdaByte(uint16_t offset);
uint16_t bdaWord(uint16_t offset);

// --- Video ---
// Sets a video mode (AH=00h): 03h, 07h, 04h, 05h, 06h, 0Dh, 0Eh, 10h,
// 12h (and 00h-02h as text modes). Clears display memory, resets the
// palette, cursor and data-area bytes of the mode. A mode the configured
// adapter cannot show is refused: the mode stays as it was (so a program
// that reads the mode back sees the refusal). mda and hercules show 07h
// only; cga and mcga 00h-06h; ega and ega64 add 0Dh, 0Eh and 10h; vga
// also 07h and 12h.
void setVideoMode(uint8_t mode);
// AH=05h: shows another text page, any that fits in the mode's text
// memory (0-7 in 80 columns, 0-15 in 40, 0 in mode 7); the data area's
// active page and page start follow. A page that does not fit, and any
// page in a graphics mode, is ignored.
void setActivePage(uint8_t page);
// AH=0Fh: the current mode, columns and active page.
uint8_t videoMode();
uint8_t videoColumns();
uint8_t activePage();
// AH=02h / 03h.
void setCursorPos(uint8_t page, uint8_t row, uint8_t col);
void cursorPos(uint8_t page, uint8_t& row, uint8_t& col);
// AH=01h: start and end scan lines; start with bit 5 set hides the cursor.
void setCursorShape(uint8_t start, uint8_t end);
void cursorShape(uint8_t& start, uint8_t& end);
// AH=06h/07h: scrolls a window of the active text page up or down by
// lines (0 blanks it) and fills with attr.
void scrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
void scrollDown(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right);
// AH=0Eh: teletype output on the active page (CR, LF, BS, BEL, scrolling).
// In graphics modes characters are drawn with the mode's font in the
// brightest colour, or in `colour` (BL) with teletypeColour.
void teletype(uint8_t ch);
void teletypeColour(uint8_t ch, uint8_t colour);
// AH=09h: writes ch with attr count times at the cursor (the cursor stays).
// In graphics modes attr is the colour, with bit 7 to XOR the glyph in.
void writeCharAttr(uint8_t ch, uint8_t attr, uint16_t count);
// AH=08h: character and attribute at the cursor (graphics modes: the
// character whose glyph the cell shows, attribute 0).
uint16_t readCharAttr();
// AX=1000h / 1001h / 1002h: palette registers as 6-bit rgbRGB codes.
void setPaletteRegister(uint8_t index, uint8_t value);
void setOverscan(uint8_t value);
void setAllPalette(const uint8_t regs[17]);  // 16 registers, then the overscan
// AH=0Bh BH=01h: CGA palette select; BH=00h: background/border colour.
void setCgaPalette(uint8_t id);
void setCgaBackground(uint8_t colour);
// AH=12h BL=10h: EGA information. On a machine without an EGA-class BIOS
// the registers come back unchanged (the caller passes BH=FFh in).
// bh: 0 colour, 1 mono; bl: memory 0=64K .. 3=256K.
void egaInformation(uint8_t& bh, uint8_t& bl, uint8_t& ch, uint8_t& cl);
// AX=1A00h: display combination. al = 1Ah when supported; bl active display
// code (01h MDA, 02h CGA, 04h EGA colour, 05h EGA mono, 07h VGA mono,
// 08h VGA colour, 0Bh MCGA mono, 0Ch MCGA colour), bh alternate.
void displayCombination(uint8_t& al, uint8_t& bl, uint8_t& bh);

// --- Keyboard ---
// AH=01h: the key word waiting in the buffer, without removing it.
bool keyPeek(uint16_t& word);
// AH=00h: the next key word; waits (pumping the machine) until there is one.
uint16_t keyRead();
// AH=02h: the shift-state byte.
uint8_t shiftState();
// Puts a key word into the buffer as the keyboard interrupt would; false
// when the buffer (15 keys) is full.
bool keyStuff(uint16_t word);
// True when no key waits (never pumps, never feeds the script).
bool keyBufferEmpty();

}  // namespace pc::bios
