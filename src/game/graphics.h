// The game's own graphics layer: the 320 x 200 four-colour mode with its
// interleaved CGA memory and the 640 x 350 sixteen-colour planar mode, on
// the virtual PC's display memory. Images are byte strings: width and
// height (16-bit, low byte first), then the rows in the mode's layout
// (CGA: 2 bits a pixel, leftmost in the high bits; EGA: each row as the
// four planes one after the other, 1 bit a pixel). Sprites and saved
// screen areas share the format.
#pragma once
#include <cstdint>
#include <string_view>

namespace glyfall::gfx {

enum class Driver : uint8_t { Cga, Ega };
enum class PutOp : uint8_t { Copy, Xor, Or, And };
enum class Font : uint8_t { Default, Small };

// Enters the mode of a driver and clears it. Both drivers are built in.
void initGraph(Driver d);
// Back to the 80 x 25 text mode.
void closeGraph();
Driver driver();
int maxX();
int maxY();

void clearDevice();
void setColour(uint8_t colour);
uint8_t colour();
// Solid rectangle, corners included, clipped to the screen.
void bar(uint8_t colour, int x1, int y1, int x2, int y2);
// A one-pixel line in the current colour.
void line(int x1, int y1, int x2, int y2);
void putPixel(int x, int y, uint8_t colour);
uint8_t getPixel(int x, int y);

int imageWidth(const uint8_t* image);
int imageHeight(const uint8_t* image);
// Bytes that getImage needs for the rectangle (corners included).
uint32_t imageSize(int x1, int y1, int x2, int y2);
void getImage(int x1, int y1, int x2, int y2, uint8_t* out);
void putImage(int x, int y, const uint8_t* image, PutOp op);

// Text in the current colour with its top left at (x, y); the background
// shows through.
void setTextStyle(Font f);
Font textStyle();
void outTextXY(int x, int y, std::string_view text);
int textWidth(std::string_view text);
// Whether the stroked font's tables are in order (checked before use).
bool smallFontReady();

}  // namespace glyfall::gfx
