// What display the shell runs on, and the video modes it sets.
//
// Decided once at start-up: the adapter class, whether the screens use
// monochrome attributes, and from that whether the shell draws in 640 x 350
// graphics or runs as the 80 x 25 text shell. The start mode is put back on
// every way out.
#pragma once
#include <cstdint>

#include "pc/pstring.h"

namespace qrx::screen {

enum : uint8_t {
    ADAPTER_MONO = 1,   // MDA, Hercules: mono text memory at B000h
    ADAPTER_CGA = 2,    // colour text shell (CGA, or anything forced or degraded to it)
    ADAPTER_MCGA = 3,
    ADAPTER_EGA = 4,    // EGA with 256 KB: graphics shell
    ADAPTER_VGA = 5,    // EGA-class BIOS with the display-combination call
};

// Font numbers of the graphics layer.
enum : uint8_t { FONT_NONE = 0, FONT_8X14 = 1, FONT_TEXT12 = 2, FONT_TITLE15 = 3 };

// Below this much free heap the graphics shell cannot keep its screens.
constexpr uint32_t GRAPHICS_MEMORY_NEEDED = 256000;

struct Rect16 {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DisplayState {
    uint8_t adapterClass = ADAPTER_CGA;
    bool monoAttributes = false;
    uint8_t startVideoMode = 3;
    bool ega256k = false;             // only used while detecting
    uint8_t graphicsMode = 0;         // last mode set from the graphics table (5 kept as 4)
    uint8_t colourMask = 0;
    uint8_t bitsPerPixel = 0;
    uint16_t bytesPerLine = 0;
    Rect16 clipRect;
    Rect16 fullScreenRect;
    uint16_t displaySegment = 0;
    uint16_t drawPage = 0;            // 0 front page, 8000h back page
    uint8_t fontsRegistered = 0;      // count of built-in fonts known to the graphics layer
    uint8_t currentFont = FONT_NONE;
};
extern DisplayState display;

// The two questions every screen asks.
inline bool pixelsShell() { return display.adapterClass >= ADAPTER_EGA; }
inline uint8_t adapterClass() { return display.adapterClass; }
inline bool monoAttributes() { return display.monoAttributes; }

// One row of the graphics mode table.
struct GraphicsModeInfo {
    uint8_t mode;
    uint8_t colourMask;
    uint16_t bytesPerLine;
    int16_t yMax, xMax;
    uint16_t segment;
};
// The modes the graphics layer knows (04h 06h 0Dh 0Eh 10h 11h 12h 13h).
constexpr int GRAPHICS_MODES = 8;
extern const GraphicsModeInfo GRAPHICS_MODE_TABLE[GRAPHICS_MODES];
// The row of a mode (5 looked up as 4); nullptr for modes not in the table.
const GraphicsModeInfo* graphicsModeInfo(uint8_t mode);

// The 17 palette bytes of the graphics shell (registers 0-15, border).
// Entries 0-7 are replaced from the menu pictures.
extern uint8_t shellPalette[17];

// What the machine told detection; split out so the rules can be tested
// without one.
struct DisplayProbe {
    uint8_t biosModeByte = 3;      // BDA 49h after mode 3 was set
    bool combinationSupported = false;  // AX=1A00h returned AL=1Ah
    uint8_t activeDisplayCode = 0;      // its BL
    bool egaBios = false;          // AH=12h BL=10h changed BH from FFh
    uint8_t egaMemoryCode = 0;     // its BL: 3 = 256 KB
    uint32_t freeMemory = 0;       // total free heap
};
// Steps 3 to 5 of detection over a probe and the command-line parameters
// (params[0] is the first parameter, not the program name).
void classifyDisplay(DisplayState& d, const DisplayProbe& probe,
                     const pc::String255* params, int count);

// Once at start-up, before the text screen and the input layer: keeps the
// start mode (setting mode 3 when it is another), registers the fonts,
// classifies the display and applies the switches /C /CM /M /H /V /E.
void detectDisplay();
// Once, after the shell's tables are built: sets the mode the shell keeps.
// Class 4 or more sets mode 10h; when the BIOS keeps it, the shell draws
// in the back page with the shell palette, else it drops to the colour
// text shell (class 2). Until the pixels set is installed
// (pixelsSetBuilt) every adapter takes the text path.
void enterShellDisplay();
// Set by whoever installs the pixels set; while false
// class 4 and 5 run the text shell as if mode 10h had been refused.
inline bool pixelsSetBuilt = false;
// Called when the graphics mode was refused, after the display dropped to
// class 2, so the shell can put its text set in. The tick hook is redone by
// the layer itself.
using DisplayFallbackHook = void (*)();
void setDisplayFallbackHook(DisplayFallbackHook hook);

// Sets a BIOS mode and, for a mode of the graphics table, the graphics
// layer's mode state; cgaPalette FFh leaves the CGA palette alone.
void setVideoMode(uint8_t mode, uint8_t cgaPalette);
// Page handling of mode 10h: 28000 bytes a plane, front page at 0, back
// page at 8000h. Each copy is one pass through the latches (write mode 1).
constexpr uint16_t PAGE_BYTES = 28000;
constexpr uint16_t BACK_PAGE = 0x8000;
// drawPage := 0; with copy, the back page is copied onto the front page.
void selectFrontPage(bool copy);
// drawPage := 8000h; with copy, the front page is copied onto the back page.
void selectBackPage(bool copy);
// Copies the back page onto the front page; returns drawPage.
uint16_t showBackPage();
// Sets the mode found at start-up again. Chained as an exit procedure by
// start-up; safe to call more than once.
void restoreStartMode();
// Chains restoreStartMode on the run time's exit chain (once).
void chainDisplayExit();

}  // namespace qrx::screen
