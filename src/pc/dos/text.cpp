// DOS text files, line by line: CR LF (a bare LF too) ends a line, Ctrl-Z
// ends the text as it did for DOS editors, and a line longer than a
// string[255] is cut with the rest of it skipped.
#include "pc/dos.h"

namespace pc::dos {

namespace {

constexpr uint8_t CTRL_Z = 0x1A;

void reset(TextFile& t) {
    t.handle = -1;
    t.error = ERR_NONE;
    t.eof = false;
    t.pos = t.fill = 0;
}

// The next byte without taking it; -1 at the end of the text.
int peek(TextFile& t) {
    if (t.eof) return -1;
    if (t.pos == t.fill) {
        uint32_t got = 0;
        t.pos = t.fill = 0;
        if (uint16_t err = read(t.handle, t.buf, sizeof t.buf, got)) t.error = err;
        t.fill = got;
        if (got == 0) {
            t.eof = true;
            return -1;
        }
    }
    if (t.buf[t.pos] == CTRL_Z) {
        t.eof = true;
        return -1;
    }
    return t.buf[t.pos];
}

}  // namespace

uint16_t textOpenRead(TextFile& t, const char* path) {
    reset(t);
    t.error = open(path, OPEN_READ, t.handle);
    if (t.error) t.handle = -1;
    return t.error;
}

uint16_t textCreate(TextFile& t, const char* path) {
    reset(t);
    t.error = create(path, 0, t.handle);
    if (t.error) t.handle = -1;
    return t.error;
}

bool textReadLine(TextFile& t, String255& line) {
    line.clear();
    if (t.handle < 0) {
        t.error = ERR_INVALID_HANDLE;
        return false;
    }
    if (peek(t) < 0) return false;
    char buf[255];
    unsigned len = 0;
    while (true) {
        int c = peek(t);
        if (c < 0) break;
        ++t.pos;
        if (c == '\n') break;
        if (c == '\r' && peek(t) == '\n') {
            ++t.pos;
            break;
        }
        if (len < sizeof buf) buf[len++] = char(c);
    }
    line.assign(std::string_view(buf, len));
    return true;
}

bool textWriteLine(TextFile& t, std::string_view text) {
    if (t.handle < 0) {
        t.error = ERR_INVALID_HANDLE;
        return false;
    }
    std::string out(text);
    out += "\r\n";
    uint32_t written = 0;
    uint16_t err = write(t.handle, out.data(), uint32_t(out.size()), written);
    if (!err && written < out.size()) err = ERR_DISK_FULL;
    t.error = err;
    return err == ERR_NONE;
}

bool textEof(TextFile& t) {
    if (t.handle < 0) return true;
    return peek(t) < 0;
}

uint16_t textClose(TextFile& t) {
    if (t.handle < 0) return ERR_INVALID_HANDLE;
    uint16_t err = close(t.handle);
    reset(t);
    t.error = err;
    return err;
}

}  // namespace pc::dos
