// Keyboard and mouse: a handler on the timer tick samples both and queues
// what changed; the screens take key codes out of the queue. A click of the
// left button becomes the key code the screen under the pointer expects,
// chosen by the mode flags and the click zones the screens register, and is
// delivered when the button is released.
//
// The tick handler alone moves the write index, the program alone the read
// index; the handler guards itself with a busy flag.
#pragma once
#include <cstdint>

#include "shell/screen/helpers.h"

namespace qrx::screen {

struct InputEvent {
    uint16_t key = 0;        // BIOS key word, 0 for a mouse-only event
    uint16_t shiftButtons = 0;  // low byte shift state, high byte 1 while the left button is down
    int16_t x = 0, y = 0;    // driver pixels in the graphics shell, 1-based cells in the text shell
    uint16_t time = 0;       // low word of the tick count when queued
};

constexpr int EVENT_SLOTS = 32;   // a ring: at most 31 events wait

struct EventQueue {
    InputEvent slots[EVENT_SLOTS];
    uint8_t readIndex = 0;
    uint8_t writeIndex = 0;
    bool empty() const { return readIndex == writeIndex; }
    bool full() const { return uint8_t((writeIndex + 1) % EVENT_SLOTS) == readIndex; }
    int count() const { return (writeIndex - readIndex + EVENT_SLOTS) % EVENT_SLOTS; }
};

enum class TickVariant : uint8_t { None, KeyboardOnly, TextCoordinates, PixelCoordinates };

struct InputState {
    EventQueue queue;
    bool mouseInUse = true;
    bool pointerVisible = false;
    uint8_t buttonNow = 0;
    uint8_t buttonBefore = 0;
    uint8_t buttonAtPoll = 0;
    KeyCode pendingCode = 0;
    bool hookBusy = false;
    int16_t mouseX = 0, mouseY = 0;
    TickVariant variant = TickVariant::None;
    bool exitChained = false;
};
extern InputState input;

// A rectangle of the screen: inclusive, in the coordinates of the queue.
struct HotZone {
    int16_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;   // empty until a screen sets it
    bool holds(int16_t x, int16_t y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

constexpr int MAX_DEPARTMENT_ZONES = 30;

// Mode flags and zones: the screens write them, the click conversion reads them.
struct ClickModes {
    bool clicksIgnored = false;
    bool anyClickMode = true;
    uint8_t boxButtonCount = 0;   // at most 2
    bool pagerClickMode = false;
    bool dropMenuClickMode = false;
    bool mainMenuClickMode = true;
};
extern ClickModes clickModes;

struct ClickZones {
    HotZone commandButtons[6];   // 1..5
    HotZone arrows[3];           // 1 back (Left), 2 forward (Right)
    HotZone escapeZone;
    HotZone bannerZone;          // the masthead: about box
    HotZone boxButtons[3];       // 1..boxButtonCount
    HotZone listZone;            // the drop menu's items
    int16_t listTop = 0;
    int16_t rowHeight = 1;
    int16_t baseEntry = 0;       // the entry just before the list's first line
    int16_t departmentCount = 0; // top-level entries, at most 30
    HotZone departmentZones[MAX_DEPARTMENT_ZONES + 1];   // 1..departmentCount
    int16_t departmentEntry[MAX_DEPARTMENT_ZONES + 1] = {};
    HotZone secondZones[MAX_DEPARTMENT_ZONES + 1];
};
extern ClickZones clickZones;

// The menu's pointer positions that a click moves. They belong to the menu
// screens; the layer keeps pointers to them (bound to its own variables
// until the menu binds its own).
void bindMenuPositions(int16_t* menuPos, int16_t* dropPos);
int16_t& boundMenuPos();
int16_t& boundDropPos();

constexpr const char PAGER_BUTTON_KEYS[] = "RPCMH";
constexpr const char DROP_BUTTON_KEYS[] = "CMH";
constexpr const char MAIN_BUTTON_KEYS_FIRST[] = "IQH";   // while menuPos is 1
constexpr const char MAIN_BUTTON_KEYS[] = "CQH";

// The code a press at (x, y) gives under the current modes and zones; may
// move the bound menuPos / dropPos as the conversion says.
KeyCode convertClick(int16_t x, int16_t y);

// Whether the parameters hold the switch that turns the mouse off: one that
// begins with "/" and has a K (either case) anywhere.
bool mouseSwitchOff(const pc::String255* params, int count);

// One tick's sample, given what the keyboard and mouse report: stores an
// event when something changed and there is room. The tick handlers call it.
void sampleInput(InputState& s, uint16_t key, uint8_t shift, uint8_t button, int16_t x,
                 int16_t y, uint16_t ticks);

// Start-up, after detectDisplay: the K switch, an empty queue, the mouse
// test, one sample, the exit procedure and the tick hook.
void initInput();
// Installs the tick handler that fits the state (keyboard only, text cells,
// pixels); again after a fallback from graphics to text.
void installTickHook();
// The tick handler in use (for the layer's hook; tests call it directly).
void inputTick();
// Mouse driver reset, once after the shell's mode is set.
void resetMouse();
void mouseShow();
void mouseHide();
bool mouseInUse();

// The next key code or 0; never returns while a click waits for its release.
KeyCode pollInput();
// Polls until there is a code, letting the machine run while the queue is empty.
KeyCode waitInput();
// Drops what is queued; with a mouse, waits until the left button is up.
void flushInput();
// Back to the start values (tests; start-up).
void resetInputState();
// An empty queue, no button history or pending click, the screens' modes and
// zones as at start; what start-up found (the mouse, the tick handler, the
// pointer's visibility) stays.
void clearInput();

}  // namespace qrx::screen
