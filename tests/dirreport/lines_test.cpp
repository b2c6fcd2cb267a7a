#include "dirreport/lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "capture.h"

using namespace dirreport;
using pc::dos::FindData;

namespace {

FindData entry(const char* name, uint8_t attr, uint64_t size, int year, int month, int day, int hour,
               int minute) {
    FindData f;
    std::strncpy(f.name, name, 12);
    f.attr = attr;
    f.size = size;
    f.date = uint16_t(((year - 1980) << 9) | (month << 5) | day);
    f.time = uint16_t((hour << 11) | (minute << 5));
    return f;
}

const std::string DOT = "\xF9";

}  // namespace

TEST(Lines, FileLineColumns) {
    struct {
        FindData f;
        uint32_t cluster;
        std::string line;
    } cases[] = {
        {entry("README.TXT", 0x20, 1234, 1992, 3, 7, 9, 5), 1024,
         "  README.TXT         1,234        2,048   3-07-92   9:05a  A" + DOT + DOT + DOT},
        {entry("A", 0x27, 0, 2005, 12, 31, 0, 0), 2048,
         "  A                      0            0  12-31-05  12:00a  ASHR"},
        {entry("NOON.DAT", 0x01, 1, 1980, 1, 1, 12, 59), 512,
         "  NOON.DAT               1          512   1-01-80  12:59p  " + DOT + DOT + DOT + "R"},
        {entry("LATE", 0x02, 2048, 2107, 6, 15, 23, 1), 2048,
         "  LATE               2,048        2,048   6-15-07  11:01p  " + DOT + DOT + "H" + DOT},
        {entry("PM", 0x04, 3, 1999, 10, 2, 13, 30), 0,
         "  PM                     3            3  10-02-99   1:30p  " + DOT + "S" + DOT + DOT},
        {entry("SUB", 0x10, 0, 1992, 3, 7, 9, 5), 1024,
         "  SUB          <DIR>        <DIR>         3-07-92   9:05a  " + DOT + DOT + DOT + DOT},
        {entry("FIXTURE", 0x08, 0, 1992, 3, 7, 9, 5), 1024,
         "  FIXTURE           Volume        Label   3-07-92   9:05a  - Volume Label -"},
        {entry("FIXTURE", 0x08, 5, 1992, 3, 7, 9, 5), 1024,
         "  FIXTURE            Label        Label   3-07-92   9:05a  - Volume Label -"},
        // The widest that fits, then a billion bytes and more: the figure
        // is written whole and the line grows by what it needs.
        {entry("FULL.IMG", 0x20, 999999999ull, 2020, 1, 2, 3, 4), 512,
         "  FULL.IMG     999,999,999  1,000,000,000   1-02-20   3:04a  A" + DOT + DOT + DOT},
        {entry("BIG.IMG", 0x20, 3221225473ull, 2020, 1, 2, 3, 4), 2048,
         "  BIG.IMG      3,221,225,473  3,221,227,520   1-02-20   3:04a  A" + DOT + DOT + DOT},
    };
    for (auto& c : cases) EXPECT_EQ(fileLine(c.f, c.cluster), c.line) << c.f.name;
}

TEST(Lines, WideListingWrapsBeyondColumn70) {
    Capture cap;
    for (const char* n : {"ONE.TXT", "TWO.TXT", "THREE.TXT", "FOUR.TXT", "FIVE.TXT", "SIX.TXT", "SEVEN"})
        ASSERT_TRUE(wideEntry(cap.out, n));
    printLine(cap.out, "");
    auto lines = cap.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  ONE.TXT        TWO.TXT        THREE.TXT      FOUR.TXT       FIVE.TXT       ");
    EXPECT_EQ(lines[1], "  SIX.TXT        SEVEN          ");
    EXPECT_EQ(cap.out.lineCount, 2);
}

