#include "dirreport/lines.h"

namespace dirreport {

namespace {

using pc::dos::ATTR_ARCHIVE;
using pc::dos::ATTR_DIRECTORY;
using pc::dos::ATTR_HIDDEN;
using pc::dos::ATTR_READONLY;
using pc::dos::ATTR_SYSTEM;
using pc::dos::ATTR_VOLUME;

// n (below 100: every field of a DOS date and time is) in two places,
// the tens place filled with fill when it is 0.
void addTwoPlaces(Line& s, unsigned n, char fill) {
    s += n >= 10 ? char('0' + n / 10) : fill;
    s += char('0' + n % 10);
}

// " 3-07-92"
void addDate(Line& s, uint16_t date) {
    unsigned day = date & 31, month = (date >> 5) & 15, year = 1980 + (date >> 9);
    addTwoPlaces(s, month, ' ');
    s += '-';
    addTwoPlaces(s, day, '0');
    s += '-';
    addTwoPlaces(s, year % 100, '0');
}

// " 9:05a"
void addTime(Line& s, uint16_t time) {
    unsigned hour = time >> 11, minute = (time >> 5) & 63;
    bool pm = hour >= 12;
    unsigned shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    addTwoPlaces(s, shown, ' ');
    s += ':';
    addTwoPlaces(s, minute, '0');
    s += pm ? 'p' : 'a';
}

void addAttributes(Line& s, uint8_t attr) {
    if (attr & ATTR_VOLUME) {
        s += "- Volume Label -";
        return;
    }
    s += (attr & ATTR_ARCHIVE) ? 'A' : SMALL_DOT;
    s += (attr & ATTR_SYSTEM) ? 'S' : SMALL_DOT;
    s += (attr & ATTR_HIDDEN) ? 'H' : SMALL_DOT;
    s += (attr & ATTR_READONLY) ? 'R' : SMALL_DOT;
}

// The two figure columns share their rules: a directory shows "<DIR>", a
// volume label its two words, anything else the figure.
void addSizeColumn(Line& s, uint8_t attr, uint64_t value, bool spaceColumn) {
    if (attr & ATTR_DIRECTORY) addPadRight(s, "<DIR>", 11);
    else if (attr & ATTR_VOLUME) s += padLeft((!spaceColumn && value == 0) ? "Volume" : "Label", 11);
    else addFigureColumn(s, value, 11);
}

// Left text, then the right text ending at column 79 (or, when the two
// are longer together, straight after the left one).
Line twoColumns(const Line& left, const Line& right) {
    Line s = left;
    s += figureColumn(right, 79 - int(left.size()));
    return s;
}

}  // namespace

Line fileLine(const pc::dos::FindData& entry, uint32_t clusterSize) {
    // Built in place: the report makes one for every file it lists.
    Line s = "  ";
    addPadRight(s, entry.name, 13);
    addSizeColumn(s, entry.attr, entry.size, false);
    s += "  ";
    addSizeColumn(s, entry.attr, roundUp(entry.size, clusterSize), true);
    s += "  ";
    addDate(s, entry.date);
    s += "  ";
    addTime(s, entry.time);
    s += "  ";
    addAttributes(s, entry.attr);
    return s;
}

bool wideEntry(Output& out, std::string_view name) {
    if (out.column > 70 && !printLine(out, "")) return false;
    if (out.column == 1 && !writeText(out, "  ")) return false;
    return writeText(out, padRight(name, 15));
}

Line shortenedPath(std::string_view path) {
    if (path.size() <= 38) return Line(path);
    while (path.size() > 35) {
        size_t slash = path.find('\\');
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    Line s = "..\\";
    s += path;
    return s;
}

bool writeDirLine(Output& out, std::string_view mask, const DirTotals& d) {
    if (!writeText(out, padRight(shortenedPath(mask), 41))) return false;
    Line s;
    addFigureColumn(s, d.dirFd, 11);
    s += "  ";
    addFigureColumn(s, d.dirDd, 11);
    s += "  ";
    addFigureColumn(s, d.dirHd, 11);
    return printLine(out, s);
}

bool writePerDirReport(Output& out, const DirTotals& d, bool blankFirst) {
    if (blankFirst && !printLine(out, "")) return false;
    Line occupied = withCommas(d.dirOccupied);
    int w = int(occupied.size());
    const std::string_view indent = "                                 ";  // 33

    Line s = "  Total size for directory/mask: ";
    s += padLeft(withCommas(d.dirBytes), w);
    s += " bytes in ";
    s += decimal(d.dirCount);
    s += " files.";
    if (!printLine(out, s)) return false;

    s = indent;
    s += occupied;
    s += " actual space occupied.";
    if (!printLine(out, s)) return false;

    s = indent;
    s += padLeft(withCommas(d.dirOccupied - d.dirBytes), w);
    s += " bytes wasted (";
    s += signedDecimal(wastedPercentOfRounded(d.dirBytes, d.dirOccupied));
    s += "%)";
    return printLine(out, s);
}

std::string_view diskTypeName(uint32_t clusterSize) {
    switch (clusterSize) {
    case 1024: return "Double Density";
    case 512: return "High Density";
    case 2048: return "Fixed Disk";
    default: return "Error Reading Disk";
    }
}

bool writeSummary(Output& out, const RunTotals& t, uint32_t clusterSize, const DriveFigures& drive) {
    if (!printLine(out, "")) return false;
    struct { std::string_view label; uint64_t total; } kinds[] = {
        {"Space on a Fixed (Hard) Disk:    ", t.totalFd},
        {"Space on a Double Density Disk:  ", t.totalDd},
        {"Space on a High Density Disk:    ", t.totalHd},
    };
    for (auto& k : kinds) {
        Line s = k.label;
        addFigureColumn(s, k.total, 11);
        s += "   ";
        addFigureColumn(s, k.total - t.totalBytes, 11);
        s += " wasted space (";
        s += signedDecimal(wastedPercentRounded(t.totalBytes, k.total));
        s += "%)";
        if (!printLine(out, s)) return false;
    }
    if (!printLine(out, "")) return false;

    std::string_view type = diskTypeName(clusterSize);
    Line s = "** Disk Type: ";
    s += type;
    s += " (";
    s += decimal(type == "Error Reading Disk" ? 0 : clusterSize);
    s += " byte blocks)";
    if (!printLine(out, s)) return false;

    Line occupied = withCommas(t.totalOccupied);
    int w = int(occupied.size());

    Line left = padLeft(withCommas(t.totalBytes), w);
    left += " bytes in ";
    left += decimal(t.fileCount);
    left += t.fileCount == 1 ? " file " : " files";
    Line right = withCommas(drive.size);
    right += " bytes total disk space";
    if (!printLine(out, twoColumns(left, right))) return false;

    left = occupied;
    left += " bytes actually occupied";
    right = withCommas(drive.free);
    right += " bytes left on disk    ";
    if (!printLine(out, twoColumns(left, right))) return false;

    if (t.totalOccupied == 0) {
        left = "0 bytes wasted space (0%)";
    } else {
        left = padLeft(withCommas(t.totalOccupied - t.totalBytes), w);
        left += " bytes wasted space (";
        left += signedDecimal(wastedPercentRounded(t.totalBytes, t.totalOccupied));
        left += "%)";
    }
    right = withCommas(drive.size > drive.free ? drive.size - drive.free : 0);
    right += " occupied              ";
    return printLine(out, twoColumns(left, right));
}

}  // namespace dirreport
