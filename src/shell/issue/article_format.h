// The article text format: the two-character control codes, the style
// state they toggle, measuring, the word wrap shared with the contents
// text, and the display line store an article is loaded into.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"

namespace qrx::issue {

// Code bytes that stand in for "^C" "^R" "^F" "^H" "^B" "^U" "^S" "^O".
enum : uint8_t {
    CODE_CENTRE = 14,
    CODE_RIGHT = 15,
    CODE_MIDDLE = 16,
    CODE_HIGHLIGHT = 17,
    CODE_BOLD = 18,
    CODE_UNDERLINE = 19,
    CODE_SHADOW = 20,
    CODE_OUTLINE = 21,
};
inline constexpr char STYLE_CODES[] = "\x12\x13\x14\x15";  // bold, underline, shadow, outline

// The style state of the article text (bold, underline, shadow, outline,
// highlight). The shell's measure toggles it for every code it passes; the
// article layout and the pager keep it between lines.
struct StyleState {
    uint8_t bold = 0, underline = 0, shadow = 0, outline = 0;
    uint8_t highlight = 0;
    int16_t extraWidth = 0;   // graphics: sum of the active styles' extra widths
};
extern StyleState styleState;
void resetStyleState();
// Style code bytes 18..21 toggle bold, underline, shadow, outline; 17 the highlight.
constexpr uint8_t STYLE_FIRST_CODE = 18;

// Toggles the flag a code byte stands for; false for any other byte.
bool toggleStyle(StyleState& s, uint8_t byte);
bool anyStyleOn(const StyleState& s);

// Width of a display line in the current shell; toggles the global style
// state for every code it passes (the screen operations' measure).
using MeasureFn = int16_t (*)(std::string_view line);
// The text shell's measure: the count of characters the screen shows
// (bytes from 30 up); the style codes toggle the global style state.
int16_t measureText(std::string_view line);

pc::String255 convertCodes(std::string_view line);
// "^C" "^R" "^F" become their bytes, the style pairs go without a trace.
pc::String255 stripCodesForPrint(std::string_view line);

// Moves the words of work that do not fit width into the returned carry
// (leading spaces removed). The style state is left as it was. A word
// wider than the line is broken where it stops fitting.
pc::String255 wrap(pc::String255& work, int width, MeasureFn measure);

}  // namespace qrx::issue
