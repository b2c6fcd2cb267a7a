// Character cells of the text shell: writing, centring, filling, frames,
// saved rectangles. Rows and columns count from 1.
//
// Every operation writes through the current text base: the display's text
// memory at start-up, the 8,000-byte off-screen buffer once the text shell
// composes off the screen, or for a moment any other cell array with its own
// width and height (the menu's contents page). Writes are not checked against
// the base's size except by restoreTextRect: callers keep their rectangles on
// the screen.
#pragma once
#include <cstdint>
#include <string_view>

namespace qrx::screen {

// Attribute 55h never reaches the screen: given as an attribute it means
// "keep the attribute that is there".
constexpr uint8_t KEEP_ATTR = 0x55;
constexpr uint32_t TEXT_BUFFER_SIZE = 8000;

// top-left, top, top-right, left, inside, right, bottom-left, bottom, bottom-right
struct FrameChars {
    uint8_t c[9];
};

struct TextScreen {
    uint8_t rows = 25;
    uint8_t columns = 80;
    uint8_t activePage = 0;
    uint16_t pageSize = 4096;
    uint16_t pageOffset = 0;
    uint16_t textSegment = 0xB800;
    uint16_t cursorShape = 0x0607;   // start line high, end line low
};
extern TextScreen textScreen;

// Where the cell operations write.
struct TextBase {
    uint8_t* cells = nullptr;        // cell (1, 1)
    uint16_t columns = 80;
    uint16_t rows = 25;
    uint32_t size = 0;               // bytes behind cells (bounds for the base's own copies)
};
extern TextBase textBase;
// The off-screen buffer the text shell composes in.
extern uint8_t textBuffer[TEXT_BUFFER_SIZE];

// Takes the geometry from the BIOS and points the base at display memory.
void initTextScreen();
// The display's text memory for the current segment and page (nullptr when
// there is none), and the bytes from there to the end of that memory.
uint8_t* displayTextCells(uint32_t* bytesLeft = nullptr);
// Base moves. setTextBase keeps nothing of the old base; callers that move it
// for a moment keep the TextBase they had and put it back with restoreBase.
void setTextBase(uint8_t* cells, uint16_t columns, uint16_t rows, uint32_t size);
void restoreBase(const TextBase& saved);
void useDisplayBase();
// Clears the off-screen buffer and points the base at it (80 x 25 cells).
void useBufferBase();
// Copies the off-screen buffer to the display's text memory (as much of it
// as that memory holds) and marks the display changed.
void showTextBuffer();

// Hardware cursor on display page 0.
void setCursor(int row, int column);
// Hides the hardware cursor / puts back the shape found at start-up.
void hideCursor();
void showCursor();

void writeAt(int row, int column, uint8_t attr, std::string_view text);
// Starts at column (left + right - 1 - length) div 2 + 1.
void writeCentred(int row, int left, int right, uint8_t attr, std::string_view text);
int centredColumn(int left, int right, int length);
void fillRect(int row, int column, int height, int width, uint8_t attr, uint8_t ch);
void fillAttr(int row, int column, int height, int width, uint8_t attr);
void drawFrame(int row, int column, int height, int width, uint8_t interiorAttr,
               uint8_t frameAttr, const FrameChars& frame);
// Saved rectangle: width byte, height byte, then height x width cells.
uint32_t textSaveSize(int width, int height);
// buffer holds textSaveSize(width, height) bytes.
void saveTextRect(int row, int column, int height, int width, uint8_t* buffer);
// Writes a saved rectangle back with its top-left cell at (row, column),
// clipped to the base.
void restoreTextRect(int row, int column, const uint8_t* buffer);
uint8_t readAttr(int row, int column);
uint8_t readChar(int row, int column);

}  // namespace qrx::screen
