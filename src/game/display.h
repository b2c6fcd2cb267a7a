// What every screen of the game draws and reads with: the panels, the two
// text styles, the palettes, the keyboard and the clock.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/keys.h"

namespace glyfall {

// Key codes of the blocking read: the ASCII code, or 300 + the scan code
// for a key without one.
using GameKey = int16_t;
constexpr GameKey KEY_BACKSPACE = 8, KEY_ENTER = 13, KEY_ESC = 27;
constexpr GameKey KEY_F1 = 300 + pc::keys::SC_F1, KEY_F10 = 300 + pc::keys::SC_F10, KEY_LEFT = 300 + pc::keys::SC_LEFT;

struct PolledKey {
    uint8_t scan = 0, ascii = 0;
    bool any() const { return scan != 0 || ascii != 0; }
};

void fillBox(uint8_t colour, int x1, int y1, int x2, int y2);
void drawShadowPanel(uint8_t shadow, uint8_t frame, uint8_t inside, int x1, int y1, int x2, int y2, bool insideOnly);
void drawBevelPanel(uint8_t fill, uint8_t outline, uint8_t light, uint8_t dark, int x1, int y1, int x2, int y2);
void drawRaisedPanel(uint8_t light, uint8_t dark, uint8_t fill, int x1, int y1, int x2, int y2);
void drawFramePanel(uint8_t frame, uint8_t innerLight, uint8_t innerDark, uint8_t fill, int x1, int y1, int x2, int y2);
void drawBoldText(int x, int y, std::string_view text);
void centreText(int x1, int x2, int y, std::string_view text);
// Text in a colour, in the style selected now.
void writeText(uint8_t colour, int x, int y, std::string_view text);
void useSmallFont();
void useDefaultFont();

void drainKeyboard();
PolledKey pollKey();
// True when a key waits (the BIOS peek).
bool keyWaiting();
// The blocking read as a GameKey.
GameKey readKey();
uint32_t ticksNow();
void waitMs(unsigned ms);
// Waits until a key is pressed or more than `ticks` ticks have passed;
// gives the key, or nothing.
PolledKey waitKeyOrTicks(uint32_t ticks);
// Waits (polling) until a key with one of two scan codes; gives that scan.
uint8_t waitScan(uint8_t a, uint8_t b = 0);

// The palettes: the EGA title and play sets, the CGA registers.
void setTitlePalette(bool egaMode);
void setPlayPalette(bool egaMode);

// A rectangle of the screen held in memory while a box covers it.
struct SavedArea {
    int x = 0, y = 0;
    uint8_t* image = nullptr;
    uint32_t size = 0;
};
SavedArea saveArea(int x1, int y1, int x2, int y2);
// Draws it back (copy) and releases it.
void restoreArea(SavedArea& a);
void releaseArea(SavedArea& a);

}  // namespace glyfall
