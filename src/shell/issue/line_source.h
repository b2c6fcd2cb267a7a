// Where the readers of the issue files get their lines: a DOS text file in
// the shell, a list of lines in a test. Lines are cut to 255 bytes, the
// rest of a longer line skipped, as the DOS text reader does.
#pragma once
#include "pc/dos.h"
#include "pc/pstring.h"

namespace qrx::issue {

struct LineSource {
    virtual ~LineSource() = default;
    virtual bool atEnd() = 0;
    // The next line; an empty one at the end of the file.
    virtual void readLine(pc::String255& line) = 0;
};

// A DOS text file opened for reading; ok is false when it could not be.
struct TextFileSource : LineSource {
    explicit TextFileSource(const char* path) { ok = pc::dos::textOpenRead(file, path) == 0; }
    ~TextFileSource() override { if (ok) pc::dos::textClose(file); }
    TextFileSource(const TextFileSource&) = delete;
    TextFileSource& operator=(const TextFileSource&) = delete;
    bool atEnd() override { return !ok || pc::dos::textEof(file); }
    void readLine(pc::String255& line) override {
        line.clear();
        if (ok) pc::dos::textReadLine(file, line);
    }
    pc::dos::TextFile file;
    bool ok = false;
};

}  // namespace qrx::issue
