// A small issue written into a temporary directory, and headless runs of
// qrx on it with a key script.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/run.h"

struct IssueDisk {
    IssueDisk();
    testsupport::TempDir dir;
    testsupport::TempDir dumps;
    testsupport::TempDir disk2;   // the second 360 KB disk of the issue

    // STATUS.QRY with the given menu position and article page.
    void writeStatus(const std::string& dirPath, int disk, int menuPos, int page);
    // Runs qrx on drive A: the issue directory, or both disks as a 360 KB set.
    testsupport::RunResult run(const std::string& keys, std::map<std::string, std::string> env = {},
                               bool floppies = false, const std::vector<std::string>& args = {});
    std::string file(const std::string& name) const { return testsupport::readFile(dir / name); }
    std::vector<std::string> statusLines(const std::string& dirPath) const;
    // Rows (1-based) of a dump's text, and one cell's attribute.
    std::vector<std::string> screen(const std::string& dump) const;
    std::string row(const std::string& dump, int r) const;
    int attr(const std::string& dump, int r, int column) const;
    // Whether the text appears anywhere on the dumped screen; the 1-based
    // column where it starts on row r (0 when it is not there).
    bool shows(const std::string& dump, const std::string& text) const;
    int column(const std::string& dump, int r, const std::string& text) const;
};

using testsupport::dosLines;
