// What the harnesses share: a headless virtual PC whose drive C is a fresh
// host folder of the harness's own (the current drive, at its root), and
// the fuzz input written there as an issue file, so the parsers read it
// through the DOS layer as the programs do.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/pstring.h"
#include "shell/issue/line_source.h"

namespace fuzzenv {

// Boots the machine and maps drive C once; later calls do nothing.
void boot();
// The host folder of drive C.
const std::string& driveC();
// Replaces the file `name` at the root of drive C with the bytes.
void putFile(const char* name, const uint8_t* data, size_t size);
inline void putFile(const char* name, std::string_view bytes) {
    putFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
// Ends the run with a message when a promise of the code is broken (a
// crash, so libFuzzer keeps the input).
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

// Starts the text shell on the machine (its start-up up to the video mode)
// once; later calls do nothing.
void startTextShell();
// Reads MENU.QRY and CONTENTS.QRY of drive C as the shell does, then lays
// out and draws the text menu and walks the pointer over every top-level
// entry and every item of every drop menu.
void readAndShowMenu();

// Takes the first byte of the input as a choice; 0 when there is none.
inline uint8_t takeByte(const uint8_t*& data, size_t& size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}

}  // namespace fuzzenv
