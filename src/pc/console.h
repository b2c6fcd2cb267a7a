// DOS standard output (handle 1) and the console.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::console {

// Writes bytes to DOS standard output. When the host's standard output is
// redirected (a file, a pipe) and the program runs on its own, the bytes
// go there unchanged; otherwise (and always in a hosted chain) they
// go to the console: through the BIOS teletype into text memory, or, in a
// terminal for a program that has set no video mode, straight to the
// terminal as UTF-8. False on a write failure (a closed pipe, a full disk);
// SIGPIPE never ends the program.
//
// Redirected output is gathered and written in large pieces, as a C
// library buffers a file: flush() sends it, and the run time does so when
// the program reads input or waits for a key (someone at the other end of
// a pipe may be waiting for a prompt) and at the program's end. A failed
// write may then show only at a later write or at flush(). A terminal
// keeps its line timing: nothing is held back there.
bool write(const void* bytes, size_t n);
bool write(std::string_view s);
// Writes what redirected output holds; false when that failed (the bytes
// are dropped either way, so a later flush does not try them again).
bool flush();
// Why the last write to redirected output failed, as the host says it ("No
// space left on device"); empty when the reader went away (a pipe closed
// early), which needs no word.
std::string writeFailureReason();
// True when DOS standard output is a file or pipe on the host; never in a
// hosted chain.
bool redirected();
// Tests: force the answer of redirected() (1 yes, 0 no, -1 ask the host).
void resetForTest(int redirectedState);

}  // namespace pc::console
