// The line writer every report line goes through: standard output, the
// count of screen lines, and the pause after a full screen.
#pragma once
#include <cstdint>
#include <string_view>

namespace dirreport {

// Where the writer's bytes and key waits go. The program fills it with the
// DOS standard output, the BIOS cursor and keyboard; tests with a buffer.
struct OutputOps {
    void* ctx = nullptr;
    // False when the bytes could not be written.
    bool (*write)(void* ctx, std::string_view bytes) = nullptr;
    // Puts the screen cursor at a 0-based row and column.
    void (*placeCursor)(void* ctx, uint8_t row, uint8_t col) = nullptr;
    // Waits for one key (a two-part key is one word).
    uint16_t (*waitKey)(void* ctx) = nullptr;
};

struct Output {
    OutputOps ops;
    int screenColumns = 80;
    int screenRows = 25;
    bool pauseOnFullScreen = false;
    int lineCount = 0;       // screen lines since the last pause
    int column = 1;          // output column of the next byte, from 1
    bool failed = false;     // a write failed; nothing more is written
};

// Screen size from the BIOS data area bytes: columns at 4Ah, rows less one
// at 84h (0 on machines that never set it, meaning 25).
void setScreenSize(Output& out, uint8_t columnsByte, uint8_t rowsMinusOneByte);

// Writes bytes without a line end. False once a write has failed.
bool writeText(Output& out, std::string_view text);
// Writes the text and a line end, counts the screen lines it took, and
// after a full screen waits for a key when pausing is on.
bool printLine(Output& out, std::string_view text);
// (40 - length / 2) spaces, then the text, as one line.
bool centreLine(Output& out, std::string_view text);

}  // namespace dirreport
