// The state of the virtual PC that outlives a program: display memory and
// video state, the BIOS data area (keyboard buffer, tick count, shift
// state), the mouse, the speaker and the clock. A plain struct without
// pointers, so a launcher can keep it in shared memory and every program it
// starts attaches to the same machine (one screen for the whole chain).
//
// Program code never touches this directly; it calls the BIOS, DOS and
// driver services of the other headers of this folder (pc/program_rules.h
// makes these names a compile error there). Here also are the operations
// that take a machine record: for the run time, the front-ends, the host
// and tests.
#pragma once
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "pc/types.h"

namespace pc {

// What a front-end tells the machine: a PC key went down or up, the
// pointer moved (already in the mouse driver's coordinates of the current
// mode), a button changed, or a request of the person at the host.
struct HostEvent {
    enum Type : uint8_t {
        None = 0,
        KeyDown,     // scan (PC set 1), ch (code page 437 char of the layout, 0 if none), mods
        KeyUp,       // scan, mods
        MouseMove,   // x, y in driver coordinates
        MouseButton, // buttons: bit 0 left, bit 1 right; x, y
        ReleaseAll,  // focus lost: every key up, shift state cleared
        SwapDisk,    // put the next disk of drive A in
        Quit,        // end the program through the exit chain
    };
    uint8_t type = None;
    uint8_t scan = 0;
    uint8_t ch = 0;
    uint8_t mods = 0;     // SHIFT_* bits as they stand after this event
    int16_t x = 0, y = 0;
    uint8_t buttons = 0;
    uint8_t pad = 0;
};

// Events from a hosting launcher's front-end to the attached program. The
// host writes `head`, the program reads `tail`; events left when a program
// ends stay for the next one, so no key is lost across a hand-over.
struct HostEventRing {
    static constexpr uint32_t SIZE = 256;
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
    HostEvent slots[SIZE];
};

struct VideoState {
    uint8_t mode = 3;                 // BIOS mode number as set (5 stays 5)
    uint8_t cursorStart = 6, cursorEnd = 7;
    uint8_t palette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    uint8_t overscan = 0;
    uint8_t cgaPaletteId = 1;         // CGA 320 x 200 palette (0 or 1)
    uint8_t cgaBackground = 0;        // CGA background / border colour
    uint16_t displayStart = 0;        // CRTC start address: byte offset into each plane
    // EGA sequencer and graphics controller registers the planar layer uses.
    uint8_t seqMapMask = 0x0F;
    uint8_t gcSetReset = 0, gcEnableSetReset = 0, gcColorCompare = 0;
    uint8_t gcDataRotate = 0;         // bits 0-2 rotate count, bits 3-4 function (0 copy, 1 AND, 2 OR, 3 XOR)
    uint8_t gcReadMapSelect = 0;
    uint8_t gcMode = 0;               // bits 0-1 write mode, bit 3 read mode
    uint8_t gcColorDontCare = 0x0F;
    uint8_t gcBitMask = 0xFF;
    uint8_t latch[4] = {0, 0, 0, 0};
};

struct MouseState {
    bool driverLoaded = false;        // reset has been called on a machine with a mouse
    int16_t hideCounter = -1;         // driver's counter: pointer shown when 0
    int16_t x = 0, y = 0;             // driver coordinates
    uint8_t buttons = 0;              // bit 0 left, bit 1 right
    uint8_t pressesUnseen = 0;        // pressed since the program last asked (function 3)
    int16_t minX = 0, maxX = 639, minY = 0, maxY = 199;
};

struct Machine {
    static constexpr uint32_t MAGIC = 0x50454C56;  // "PELV"
    static constexpr uint32_t VERSION = 3;
    uint32_t magic = MAGIC;
    uint32_t version = VERSION;

    MachineKind kind = MachineKind::Vga;
    MouseKind mouseKind = MouseKind::On;

