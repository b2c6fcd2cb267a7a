// The graphics layer of the graphics shell: bars, lines, rectangles, saved
// and restored screen areas, images with a raster operation or through a
// mask, and text in the built-in fonts, all drawn into the current page of
// mode 10h (display.drawPage) through the EGA's graphics controller, a byte
// (eight pixels) at a time.
//
// Coordinates are pixels, 16-bit signed, (0, 0) top left. Shapes and text
// are not clipped (callers keep them on screen); the image operations that
// say so are clipped to display.clipRect.
#pragma once
#include <cstdint>
#include <string_view>

#include "shell/screen/display.h"

namespace qrx::screen {

// How an image combines with the screen, plane by plane.
enum WriteOp : uint8_t { WRITE_COPY = 0, WRITE_XOR = 1, WRITE_AND = 2, WRITE_OR = 3 };

// --- PlanarImage and masked image layout ---
// A PlanarImage is: width (16-bit LE, pixels), height (16-bit LE), then
// planes 3, 2, 1, 0, each height rows of R = (width - 1) div 8 + 1 bytes,
// leftmost pixel in bit 7, bits past the width 0. A masked image has the
// same two words and five planes: the mask (bit 1 = transparent) first,
// then planes 3, 2, 1, 0 (0 under transparent pixels). Picture files carry
// both, so the layout is fixed to the byte.
constexpr uint32_t IMAGE_HEADER_BYTES = 4;
inline uint16_t imageWidth(const uint8_t* image) { return uint16_t(image[0] | image[1] << 8); }
inline uint16_t imageHeight(const uint8_t* image) { return uint16_t(image[2] | image[3] << 8); }
// Bytes per row of one plane for a width (0 for width 0).
inline uint16_t imageRowBytes(uint16_t width) { return width ? uint16_t((width - 1) / 8 + 1) : 0; }
inline uint32_t planeBytes(uint16_t width, uint16_t height) {
    return uint32_t(imageRowBytes(width)) * height;
}
// Whole sizes of the two kinds, header included.
inline uint32_t planarImageBytes(uint16_t width, uint16_t height) {
    return IMAGE_HEADER_BYTES + 4 * planeBytes(width, height);
}
inline uint32_t maskedImageBytes(uint16_t width, uint16_t height) {
    return IMAGE_HEADER_BYTES + 5 * planeBytes(width, height);
}
// Start of colour plane p (0-3) of a PlanarImage, and of a masked image;
// the mask of a masked image is its first stored plane.
inline const uint8_t* imagePlane(const uint8_t* image, int p) {
    return image + IMAGE_HEADER_BYTES + (3 - p) * planeBytes(imageWidth(image), imageHeight(image));
}
inline const uint8_t* maskedPlane(const uint8_t* image, int p) {
    return image + IMAGE_HEADER_BYTES + (4 - p) * planeBytes(imageWidth(image), imageHeight(image));
}
inline const uint8_t* maskedMask(const uint8_t* image) { return image + IMAGE_HEADER_BYTES; }

// --- Clipping ---
// clipRect := the rectangle widened to whole bytes: x1 down to a multiple
// of 8, x2 to ((x2 + 1) div 8) * 8 - 1.
void setClip(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The clip rectangle back to the whole screen (display.fullScreenRect).
void clipToScreen();
// A solid bar of colour 0 over clipRect.
void clearClip();

// --- Shapes (not clipped) ---
// Fills the rectangle of the two corners (either order, both included).
// The first row drawn takes the pattern's high byte when y1 is even and
// its low byte when odd, alternating from there; pattern bit 1 sets the
// pixel to colour AND 15, bit 0 leaves it. FFFFh is solid.
void fillBar(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, uint16_t pattern);
// Both ends included; Bresenham from the left end, vertical lines from the
// upper end.
void drawLineSegment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
// Solid bar when filled; else the four sides: top, right, bottom, left.
void drawRectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour, bool filled);

// --- Images ---
// Bytes getImage needs for the rectangle: ((x2-x1) div 8 + 1) * (y2-y1+1) * 4 + 4.
uint32_t imageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Stores the part of the rectangle inside clipRect as a PlanarImage (its
// reduced width and height); nothing when it lies wholly outside.
void getImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* buffer);
// Top-left corner at (x, y), combined by op; clipped to clipRect.
void putImage(int16_t x, int16_t y, const uint8_t* image, WriteOp op);
// The same without clipping: the caller keeps the image on the screen.
void putImageFast(int16_t x, int16_t y, const uint8_t* image, WriteOp op);
// A masked image, clipped: the mask is ANDed into all four planes, then
// each colour plane ORed into its screen plane.
void putMaskedImage(int16_t x, int16_t y, const uint8_t* masked);
// ANDs row r of every plane of `target` (a PlanarImage, changed in place)
// with row r of the first stored plane of `mask`, from byte x div 8 of the
// mask's row. The mask must be as high as the target and reach
// (x div 8) + R bytes a row.
void maskImageWith(int16_t x, uint8_t* target, const uint8_t* mask);
// Copies a PlanarImage; a corner left of or above clipRect is moved to the
// clip's edge instead of cutting the image; cut at the right and bottom.
void restoreImage(int16_t x, int16_t y, const uint8_t* image);

// --- Text (not clipped; glyph bits 1 set the pixel, bits 0 leave it) ---
// Makes a font current (FONT_8X14, FONT_TEXT12, FONT_TITLE15); width is
// its cell width (0 for a proportional font), height its rows.
void selectFont(uint8_t font, uint16_t& width, uint16_t& height);
// Width in pixels of the text in the current font; 0 when empty.
uint16_t measureText(std::string_view text);
// Width of one character in the current font.
uint16_t charWidth(uint8_t c);
// Text position := (x, y), text colour := colour (each byte ANDed with the
// mode's colour mask), then draws the text; x advances past it.
void drawTextAt(int16_t x, int16_t y, uint16_t colour, std::string_view text);
// Draws at the current text position in the current text colour.
void drawText(std::string_view text);
// The article pages draw a character at a time: setDrawChar and
// setTextColour, then drawCharAt places it.
void setDrawChar(uint8_t c);
void setTextColour(uint16_t colour);
void drawCharAt(int16_t x, int16_t y);
int16_t textX();
int16_t textY();

// Text state of the layer; reset by resetGraphics (the current font lives
// in display.currentFont).
struct TextState {
    int16_t x = 0, y = 0;
    uint16_t colour = 15;
    uint8_t drawChar = ' ';
};
extern TextState textState;
void resetGraphics();

}  // namespace qrx::screen
