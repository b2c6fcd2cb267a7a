// INT 33h: the mouse driver's state lives in the machine; the front-end
// moves it and draws the pointer while the hide counter is 0.
#include "pc/mouse.h"

#include "pc/pc.h"
#include "pc/runtime_internal.h"
#include "pc/video.h"

namespace pc::mouse {

namespace {

bool driverPresent() { return machine().mouseKind == MouseKind::On; }

}  // namespace

bool vectorSet() { return machine().mouseKind != MouseKind::Off; }

uint8_t vectorFirstByte() {
    switch (machine().mouseKind) {
        case MouseKind::Iret: return 0xCF;
        case MouseKind::On: return 0xEA;  // the far jump into the driver
        default: return 0x00;
    }
}

void rangesForMode(uint8_t mode, int16_t& maxX, int16_t& maxY) {
    video::ModeInfo info;
    maxX = 639;
    maxY = 199;
    if (!video::modeInfo(mode, info) || info.text) return;
    maxY = int16_t(info.height - 1);
}

uint16_t reset(uint16_t& buttons) {
    if (!driverPresent()) {
        buttons = 0;
        return 0;
    }
    Machine& m = machine();
    MouseState& s = m.mouse;
    s.driverLoaded = true;
    s.hideCounter = -1;
    s.minX = 0;
    s.minY = 0;
    rangesForMode(m.video.mode, s.maxX, s.maxY);
    s.x = int16_t((s.maxX + 1) / 2);
    s.y = int16_t((s.maxY + 1) / 2);
    if (!rt::virtualTime()) s.buttons = 0;
    s.pressesUnseen = 0;
    buttons = 2;
    rt::markDirty();
    return 0xFFFF;
}

void show() {
    if (!driverPresent()) return;
    MouseState& s = machine().mouse;
    if (s.hideCounter < 0) ++s.hideCounter;
    rt::markDirty();
}

void hide() {
    if (!driverPresent()) return;
    MouseState& s = machine().mouse;
    if (s.hideCounter > -32767) --s.hideCounter;
    rt::markDirty();
}

void state(uint16_t& buttons, int16_t& x, int16_t& y) {
    if (!driverPresent()) {
        buttons = 0;
        x = y = 0;
        return;
    }
    // A mouse query is no point to hand over script tokens: a program asks
    // the driver at start-up and while flushing, long before it reads
    // input, and a token taken then would arrive early (a click at the
    // position the reset then moves away from).
    if (!rt::inTickHook()) rt::inputPoint(false);
    MouseState& s = machine().mouse;
    buttons = uint16_t(s.buttons | s.pressesUnseen);
    s.pressesUnseen = 0;
    x = s.x;
    y = s.y;
}

void setPosition(int16_t x, int16_t y) {
    if (!driverPresent()) return;
    MouseState& s = machine().mouse;
    s.x = x < s.minX ? s.minX : x > s.maxX ? s.maxX : x;
    s.y = y < s.minY ? s.minY : y > s.maxY ? s.maxY : y;
    rt::markDirty();
}

void buttonsFromHost(Machine& m, uint8_t buttons) {
    buttons &= 3;
    m.mouse.pressesUnseen |= uint8_t(buttons & ~m.mouse.buttons);
    m.mouse.buttons = buttons;
}

bool pointerShown() {
    const MouseState& s = machine().mouse;
    return driverPresent() && s.driverLoaded && s.hideCounter == 0;
}

}  // namespace pc::mouse
