#include "scenario.h"

#include <sstream>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

std::string article(int lines) {
    std::vector<std::string> l = {"Welcome to Pellavon", "^CHello reader", "This is the ^Bfirst^B article."};
    for (int i = 3; i <= lines; ++i) l.push_back("Line " + std::to_string(i) + " of the welcome text.");
    return dosLines(l);
}

}  // namespace

IssueDisk::IssueDisk() {
    writeFile(dir / "MENU.QRY", dosLines({
        "MENU.QRY of the test issue",
        "title line",
        "1E:Welcome,WELCOME.TXT,",
        "1SR:Games",
        "1EP:Glyfall,GLYFALL.TXT,GLYFALL",
        "1EG:Painter,PAINTER.TXT,PAINTER /E",
        "1Z:Back to menu",
        "2EC:Vexum,VEXUM.TXT,VEXUM /S",
        "vexum.exe",
    }));
    writeFile(dir / "CONTENTS.QRY", dosLines({
        "CONTENTS.QRY", "Welcome", "Welcome to the issue.", "Read this first.", "",
        "Games", "Two games this time.", "", "Vexum", "A disk space tool.", "",
    }));
    writeFile(dir / "WELCOME.TXT", article(40));   // three pages
    writeFile(dir / "GLYFALL.TXT", dosLines({"Glyfall", "Type the falling letters."}));
    writeStatus(dir.path, 1, 1, 0);
    writeFile(disk2 / "VEXUM.EXE", "program");
    writeStatus(disk2.path, 2, 1, 0);
}

void IssueDisk::writeStatus(const std::string& dirPath, int disk, int menuPos, int page) {
    writeFile(dirPath + "/STATUS.QRY",
              dosLines({"Status file for ZENTROVA PUBLISHING", "Publisher text", "5", "Spring",
                        std::to_string(disk), std::to_string(menuPos), std::to_string(page), "0", "May 1993"}));
}

testsupport::RunResult IssueDisk::run(const std::string& keys, std::map<std::string, std::string> env,
                                      bool floppies, const std::vector<std::string>& args) {
    env["PELLAVON_DRIVES"] = floppies ? "A=" + dir.path + "|" + disk2.path + ",media=360k" : "A=" + dir.path;
    env["PELLAVON_CWD"] = "A:\\";
    env["PELLAVON_KEYS"] = keys;
    env["PELLAVON_DUMP"] = dumps.path;
    // The dumps are read as text: a colour text card unless the case names one.
    env.emplace("PELLAVON_MACHINE", "cga");
    return testsupport::runProgram("qrx", args, env);
}

std::vector<std::string> IssueDisk::statusLines(const std::string& dirPath) const {
    return splitLines(readFile(dirPath + "/STATUS.QRY"));
}

std::vector<std::string> IssueDisk::screen(const std::string& dump) const {
    return splitLines(readFile(dumps / (dump + ".txt")));
}

std::string IssueDisk::row(const std::string& dump, int r) const {
    std::vector<std::string> rows = screen(dump);
    return r >= 1 && size_t(r) <= rows.size() ? rows[size_t(r - 1)] : std::string();
}

int IssueDisk::attr(const std::string& dump, int r, int column) const {
    std::vector<std::string> rows = splitLines(readFile(dumps / (dump + ".attr")));
    if (r < 1 || size_t(r) > rows.size() || rows[size_t(r - 1)].size() < size_t(column) * 2) return -1;
    return std::stoi(rows[size_t(r - 1)].substr(size_t(column - 1) * 2, 2), nullptr, 16);
}

bool IssueDisk::shows(const std::string& dump, const std::string& text) const {
    for (const std::string& line : screen(dump))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

int IssueDisk::column(const std::string& dump, int r, const std::string& text) const {
    std::string line = row(dump, r);
    size_t at = line.find(text);
    if (at == std::string::npos) return 0;
    int col = 1;
    for (size_t i = 0; i < at; ++i)
        if ((uint8_t(line[i]) & 0xC0) != 0x80) ++col;   // count characters, not UTF-8 bytes
    return col;
}