TEST(Lines, DirectoryPathLosesLeadingDirectories) {
    struct { const char* path; const char* shown; } cases[] = {
        {"X:\\*.*", "X:\\*.*"},
        {"X:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\AB\\*.COM", "X:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\AB\\*.COM"},  // 38
        {"X:\\ALPHADIR\\BETADIR\\GAMMADIR\\DELTADIR\\*.TXT", "..\\BETADIR\\GAMMADIR\\DELTADIR\\*.TXT"},
        {"X:\\A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R\\*.*", "..\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R\\*.*"},
        {"X:\\NOBACKSLASHESINTHISPARTATALLXXXXXXXXXXXX", "..\\NOBACKSLASHESINTHISPARTATALLXXXXXXXXXXXX"},
    };
    for (auto& c : cases) {
        Line shown = shortenedPath(c.path);
        EXPECT_EQ(shown, c.shown) << c.path;
    }
    // The figures under the heading; one of a billion bytes and more
    // is written whole, and the 80-character line takes two screen rows.
    Capture cap;
    DirTotals d;
    d.dirFd = 999999999;
    d.dirDd = 2048;
    d.dirHd = 0;
    writeDirLine(cap.out, "X:\\ALPHADIR\\BETADIR\\GAMMADIR\\DELTADIR\\*.TXT", d);
    d.dirFd = 1234567890;
    writeDirLine(cap.out, "X:\\ALPHADIR\\BETADIR\\GAMMADIR\\DELTADIR\\*.TXT", d);
    ASSERT_EQ(cap.lines().size(), 2u);
    const std::string path = "..\\BETADIR\\GAMMADIR\\DELTADIR\\*.TXT" + std::string(7, ' ');
    EXPECT_EQ(cap.lines()[0], path + "999,999,999        2,048            0");
    EXPECT_EQ(cap.lines()[0].size(), DIR_REPORT_HEADING.size());
    EXPECT_EQ(cap.lines()[1], path + "1,234,567,890        2,048            0");
    EXPECT_EQ(cap.out.lineCount, 3);
}

TEST(Lines, PerDirectoryReport) {
    Capture cap;
    DirTotals d;
    d.dirBytes = 1;
    d.dirOccupied = 8;
    d.dirCount = 1;
    writePerDirReport(cap.out, d, true);
    DirTotals empty;
    empty.dirCount = 3;   // files of size 0 still get their report
    writePerDirReport(cap.out, empty, false);
    std::vector<std::string> want = {
        "",
        "  Total size for directory/mask: 1 bytes in 1 files.",
        "                                 8 actual space occupied.",
        "                                 7 bytes wasted (87%)",   // 100 - round(12.5)
        "  Total size for directory/mask: 0 bytes in 3 files.",
        "                                 0 actual space occupied.",
        "                                 0 bytes wasted (0%)",
    };
    EXPECT_EQ(cap.lines(), want);
}

TEST(Lines, SummaryOfOneFile) {
    Capture cap;
    RunTotals t;
    t.totalBytes = 1000;
    t.totalOccupied = 2048;
    t.totalFd = 2048;
    t.totalDd = 1024;
    t.totalHd = 1024;
    t.fileCount = 1;
    writeSummary(cap.out, t, 2048, {1457664, 1000000});
    std::vector<std::string> want = {
        "",
        "Space on a Fixed (Hard) Disk:          2,048         1,048 wasted space (51%)",
        "Space on a Double Density Disk:        1,024            24 wasted space (2%)",
        "Space on a High Density Disk:          1,024            24 wasted space (2%)",
        "",
        "** Disk Type: Fixed Disk (2048 byte blocks)",
        "1,000 bytes in 1 file " + std::string(25, ' ') + "1,457,664 bytes total disk space",
        "2,048 bytes actually occupied" + std::string(18, ' ') + "1,000,000 bytes left on disk    ",
        "1,048 bytes wasted space (51%)" + std::string(19, ' ') + "457,664 occupied              ",
    };
    EXPECT_EQ(cap.lines(), want);
    for (int i = 6; i < 9; ++i) EXPECT_EQ(cap.lines()[i].size(), 79u) << i;
}

TEST(Lines, SummaryWithNothingFoundAndTheDiskTypes) {
    struct { uint32_t cluster; const char* type; } cases[] = {
        {512, "** Disk Type: High Density (512 byte blocks)"},
        {1024, "** Disk Type: Double Density (1024 byte blocks)"},
        {2048, "** Disk Type: Fixed Disk (2048 byte blocks)"},
        {4096, "** Disk Type: Error Reading Disk (0 byte blocks)"},
        {0, "** Disk Type: Error Reading Disk (0 byte blocks)"},
    };
    for (auto& c : cases) {
        Capture cap;
        writeSummary(cap.out, RunTotals{}, c.cluster, {});
        auto lines = cap.lines();
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[1], "Space on a Fixed (Hard) Disk:              0             0 wasted space (0%)");
        EXPECT_EQ(lines[5], c.type);
        EXPECT_EQ(lines[6], "0 bytes in 0 files" + std::string(37, ' ') + "0 bytes total disk space");
        EXPECT_EQ(lines[8], "0 bytes wasted space (0%)" + std::string(30, ' ') + "0 occupied              ");
    }
}
