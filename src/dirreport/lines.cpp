#include "dirreport/lines.h"

#include <cstring>

namespace dirreport {

namespace {

using pc::dos::ATTR_ARCHIVE;
using pc::dos::ATTR_DIRECTORY;
using pc::dos::ATTR_HIDDEN;
using pc::dos::ATTR_READONLY;
using pc::dos::ATTR_SYSTEM;
using pc::dos::ATTR_VOLUME;

// A file line's bytes go straight into a buffer, without a Line's checks
// at every piece: the report makes one for every file it lists. Each piece
// takes where to write and gives where the next goes (a position kept in
// a register, not reloaded after every byte). The widest line (two figures
// of 26 characters, a volume label) is 105 bytes.
constexpr size_t FILE_LINE_ROOM = 128;

char* put(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}
char* put(char* p, char c) {
    *p = c;
    return p + 1;
}
char* fill(char* p, char c, size_t n) {
    std::memset(p, c, n);
    return p + n;
}
// text then spaces to w (text is never longer here).
char* padRightTo(char* p, std::string_view text, size_t w) {
    p = put(p, text);
    return text.size() < w ? fill(p, ' ', w - text.size()) : p;
}
// n (below 100: every field of a DOS date and time is) in two places, the
// tens place filled with fill when it is 0.
char* twoPlaces(char* p, unsigned n, char fill) {
    p[0] = n >= 10 ? char('0' + n / 10) : fill;
    p[1] = char('0' + n % 10);
    return p + 2;
}

// " 3-07-92"
char* addDate(char* p, uint16_t date) {
    unsigned day = date & 31, month = (date >> 5) & 15, year = 1980 + (date >> 9);
    p = put(twoPlaces(p, month, ' '), '-');
    p = put(twoPlaces(p, day, '0'), '-');
    return twoPlaces(p, year % 100, '0');
}

// " 9:05a"
char* addTime(char* p, uint16_t time) {
    unsigned hour = time >> 11, minute = (time >> 5) & 63;
    bool pm = hour >= 12;
    unsigned shown = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
    p = put(twoPlaces(p, shown, ' '), ':');
    return put(twoPlaces(p, minute, '0'), pm ? 'p' : 'a');
}

char* addAttributes(char* p, uint8_t attr) {
    if (attr & ATTR_VOLUME) return put(p, "- Volume Label -");
    p[0] = (attr & ATTR_ARCHIVE) ? 'A' : SMALL_DOT;
    p[1] = (attr & ATTR_SYSTEM) ? 'S' : SMALL_DOT;
    p[2] = (attr & ATTR_HIDDEN) ? 'H' : SMALL_DOT;
    p[3] = (attr & ATTR_READONLY) ? 'R' : SMALL_DOT;
    return p + 4;
}

// The two figure columns share their rules: a directory shows "<DIR>", a
// volume label its two words, anything else the figure with commas,
// right-aligned in 11 (a longer one kept whole).
char* addSizeColumn(char* p, uint8_t attr, uint64_t value, bool spaceColumn) {
    constexpr size_t W = 11;
    if (attr & ATTR_DIRECTORY) return padRightTo(p, "<DIR>", W);
    if (attr & ATTR_VOLUME) {
        std::string_view word = (!spaceColumn && value == 0) ? "Volume" : "Label";
        return put(fill(p, ' ', W - word.size()), word);
    }
    char digits[32];
    char* end = digits + sizeof digits;
    char* first = digitsBefore(end, value, true);
    size_t n = size_t(end - first);
    if (n < W) p = fill(p, ' ', W - n);
    return put(p, std::string_view(first, n));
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
    char buf[FILE_LINE_ROOM];
    char* p = put(buf, "  ");
    p = padRightTo(p, std::string_view(entry.name, strnlen(entry.name, sizeof entry.name)), 13);
    p = put(addSizeColumn(p, entry.attr, entry.size, false), "  ");
    p = put(addSizeColumn(p, entry.attr, roundUp(entry.size, clusterSize), true), "  ");
    p = put(addDate(p, entry.date), "  ");
    p = put(addTime(p, entry.time), "  ");
    p = addAttributes(p, entry.attr);
    return Line(std::string_view(buf, size_t(p - buf)));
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
