#include "shell/screen/text_screen.h"

#include <cstring>

#include "pc/bios.h"
#include "pc/pc.h"
#include "pc/video.h"
#include "shell/screen/display.h"

namespace qrx::screen {

TextScreen textScreen;
TextBase textBase;
uint8_t textBuffer[TEXT_BUFFER_SIZE];

namespace {

// The byte offset of a cell from the base, or -1 when the cell (both its
// bytes) lies outside what the base holds. Positions off the right edge run
// on into the next row as they would in display memory.
long cellOffset(int row, int column) {
    long off = (long(row - 1) * textBase.columns + (column - 1)) * 2;
    if (!textBase.cells || off < 0 || off + 1 >= long(textBase.size)) return -1;
    return off;
}

void putCell(int row, int column, uint8_t ch, uint8_t attr) {
    long off = cellOffset(row, column);
    if (off < 0) return;
    textBase.cells[off] = ch;
    if (attr != KEEP_ATTR) textBase.cells[off + 1] = attr;
}

}  // namespace

uint8_t* displayTextCells(uint32_t* bytesLeft) {
    uint8_t* mem = pc::video::textMemory(textScreen.textSegment);
    uint32_t size = textScreen.textSegment == 0xB000 ? 4096 : 32768;
    uint32_t offset = textScreen.pageOffset < size ? textScreen.pageOffset : 0;
    if (bytesLeft) *bytesLeft = mem ? size - offset : 0;
    return mem ? mem + offset : nullptr;
}

void initTextScreen() {
    textScreen = TextScreen{};
    int rows = pc::bios::bdaByte(0x84) + 1;
    textScreen.rows = uint8_t(rows == 1 ? 25 : rows);
    textScreen.columns = pc::bios::bdaByte(0x4A);
    if (textScreen.columns == 0) textScreen.columns = 80;
    textScreen.activePage = pc::bios::activePage();
    textScreen.pageSize = pc::bios::bdaWord(0x4C);
    textScreen.pageOffset = uint16_t(textScreen.activePage * textScreen.pageSize);
    textScreen.textSegment = display.adapterClass == ADAPTER_MONO ? 0xB000 : 0xB800;
    uint8_t start = 6, end = 7;
    pc::bios::cursorShape(start, end);
    textScreen.cursorShape = uint16_t(start << 8 | end);
    useDisplayBase();
}

void setTextBase(uint8_t* cells, uint16_t columns, uint16_t rows, uint32_t size) {
    textBase = TextBase{cells, columns, rows, size};
}

void restoreBase(const TextBase& saved) { textBase = saved; }

void useDisplayBase() {
    uint32_t left = 0;
    uint8_t* cells = displayTextCells(&left);
    setTextBase(cells, textScreen.columns, textScreen.rows, left);
}

void useBufferBase() {
    std::memset(textBuffer, 0, sizeof textBuffer);
    setTextBase(textBuffer, 80, 25, TEXT_BUFFER_SIZE);
}

void showTextBuffer() {
    uint32_t left = 0;
    uint8_t* cells = displayTextCells(&left);
    if (!cells) return;
    std::memcpy(cells, textBuffer, left < TEXT_BUFFER_SIZE ? left : TEXT_BUFFER_SIZE);
    pc::displayChanged();
}

void setCursor(int row, int column) {
    pc::bios::setCursorPos(0, uint8_t(row - 1), uint8_t(column - 1));
}

void hideCursor() { pc::bios::setCursorShape(0x20, 0x00); }

void showCursor() {
    pc::bios::setCursorShape(uint8_t(textScreen.cursorShape >> 8), uint8_t(textScreen.cursorShape));
}

void writeAt(int row, int column, uint8_t attr, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) putCell(row, column + int(i), uint8_t(text[i]), attr);
}


int centredColumn(int left, int right, int length) { return (left + right - 1 - length) / 2 + 1; }

void writeCentred(int row, int left, int right, uint8_t attr, std::string_view text) {
    writeAt(row, centredColumn(left, right, int(text.size())), attr, text);
}

void fillRect(int row, int column, int height, int width, uint8_t attr, uint8_t ch) {
    if (height <= 0 || width <= 0) return;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) putCell(row + r, column + c, ch, attr);
}

void fillAttr(int row, int column, int height, int width, uint8_t attr) {
    if (attr == KEEP_ATTR || height <= 0 || width <= 0) return;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            long off = cellOffset(row + r, column + c);
            if (off >= 0) textBase.cells[off + 1] = attr;
        }
}

void drawFrame(int row, int column, int height, int width, uint8_t interiorAttr,
               uint8_t frameAttr, const FrameChars& frame) {
    if (height <= 0 || width <= 0) return;
    auto edgeRow = [&](int r, uint8_t left, uint8_t mid, uint8_t right) {
        putCell(r, column, left, frameAttr);
        for (int c = 1; c < width - 1; ++c) putCell(r, column + c, mid, frameAttr);
        putCell(r, column + width - 1, right, frameAttr);
    };
    edgeRow(row, frame.c[0], frame.c[1], frame.c[2]);
    for (int r = 1; r < height - 1; ++r) {
        putCell(row + r, column, frame.c[3], frameAttr);
        if (interiorAttr != KEEP_ATTR)
            for (int c = 1; c < width - 1; ++c) putCell(row + r, column + c, frame.c[4], interiorAttr);
        putCell(row + r, column + width - 1, frame.c[5], frameAttr);
    }
    edgeRow(row + height - 1, frame.c[6], frame.c[7], frame.c[8]);
}

uint32_t textSaveSize(int width, int height) { return uint32_t((width * height + 1) * 2); }

void saveTextRect(int row, int column, int height, int width, uint8_t* buffer) {
    if (!buffer) return;
    buffer[0] = uint8_t(width);
    buffer[1] = uint8_t(height);
    uint8_t* out = buffer + 2;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            long off = cellOffset(row + r, column + c);
            *out++ = off >= 0 ? textBase.cells[off] : 0;
            *out++ = off >= 0 ? textBase.cells[off + 1] : 0;
        }
}

void restoreTextRect(int row, int column, const uint8_t* buffer) {
    if (!buffer) return;
    int width = buffer[0], height = buffer[1];
    const uint8_t* cells = buffer + 2;
    for (int r = 0; r < height; ++r) {
        int y = row + r;
        if (y < 1 || y > textBase.rows) continue;
        for (int c = 0; c < width; ++c) {
            int x = column + c;
            if (x < 1 || x > textBase.columns) continue;
            long off = cellOffset(y, x);
            if (off < 0) continue;
            const uint8_t* cell = cells + (r * width + c) * 2;
            textBase.cells[off] = cell[0];
            textBase.cells[off + 1] = cell[1];
        }
    }
}

uint8_t readAttr(int row, int column) {
    long off = cellOffset(row, column);
    return off >= 0 ? textBase.cells[off + 1] : 0;
}

uint8_t readChar(int row, int column) {
    long off = cellOffset(row, column);
    return off >= 0 ? textBase.cells[off] : 0;
}

}  // namespace qrx::screen
