// A small issue for the graphics screens: one article with a graphics
// script (the sample issue's picture groups), a plain one of three pages
// and a program on the second disk; headless runs of qrx on a VGA, and the
// screen dumps read back as pixels.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run.h"

namespace pagertest {

// Entries, in menu order.
enum : int { ANIMATED = 1, PLAIN = 2, FAR = 3, FEATURES = 4 };   // 5 in the drop menu

struct PixelIssue {
    PixelIssue();
    testsupport::TempDir dir, disk2, driveB, dumps;
    std::string printer = dumps / "lpt1.prn";

    void writeStatus(const std::string& dirPath, int disk, int menuPos, int page);
    // env adds to the defaults (VGA, headless, no mouse, fixed clock).
    testsupport::RunResult run(const std::string& keys, std::map<std::string, std::string> env = {},
                               bool floppies = false);
    std::string file(const std::string& name) const { return testsupport::readFile(dir / name); }
    std::vector<std::string> statusLines(const std::string& dirPath) const;
};

using testsupport::dosLines;

// A dump as RGB pixels, 640 x 350 (empty when it was not written).
using Screen = testsupport::Png;
Screen readDump(const std::string& path);

// The smallest rectangle holding every pixel where two screens differ;
// empty (x1 > x2) when they are the same.
struct Box {
    int x1 = 1, y1 = 1, x2 = 0, y2 = 0;
    bool empty() const { return x1 > x2; }
};
Box difference(const Screen& a, const Screen& b);

}  // namespace pagertest
