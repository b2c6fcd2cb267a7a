// A line source over lines held in memory, for tests of the readers of the
// issue files (menu, contents, articles).
#pragma once
#include <string>
#include <vector>

#include "shell/issue/line_source.h"

struct Lines : qrx::issue::LineSource {
    explicit Lines(std::vector<std::string> l) : lines(std::move(l)) {}
    bool atEnd() override { return next >= lines.size(); }
    void readLine(pc::String255& line) override {
        line.clear();
        if (next < lines.size()) line = lines[next++];
    }
    std::vector<std::string> lines;
    size_t next = 0;
};
