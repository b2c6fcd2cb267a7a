// Message boxes, the line entry field and the beeps: the shell's widgets,
// used by every screen. What differs between the text and the graphics
// shell is drawn through the table of screen operations (screen_ops.h).
//
// A message is a list of lines of at most 50 characters (at most 20 lines,
// ended by the first empty one). In a line, byte 18 drops everything up to
// and including it and centres the rest; byte 17 makes the next character a
// hot key and takes no room. The answer set says how the box ends.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "pc/pstring.h"
#include "shell/screen/helpers.h"
#include "shell/screen/input.h"
#include "shell/screen/text_screen.h"
#include "shell/ui/line_entry.h"
#include "shell/ui/screen_ops.h"

namespace qrx::ui {

constexpr int MAX_MESSAGE_LINES = 20;

constexpr char CENTRE_CODE = 18;
constexpr char HOTKEY_CODE = 17;
// The part of a message line that shows: after the first centre code, or
// the whole line; whether it is centred.
constexpr std::string_view shownPart(std::string_view line, bool& centred) {
    size_t at = line.find(CENTRE_CODE);
    centred = at != std::string_view::npos;
    return centred ? line.substr(at + 1) : line;
}

// Answer sets.
constexpr std::string_view ANSWER_NONE = "";           // drawn and left up; 0 at once
constexpr std::string_view ANSWER_ANY = "\x7f";        // any key
constexpr std::string_view ANSWER_ANY_ESC = "\x7f\x1b";  // any key, ESC as 011Bh; box stays up
constexpr std::string_view ANSWER_YN = "YN";
constexpr std::string_view ANSWER_SC = "SC";

// The two prompt lines that give their row to the buttons.
constexpr std::string_view PROMPT_CONTINUE_ABORT = "\x12\x11Press any key to continue, \x11" "ESC to abort";
constexpr std::string_view PROMPT_SHEET_PAPER = "\x12\x11Single sheet or \x11" "Continuous paper";

constexpr BoxStyle STANDARD_STYLE{0, 1};
constexpr BoxStyle COMPLETION_STYLE{0, 0};

// Light edge, face, dark edge.
struct BoxScheme {
    uint8_t light, face, dark;
};
// The scheme a box's buttons are drawn in, so they stand out from its
// face: 0 in a box of scheme 1, 1 in any other.
constexpr uint8_t otherScheme(uint8_t scheme) { return scheme == 1 ? 0 : 1; }

// The attributes of the text shell, colour or monochrome.
struct TextAttributes {
    uint8_t articleText = 0x70;
    uint8_t titleBar = 0x57;
    uint8_t styled = 0x04;
    uint8_t hotKeyForeground = 4;
    uint8_t entryField = 0x30;
    BoxScheme schemes[3] = {{15, 7, 8}, {11, 3, 8}, {15, 6, 8}};
    screen::FrameChars frame{{219, 223, 220, 219, 32, 219, 223, 220, 219}};
};
extern TextAttributes textAttrs;
TextAttributes colourTextAttributes();
TextAttributes monoTextAttributes();

// The open box: where it is, what it saved, its buttons. Boxes that stay up
// ("" and "\x7f\x1b") keep their record until restoreUnder; a box opened on
// top of them (a question during printing) is stacked and, once it ends,
// the one below is current again.
struct BoxRecord {
    bool open = false;
    int16_t left = 0, top = 0, width = 0, height = 0;   // cells or pixels
    int16_t textLeft = 0;          // left margin of the lines
    int16_t lineCount = 0;         // with the extra rows
    // Line i sits at top + rowOffset + i * rowPitch: a row a line in cells,
    // a font height in pixels.
    int16_t rowOffset = 0, rowPitch = 1;
    BoxStyle style;
    uint8_t* saved = nullptr;      // the screen under the box
    uint32_t savedSize = 0;
    uint8_t buttonCount = 0;
    screen::HotZone buttons[3];    // 1..buttonCount
    pc::PString<2> buttonAnswers;  // the answer each button gives
};
constexpr int BOX_STACK_DEPTH = 4;
struct BoxStack {
    BoxRecord boxes[BOX_STACK_DEPTH];
    int depth = 0;
};
extern BoxStack boxStack;
// The box the line operations work on; an empty record when none is up.
BoxRecord& currentBox();
// For the shells' box code: a new record on top (the oldest is dropped when
// the stack is full), the top one off (its saved block freed, the buttons of
// the box below current again), and memory for the screen under a box.
BoxRecord& pushBox();
void popBox();
uint8_t* allocSaveUnder(uint32_t size);

// What a box will look like, worked out from its lines and answers before
// anything is drawn. Split out so the layout rules can be tested alone.
struct BoxLayout {
    MessageLine lines[MAX_MESSAGE_LINES + 3];
    int16_t lineCount = 0;         // lines shown, extra rows included
    int16_t widest = 0;            // visible width of the widest line
    int16_t left = 0, top = 0, width = 0, height = 0;
    int16_t textLeft = 0;
    int16_t buttonLine = 0;        // line index (0-based) of the buttons' top row, -1 none
    uint8_t buttonCount = 0;
    MessageLine buttonText[3];     // 1..buttonCount
    int16_t buttonLeft[3] = {};    // columns of the buttons (text shell)
    int16_t buttonWidth[3] = {};
};
// Visible width of a message line in characters (after the centre code,
// without hot-key codes).
int visibleWidth(std::string_view line);
// The cell layout of a box in the text shell.
void layoutTextBox(BoxLayout& out, const MessageLine* lines, int count, std::string_view answers,
                   bool withMouse);

// Used when memory for the screen under a box cannot be had: the article's
// pictures are released and the article marked for reloading. The menu
// screens set it; without it the box goes on without saving.
using LowMemoryHook = void (*)();
void setLowMemoryHook(LowMemoryHook hook);

// --- Calls through the table ---
// Returns the key that ended the box (low byte upper-cased for letter
// answers), 0 for the empty answer set.
KeyCode showMessage(BoxStyle style, const MessageLine* lines, int count, std::string_view answers);
KeyCode showMessage(BoxStyle style, std::initializer_list<std::string_view> lines,
                    std::string_view answers);
// Puts back the screen under the last box that is still up.
void restoreUnder();
void showScreen();
// Reads keys (and button clicks) until one answers the set.
KeyCode waitAnswer(std::string_view answers);
// Whether code k (a key, or box button 1..boxButtonCount) answers the set,
// and with what: the button's letter (ESC for byte 27), any code for a set
// beginning with byte 127, else the upper-cased key when its letter is in
// the set.
bool answersSet(KeyCode k, std::string_view answers, KeyCode& answer);
int16_t measure(std::string_view line);
int16_t textWidth();
// Edits text in a one-line field at (x, y) (text shell: column, row; width
// in characters). Returns Enter or ESC.
KeyCode lineEntry(int16_t x, int16_t y, uint8_t fieldColour, pc::String255& text, int16_t maxWidth);
// Buttons on a line of the open box (second may be empty); registers them
// as click zones and sets boxButtonCount.
void drawBoxButtons(int line, std::string_view first, std::string_view second);

// Box line operations, for a box that stays up as a status window. Lines
// count from 1 as the message's lines do.
void clearBoxLines(int from, int to);
void highlightBoxLines(int from, int to);
void writeBoxLineCentred(int line, std::string_view text);
void writeBoxText(int16_t x, int16_t y, std::string_view text);
// Row (or y) of box line i, and the left margin.
int16_t boxLineRow(int line);
int16_t boxLeftMargin();

void errorBeep();
void lowBeep();

}  // namespace qrx::ui
