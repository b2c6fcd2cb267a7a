// The layouts of the report lines: file lines, the wide listing, the
// directory line, the per-directory report and the summary.
#pragma once
#include <cstdint>
#include <string_view>

#include "dirreport/output.h"
#include "dirreport/space.h"
#include "dirreport/text.h"
#include "pc/dos.h"

namespace dirreport {

constexpr std::string_view COLUMN_HEADING =
    "                  Dos Size    Diskspace    Date     Time   Attributes";
constexpr std::string_view DIR_REPORT_HEADING =
    "Directory _____________________________  FD ________  DD ________  HD ________";
constexpr char SMALL_DOT = char(0xF9);

// "  NAME.EXT        1,234        2,048   3-07-92   9:05a  A···"
Line fileLine(const pc::dos::FindData& entry, uint32_t clusterSize);
// One name of the wide listing, written without a line end; the row is
// ended first when the output has gone beyond column 70.
bool wideEntry(Output& out, std::string_view name);
// The path column of a directory line: a path over 38 characters loses its
// leading directories and gets "..\" in front.
Line shortenedPath(std::string_view path);
// A directory line: the path column without a line end, then the figures.
bool writeDirLine(Output& out, std::string_view mask, const DirTotals& d);
bool writePerDirReport(Output& out, const DirTotals& d, bool blankFirst);

// "Double Density", "High Density", "Fixed Disk", or "Error Reading Disk".
std::string_view diskTypeName(uint32_t clusterSize);

struct DriveFigures {
    uint64_t size = 0;    // 0 when the drive could not tell
    uint64_t free = 0;
};
bool writeSummary(Output& out, const RunTotals& t, uint32_t clusterSize, const DriveFigures& drive);

}  // namespace dirreport
