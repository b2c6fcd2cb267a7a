// DOS standard output: the host's file or pipe when redirected, else the
// terminal's own lines, else the BIOS teletype into text memory.
#include "pc/console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/bios.h"
#include "pc/host/host.h"
#include "pc/pc.h"
#include "pc/runtime_internal.h"

namespace pc::console {

namespace {

int gRedirected = -1;
int gWriteErrno = 0;

// Redirected output not yet written. 32 KB: a few system calls for a long
// report, little enough to be nothing beside the machine's own memory.
constexpr size_t BUFFER_SIZE = 32768;
uint8_t gBuffer[BUFFER_SIZE];
size_t gHeld = 0;

bool writeAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            gWriteErrno = errno;
            return false;  // EPIPE (SIGPIPE is ignored), ENOSPC, ...
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

bool redirected() {
    // A program in a hosted chain writes to the one screen, as it wrote to
    // COMMAND.COM's console, whatever the host's own output is.
    if (hosted()) return false;
    if (gRedirected < 0) {
        // Anything that is not a terminal is a redirection, as "> NUL" or
        // "> PRN" were on DOS: /dev/null, /dev/full, files, pipes, and a
        // closed output, whose writes then fail as they should.
        gRedirected = !isatty(1) ? 1 : 0;
    }
    return gRedirected == 1;
}

bool write(const void* bytes, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    if (n == 0) return true;
    if (redirected()) {
        if (gHeld + n <= BUFFER_SIZE) {
            std::memcpy(gBuffer + gHeld, p, n);
            gHeld += n;
            return true;
        }
        if (!flush()) return false;
        if (n >= BUFFER_SIZE) return writeAll(1, p, n);
        std::memcpy(gBuffer, p, n);
        gHeld = n;
        return true;
    }
    Machine& m = machine();
    Front* f = rt::front();
    if (f && !m.modeSetByProgram && f->writeConsole(p, n)) return true;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == '\t') {
            // DOS expands a tab to the next multiple of 8 columns.
            uint8_t row, col;
            bios::cursorPos(bios::activePage(), row, col);
            unsigned columns = bios::videoColumns() ? bios::videoColumns() : 80;
            do {
                bios::teletype(' ');
                ++col;
            } while ((col & 7) != 0 && col < columns);
        } else {
            bios::teletype(p[i]);
        }
    }
    return true;
}

bool write(std::string_view s) { return write(s.data(), s.size()); }

bool flush() {
    if (gHeld == 0) return true;
    size_t n = gHeld;
    gHeld = 0;
    return writeAll(1, gBuffer, n);
}

std::string writeFailureReason() {
    if (gWriteErrno == 0 || gWriteErrno == EPIPE) return {};
    return std::strerror(gWriteErrno);
}

void resetForTest(int redirectedState) {
    gRedirected = redirectedState;
    gHeld = 0;
}

}  // namespace pc::console
