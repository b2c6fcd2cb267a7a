// The space arithmetic: sizes rounded up to whole allocation units, and the
// totals of a run and of one directory. All 64-bit: host trees pass the
// 2 GB where 32-bit totals turned negative (docs/quirks.md).
#pragma once
#include <cstdint>

namespace dirreport {

// The space a size takes in whole units of u bytes. A unit of 0 (a drive
// that could not tell its allocation unit) rounds nothing.
inline uint64_t roundUp(uint64_t size, uint32_t unit) {
    if (unit == 0) return size;
    return (size + unit - 1) / unit * unit;
}

constexpr uint32_t FD_UNIT = 2048;   // fixed disk
constexpr uint32_t DD_UNIT = 1024;   // double-density floppy
constexpr uint32_t HD_UNIT = 512;    // high-density floppy

struct RunTotals {
    uint64_t totalBytes = 0;
    uint64_t totalOccupied = 0;
    uint64_t totalFd = 0;
    uint64_t totalDd = 0;
    uint64_t totalHd = 0;
    uint64_t fileCount = 0;          // was 16-bit: a tree of 70,000 files wrapped
};

struct DirTotals {
    uint64_t dirBytes = 0;
    uint64_t dirOccupied = 0;
    uint64_t dirFd = 0;
    uint64_t dirDd = 0;
    uint64_t dirHd = 0;
    uint64_t dirCount = 0;
};

}  // namespace dirreport