    // The memories have no initialiser of their own: a program's machine
    // is made in fresh zeroed pages (pc::rt's defaultMachine), and writing
    // them over at every start would touch all 300 KB of them. Make a
    // machine with `Machine m{}` or `std::make_unique<Machine>()`, which
    // zero them; a bare `Machine m;` leaves them unset.
    uint8_t bda[256];                 // segment 0040h
    uint8_t planes[4][65536];         // EGA/VGA planar memory at A000h
    uint8_t colorText[32768];         // B800h: colour text pages, CGA graphics
    uint8_t monoText[4096];           // B000h: monochrome text
    VideoState video;
    bool modeSetByProgram = false;    // a program of this run has set a video mode
    MouseState mouse;

    uint16_t speakerHz = 0;           // 0: silent
    uint8_t diskIndex[26] = {};       // which disk of a drive's disk set is in

    // Clock: tick count = ticksAtStart + elapsed host time (or virtual time).
    uint32_t ticksAtStart = 0;
    int64_t startNs = 0;              // CLOCK_MONOTONIC at ticksAtStart
    int64_t virtualNs = 0;            // headless: time advanced by waits

    uint32_t frameSerial = 0;         // bumped by a program when the shown picture may have changed
    // What changed with the last bump of frameSerial: the rows
    // [changedTop, changedBottom) of the shown picture (scan lines of a
    // graphics mode, character rows of a text mode); all of it when
    // changedBottom is CHANGED_ALL. Read through ChangeFollower
    // (pc/changes.h), which also sees bumps it missed.
    static constexpr int16_t CHANGED_ALL = 0x7FFF;
    int16_t changedTop = 0, changedBottom = CHANGED_ALL;
    // A short line for the person (the disk now in drive A, ...), shown
    // by the front-end over the picture, never in display memory.
    char notice[80] = {};
    uint32_t noticeSerial = 0;        // bumped with every new notice
    HostEventRing input;

    // Headless key script (PELLAVON_KEYS). Kept here so a chain of programs
    // on one hosted machine reads one script: each program goes on where the
    // one before it stopped.
    static constexpr uint32_t SCRIPT_CAPACITY = 65536;
    bool scriptLoaded = false;
    uint32_t scriptLength = 0;
    uint32_t scriptPos = 0;           // byte offset of the next token; bit 31: inside a "text"
    uint32_t scriptHoldTicks = 0;     // tick count before which nothing is delivered (wait:N, a
                                      // click's press and release); 0: none
    uint32_t idleTicksAfterScript = 0;
    char script[SCRIPT_CAPACITY];     // unset, as the memories above
};
// So that `Machine{}` and value-initialisation zero the memories.
static_assert(std::is_aggregate_v<Machine>);

// The machine the program runs on.
Machine& machine();

}  // namespace pc

namespace pc::bios {
// Puts a machine as it stands after power-on: mode 3 (7 on mda/hercules)
// with blank text memory, the data area filled, an empty keyboard buffer.
// The clock is left to the caller.
void powerOn(Machine& m, MachineKind kind, MouseKind mouse);
// The mode set of setVideoMode on a given machine, without marking it as
// set by the program (power-on, tests).
void setMode(Machine& m, uint8_t mode);
}  // namespace pc::bios

namespace pc::video {
// A read and a write of A000h:offset on a given machine (tests, and the
// one-pass copies of video.h).
uint8_t planarRead(Machine& m, uint16_t offset);
void planarWrite(Machine& m, uint16_t offset, uint8_t value);
// Whether the adapter has palette registers (EGA, VGA).
bool hasAttributeController(const Machine& m);
// Foreground and background of a text attribute as 0xRRGGBB on this
// machine: through the palette on EGA/VGA, CGA colours otherwise,
// monochrome meanings in mode 7. Bit 7 (blink) is left to the caller.
void textColours(const Machine& m, uint8_t attr, uint32_t& fg, uint32_t& bg);
// The shown page of a graphics mode as 0xFFRRGGBB pixels, width x height
// of graphicsSize. False (out untouched) in a text mode.
bool renderGraphics(const Machine& m, uint32_t* out);
// Only the scan lines [top, bottom) of it (the rest of out untouched).
bool renderGraphicsRows(const Machine& m, uint32_t* out, int top, int bottom);
}  // namespace pc::video

namespace pc::mouse {
// The buttons as the host has them now (bit 0 left, bit 1 right).
void buttonsFromHost(Machine& m, uint8_t buttons);
}  // namespace pc::mouse
