// An Output that collects what the report writes, for the line tests.
#pragma once
#include <string>
#include <vector>

#include "dirreport/output.h"

struct Capture {
    std::string bytes;
    int keyWaits = 0;
    int cursorRow = -1, cursorCol = -1;
    int failAfterWrites = -1;   // >= 0: that many writes succeed, then all fail
    int writes = 0;
    dirreport::Output out;

    explicit Capture(int columns = 80, int rows = 25) {
        out.ops.ctx = this;
        out.ops.write = [](void* c, std::string_view b) {
            auto* self = static_cast<Capture*>(c);
            if (self->failAfterWrites >= 0 && self->writes >= self->failAfterWrites) return false;
            ++self->writes;
            self->bytes += b;
            return true;
        };
        out.ops.placeCursor = [](void* c, uint8_t row, uint8_t col) {
            static_cast<Capture*>(c)->cursorRow = row;
            static_cast<Capture*>(c)->cursorCol = col;
        };
        out.ops.waitKey = [](void* c) -> uint16_t {
            ++static_cast<Capture*>(c)->keyWaits;
            return 0x1C0D;
        };
        out.screenColumns = columns;
        out.screenRows = rows;
    }
    // The lines written, split at CR LF (a last piece without one included).
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        size_t pos = 0;
        for (size_t at; (at = bytes.find("\r\n", pos)) != std::string::npos; pos = at + 2)
            v.push_back(bytes.substr(pos, at - pos));
        if (pos < bytes.size()) v.push_back(bytes.substr(pos));
        return v;
    }
};
