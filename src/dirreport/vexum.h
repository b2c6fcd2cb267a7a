// One run of the directory space report: command line, title, help, the
// scans of every mask and the summary.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "dirreport/lines.h"
#include "dirreport/options.h"
#include "dirreport/output.h"
#include "dirreport/scan.h"

namespace dirreport {

// Everything the report asks of the machine it runs on.
struct Services {
    OutputOps output;
    PathOps paths;
    DirOps dirs;
    void* ctx = nullptr;
    void (*speakerOff)(void* ctx) = nullptr;
    // One line for standard error (what the report leaves out); may be null.
    void (*warn)(void* ctx, std::string_view line) = nullptr;
    // The BIOS data-area bytes of the text screen's columns and rows - 1.
    uint8_t columnsByte = 80;
    uint8_t rowsMinusOneByte = 24;
    // Allocation unit of a drive (1 = A); false when the drive cannot tell.
    bool (*clusterSizeOf)(void* ctx, uint8_t drive, uint32_t& bytes) = nullptr;
    // Total size and free space of a drive (1 = A); false when it cannot tell.
    bool (*driveFiguresOf)(void* ctx, uint8_t drive, DriveFigures& figures) = nullptr;
};

// Exit code of a run whose standard output failed (the DOS write-fault error).
constexpr int EXIT_WRITE_FAILED = 29;

// "Vexum v1.2" and the publisher's notice, 79 characters.
Line titleLine();

// Runs the report for the program's arguments (without the program name);
// returns the exit code.
int runReport(std::span<const std::string_view> args, const Services& m);

}  // namespace dirreport
