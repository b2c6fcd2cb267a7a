#include "pager_env.h"

#include <algorithm>
#include <sstream>

using testsupport::readFile;
using testsupport::writeFile;

namespace pagertest {

namespace {

// The picture libraries as the built sample disk carries them.
std::string pictures(const std::string& name) {
    return readFile(std::string(PELLAVON_BIN_DIR) + "/../issue/disk/" + name);
}

std::vector<std::string> body(int lines) {
    std::vector<std::string> l;
    for (int i = 1; i <= lines; ++i) l.push_back("Line " + std::to_string(i) + " of the text.");
    return l;
}

}  // namespace

PixelIssue::PixelIssue() {
    writeFile(dir / "MENU.QRY", dosLines({
        "MENU.QRY of the test issue",
        "title line",
        "1REC:Animated,ANIM.TXT,ANIM /X",
        "anim.exe",
        "1R:Plain,PLAIN.TXT",
        "2E:Far,FAR.TXT,FAR",
        "1S:Features",
        "1R:Inside,ANIM.TXT",
        "1Z:Back to menu",
    }));
    writeFile(dir / "CONTENTS.QRY", dosLines({"CONTENTS.QRY", "Animated", "Moves.", "", "Plain", "Pages.", "",
                                              "Far", "Elsewhere.", "", "Features", "Inside.", ""}));
    // Sprites of the sample's space report: one turned in place, then one
    // moved along a line (some sixty ticks).
    std::vector<std::string> anim = {"Animated", "BANNER COLORS 2 10", "SG", "VEXUM", "32 61", "AG",
                                     "VEXUMANIM", "T#16#15 3 280 169 6", "L#15 1 100 250 300 250 10 3", ""};
    for (const std::string& l : body(20)) anim.push_back(l);
    writeFile(dir / "ANIM.TXT", dosLines(anim));
    std::vector<std::string> plain = {"Plain"};
    for (const std::string& l : body(40)) plain.push_back(l);   // three pages
    writeFile(dir / "PLAIN.TXT", dosLines(plain));
    writeFile(dir / "FAR.TXT", dosLines({"Far", "On the other disk."}));
    writeFile(dir / "ANIM.EXE", "program");
    writeFile(dir / "STANDARD.QRX", pictures("STANDARD.QRX"));
    writeFile(dir / "ISSUEIMG.QRX", pictures("ISSUEIMG.QRX"));
    writeStatus(dir.path, 1, ANIMATED, 0);
    writeStatus(disk2.path, 2, 1, 0);
    writeFile(disk2 / "FAR.EXE", "program");
}

void PixelIssue::writeStatus(const std::string& dirPath, int disk, int menuPos, int page) {
    writeFile(dirPath + "/STATUS.QRY",
              dosLines({"Status file for ZENTROVA PUBLISHING", "Publisher text", "5", "Spring",
                        std::to_string(disk), std::to_string(menuPos), std::to_string(page), "0", "May 1993"}));
}

testsupport::RunResult PixelIssue::run(const std::string& keys, std::map<std::string, std::string> env,
                                       bool floppies) {
    env.emplace("PELLAVON_DRIVES", floppies ? "A=" + dir.path + "|" + disk2.path + ",media=360k"
                                            : "A=" + dir.path + ";B=" + driveB.path);
    env.emplace("PELLAVON_CWD", "A:\\");
    env.emplace("PELLAVON_MACHINE", "vga");
    env.emplace("PELLAVON_MOUSE", "off");
    env.emplace("PELLAVON_TICKS", "1000");
    env.emplace("PELLAVON_PRINTER", printer);
    env["PELLAVON_KEYS"] = keys;
    env["PELLAVON_DUMP"] = dumps.path;
    return testsupport::runProgram("qrx", {}, env);
}

std::vector<std::string> PixelIssue::statusLines(const std::string& dirPath) const {
    std::vector<std::string> out;
    std::istringstream in(readFile(dirPath + "/STATUS.QRY"));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

Screen readDump(const std::string& path) {
    Screen s;
    testsupport::readPng(path, s);
    return s;
}

Box difference(const Screen& a, const Screen& b) {
    Box box{a.width, a.height, -1, -1};
    if (a.width != b.width || a.height != b.height) return Box{0, 0, a.width - 1, a.height - 1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                box.x1 = std::min(box.x1, x);
                box.y1 = std::min(box.y1, y);
                box.x2 = std::max(box.x2, x);
                box.y2 = std::max(box.y2, y);
            }
    if (box.x2 < 0) return Box{};
    return box;
}

}  // namespace pagertest
