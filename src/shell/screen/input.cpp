#include "shell/screen/input.h"

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "shell/screen/display.h"

namespace qrx::screen {

InputState input;
ClickModes clickModes;
ClickZones clickZones;

namespace {

int16_t ownMenuPos = 0;
int16_t ownDropPos = 0;
int16_t* menuPosRef = &ownMenuPos;
int16_t* dropPosRef = &ownDropPos;

pc::TickHook savedHook = nullptr;

void restoreTickHook() {
    pc::setTickHook(savedHook);
    input.variant = TickVariant::None;
}

uint8_t sampleMouse(int16_t& x, int16_t& y) {
    uint16_t buttons = 0;
    pc::mouse::state(buttons, x, y);
    return uint8_t(buttons & 1);
}

KeyCode letterCode(const char* keys, int index) { return KeyCode(uint8_t(keys[index - 1])); }

}  // namespace

void bindMenuPositions(int16_t* menuPos, int16_t* dropPos) {
    menuPosRef = menuPos ? menuPos : &ownMenuPos;
    dropPosRef = dropPos ? dropPos : &ownDropPos;
}
int16_t& boundMenuPos() { return *menuPosRef; }
int16_t& boundDropPos() { return *dropPosRef; }

KeyCode convertClick(int16_t x, int16_t y) {
    const ClickModes& m = clickModes;
    const ClickZones& z = clickZones;
    if (m.anyClickMode) return KEY_SPACE;
    if (m.boxButtonCount > 0) {
        KeyCode c = 0;
        int count = m.boxButtonCount < 2 ? m.boxButtonCount : 2;
        for (int i = 1; i <= count; ++i)
            if (z.boxButtons[i].holds(x, y)) c = KeyCode(i);
        return c;
    }
    KeyCode c = 0;
    int r = 0;
    for (int i = 1; i <= 5 && !r; ++i)
        if (z.commandButtons[i].holds(x, y)) r = i;
    if (m.pagerClickMode) {
        if (r > 0) {
            c = letterCode(PAGER_BUTTON_KEYS, r);
        } else {
            if (z.arrows[1].holds(x, y)) c = KEY_LEFT;
            if (z.arrows[2].holds(x, y)) c = KEY_RIGHT;
            if (c == 0 && z.escapeZone.holds(x, y)) c = KEY_ESC;
        }
    } else {
        if (m.dropMenuClickMode) {
            if (r > 2) {
                c = letterCode(DROP_BUTTON_KEYS, r - 2);
            } else if (z.listZone.holds(x, y)) {
                int16_t height = z.rowHeight > 0 ? z.rowHeight : 1;
                int16_t item = int16_t((y - z.listTop) / height + z.baseEntry + 1);
                if (item == boundDropPos()) {
                    c = KEY_ENTER;
                } else {
                    boundDropPos() = item;
                    c = KEY_SPACE;
                }
            }
        }
        if (m.mainMenuClickMode) {
            if (r > 2) {
                c = letterCode(boundMenuPos() == 1 ? MAIN_BUTTON_KEYS_FIRST : MAIN_BUTTON_KEYS, r - 2);
            } else {
                int n = z.departmentCount < MAX_DEPARTMENT_ZONES ? z.departmentCount : MAX_DEPARTMENT_ZONES;
                int i = 0;
                for (int k = 1; k <= n && !i; ++k)
                    if (z.departmentZones[k].holds(x, y)) i = k;
                for (int k = 1; k <= n && !i; ++k)
                    if (z.secondZones[k].holds(x, y)) i = k;
                c = KeyCode(i);
                if (i > 0 && z.departmentEntry[i] != 0) {
                    int16_t d = z.departmentEntry[i];
                    if (d == boundMenuPos()) {
                        c = KEY_ENTER;
                    } else {
                        boundMenuPos() = d;
                        c = KEY_SPACE;
                    }
                }
            }
        }
    }
    if (z.bannerZone.holds(x, y)) c = KEY_ALT_O;
    return c;
}

// Kept quirk (docs/quirks.md): any "/" parameter with a K in it.
bool mouseSwitchOff(const pc::String255* params, int count) {
    for (int i = 0; i < count; ++i) {
        pc::String255 p = upperCopy(params[i].view());
        if (!p.empty() && p[0] == '/' && p.view().find('K') != std::string_view::npos) return true;
    }
    return false;
}

void sampleInput(InputState& s, uint16_t key, uint8_t shift, uint8_t button, int16_t x,
                 int16_t y, uint16_t ticks) {
    s.buttonNow = button;
    if (!s.queue.full() && (button != s.buttonBefore || key != 0)) {
        InputEvent& e = s.queue.slots[s.queue.writeIndex];
        e.key = key;
        e.shiftButtons = uint16_t(shift | (button ? 0x100 : 0));
        e.x = x;
        e.y = y;
        e.time = ticks;
        s.queue.writeIndex = uint8_t((s.queue.writeIndex + 1) % EVENT_SLOTS);
    }
    s.buttonBefore = button;
}

void inputTick() {
    if (input.hookBusy) return;
    input.hookBusy = true;
    uint16_t key = 0, waiting = 0;
    if (pc::bios::keyPeek(waiting)) key = pc::bios::keyRead();
    uint8_t shift = pc::bios::shiftState();
    uint16_t ticks = uint16_t(pc::biosTicks());
    if (input.variant == TickVariant::KeyboardOnly || !input.mouseInUse) {
        sampleInput(input, key, shift, 0, 0, 0, ticks);
    } else {
        uint8_t button = sampleMouse(input.mouseX, input.mouseY);
        int16_t x = input.mouseX, y = input.mouseY;
        if (input.variant == TickVariant::TextCoordinates) {
            x = int16_t(x / 8 + 1);
            y = int16_t(y / 8 + 1);
        }
        sampleInput(input, key, shift, button, x, y, ticks);
    }
    input.hookBusy = false;
}

void clearInput() {
    InputState fresh;
    fresh.mouseInUse = input.mouseInUse;
    fresh.pointerVisible = input.pointerVisible;
    fresh.variant = input.variant;
    fresh.exitChained = input.exitChained;
    input = fresh;
    clickModes = ClickModes{};
    clickZones = ClickZones{};
}

void resetInputState() {
    input = InputState{};
    clickModes = ClickModes{};
    clickZones = ClickZones{};
    bindMenuPositions(nullptr, nullptr);
}

void initInput() {
    bool chained = input.exitChained;
    resetInputState();
    input.exitChained = chained;
    pc::String255 params[32];
    int count = paramCount() < 32 ? paramCount() : 32;
    for (int i = 1; i <= count; ++i) params[i - 1] = paramStr(i);
    if (mouseSwitchOff(params, count)) input.mouseInUse = false;
    // Some systems point the vector at an IRET when no driver is loaded.
    if (input.mouseInUse)
        input.mouseInUse = pc::mouse::vectorSet() && pc::mouse::vectorFirstByte() != 0xCF;
    if (input.mouseInUse) input.buttonNow = sampleMouse(input.mouseX, input.mouseY);
    if (!input.exitChained) {
        input.exitChained = true;
        savedHook = pc::tickHook();
        pc::addExitProc(restoreTickHook);
    }
    installTickHook();
}

void installTickHook() {
    if (!input.mouseInUse) input.variant = TickVariant::KeyboardOnly;
    else if (display.adapterClass < ADAPTER_EGA) input.variant = TickVariant::TextCoordinates;
    else input.variant = TickVariant::PixelCoordinates;
    pc::setTickHook(inputTick);
}

void resetMouse() {
    uint16_t buttons = 0;
    pc::mouse::reset(buttons);
}

void mouseShow() {
    if (input.mouseInUse && !input.pointerVisible) {
        pc::mouse::show();
        input.pointerVisible = true;
    }
}

void mouseHide() {
    if (input.mouseInUse && input.pointerVisible) {
        pc::mouse::hide();
        input.pointerVisible = false;
    }
}

bool mouseInUse() { return input.mouseInUse; }

KeyCode pollInput() {
    KeyCode result = 0;
    for (;;) {
        EventQueue& q = input.queue;
        if (!q.empty()) {
            InputEvent e = q.slots[q.readIndex];
            q.readIndex = uint8_t((q.readIndex + 1) % EVENT_SLOTS);
            if (e.key != 0) {
                result = e.key;
            } else if (!clickModes.clicksIgnored) {
                uint8_t b = uint8_t(e.shiftButtons >> 8);
                if (b > 0 && input.buttonAtPoll == 0) {
                    input.buttonAtPoll = b;
                    input.pendingCode = convertClick(e.x, e.y);
                } else {
                    input.buttonAtPoll = b;
                    if (b == 0 || clickModes.anyClickMode) {
                        result = input.pendingCode;
                        input.pendingCode = 0;
                    }
                }
            }
        }
        if (input.pendingCode == 0) return result;
        // A click waits for its release: let the machine run its ticks.
        if (input.queue.empty()) pc::pollWait();
    }
}

KeyCode waitInput() {
    for (;;) {
        KeyCode k = pollInput();
        if (k) return k;
        pc::pollWait();
    }
}

void flushInput() {
    input.queue.readIndex = input.queue.writeIndex;
    if (input.mouseInUse) {
        int16_t x = 0, y = 0;
        while (sampleMouse(x, y)) pc::pollWait();
        input.buttonBefore = 0;
        // A press the tick queued while we waited has lost its release to
        // the line above: left in the queue it would hold the next click's
        // code back and give its own instead.
        input.queue.readIndex = input.queue.writeIndex;
    }
}

}  // namespace qrx::screen
