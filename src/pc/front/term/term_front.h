// The terminal front-end and its pieces: the key and mouse decoder of
// terminal input, and the painter that turns text cells into escape
// sequences. The pieces are plain so they can be tried alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace pc::term {

// Whether the terminal of this process shows colours (TERM not dumb, or
// COLORTERM set, and NO_COLOR unset) and whether it takes 24-bit colours
// (COLORTERM truecolor or 24bit).
bool terminalHasColour();
bool terminalTrueColour();
// The monotonic clock in milliseconds: what terminal input is timed by.
int64_t nowMs();

// Terminal input as PC key and mouse events. Every key arrives as a
// KeyDown followed by its KeyUp (terminals report no releases).
class InputDecoder {
public:
    // How long a lone Esc waits for the rest of a sequence (ms).
    static constexpr int ESC_TIMEOUT_MS = 40;

    // Bytes read from the terminal, at time nowMs.
    void feed(const char* bytes, size_t n, int64_t nowMs);
    // Gives up on an unfinished sequence that has waited long enough: a
    // lone Esc is the Esc key, Esc and a character is Alt with it.
    void expire(int64_t nowMs);
    // Milliseconds until expire has something to do, -1 when nothing waits.
    int msUntilExpiry(int64_t nowMs) const;
    bool next(HostEvent& e);

    // The cell grid the mouse positions are counted in: driver units per
    // column (640 / columns) and per row (8).
    void setCellUnits(int unitsX, int unitsY) { unitsX_ = unitsX; unitsY_ = unitsY; }
    // SGR reports in pixels (mode 1016) and the cell size they are counted
    // against; cellW 0 when the terminal gave no pixel sizes.
    void setPixelReports(bool on, int cellW, int cellH) { pixels_ = on; cellW_ = cellW; cellH_ = cellH; }
    // Where a picture is shown: a terminal pixel position (the cell's
    // centre when reports count cells) to driver units. Empty for text.
    using PixelMap = std::function<void(int px, int py, int16_t& x, int16_t& y)>;
    void setPixelMap(PixelMap map) { map_ = std::move(map); }
    // The largest sixel picture, when the terminal has said it again (it
    // is asked after a resize: xterm's grows with its window).
    bool takeSixelLimit(int& w, int& h);

private:
    void parse(bool flush);
    // The steps of parseOne: each returns the bytes it used, 0 when more
    // are needed (and flush is false).
    size_t parseOne(size_t at, bool flush);
    size_t parseUtf8(size_t at, bool flush, uint8_t mods);
    size_t parseCsi(size_t at, bool flush);
    size_t parseString(size_t at, bool flush);
    void csiKey(char intro, char final, const std::string& params);
    void key(uint8_t scan, uint8_t mods, uint8_t ch = 0);
    void character(char32_t c, uint8_t mods);
    void mouse(int b, int col, int row, bool press, bool sgr);

    std::string pending_;
    int64_t pendingSince_ = 0;
    std::vector<HostEvent> out_;
    size_t outPos_ = 0;
    int unitsX_ = 8, unitsY_ = 8;
    bool pixels_ = false;
    int cellW_ = 0, cellH_ = 0;
    PixelMap map_;
    int sixelW_ = 0, sixelH_ = 0;
    uint8_t buttons_ = 0;
    int16_t lastX_ = -1, lastY_ = -1;
};

// The scan code and shift of a US-layout character key (a-z, digits,
// punctuation, space); false for others.
bool usKeyFor(char c, uint8_t& scan, bool& shifted);

// Text cells as escape sequences, sending only what changed since the last
// frame. The output is for a terminal of at least columns x rows.
class Painter {
public:
    enum class Colours { Ansi16, TrueColour, Mono };
    struct Frame {
        const uint8_t* cells = nullptr;  // character, attribute pairs
        int columns = 80, rows = 25;
        bool mono = false;               // monochrome attribute meanings
        uint32_t rgb[16] = {};           // text colours (true colour)
        bool cursorVisible = false;
        int cursorRow = 0, cursorCol = 0;
        bool cursorBlock = false;
    };
    explicit Painter(Colours c) : colours_(c) {}
    // Forget what the terminal shows: the next paint draws everything.
    void invalidate();
    // Appends to out what brings the terminal to show the frame.
    void paint(const Frame& f, std::string& out);
    // The escape sequence that selects an attribute's look.
    std::string sgr(uint8_t attr, bool mono, const uint32_t rgb[16]) const;

private:
    Colours colours_;
    std::vector<int32_t> shown_;    // char | attr << 8 per cell, -1 unknown
    int columns_ = 0, rows_ = 0;
    int cursorState_ = -1;          // 0 hidden, 1 underline, 2 block
    int cursorRow_ = -1, cursorCol_ = -1;
};

// The CGA colour number as an ANSI colour number (blue and red swap).
inline uint8_t cgaToAnsi(uint8_t c) { return uint8_t((c & 0x0A) | (c & 1) << 2 | (c & 4) >> 2); }

}  // namespace pc::term
