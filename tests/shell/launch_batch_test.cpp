// The three forms of GO1.BAT and the disk-swap decision.
#include <gtest/gtest.h>

#include "shell/issue/entry_table.h"
#include "shell/core/shell_main.h"

using namespace qrx;

namespace {

void setEntry(int k, const char* title, const char* command, uint8_t flags, int16_t disk) {
    issue::MenuEntry& e = issue::current.entryTable[k];
    e.title = title;
    e.command = command;
    e.flags = flags;
    e.diskNumber = disk;
}

}  // namespace

TEST(LaunchBatch, FormsAndSwaps) {
    issue::clearIssueMenu(issue::current);
    setEntry(1, "Welcome", "", issue::FLAG_RUNNABLE, 1);
    setEntry(2, "Glyfall", "GLYFALL /C", issue::FLAG_RUNNABLE | issue::FLAG_PAUSE_AFTER_RUN, 2);
    setEntry(3, "Vexum", "VEXUM", issue::FLAG_RUNNABLE, 3);
    issue::current.entryCount = 3;

    struct Case { int16_t entry; uint32_t driveKB; std::vector<std::string> lines; bool swap; };
    const Case cases[] = {
        {0, 354, {"VIDEZO"}, false},
        {1, 354, {"echo    Running Welcome", "", "go %1 %2 %3"}, false},
        {2, 354, {"echo    Running Glyfall", "GLYFALL /C", "pause", "go %1 %2 %3"}, true},
        {2, 720, {"echo    Running Glyfall", "GLYFALL /C", "pause", "go %1 %2 %3"}, false},
        {3, 1200, {"echo    Running Vexum", "VEXUM", "go %1 %2 %3"}, false},
        {3, 689, {"echo    Running Vexum", "VEXUM", "go %1 %2 %3"}, true},
    };
    for (const Case& c : cases) {
        core::CoreState s;
        s.runEntry = c.entry;
        s.driveKB = c.driveKB;
        core::LaunchBatch b = core::launchBatchFor(s);
        EXPECT_EQ(b.lines, c.lines) << c.entry << " at " << c.driveKB;
        EXPECT_EQ(b.needsSwap, c.swap) << c.entry << " at " << c.driveKB;
    }

    core::CoreState restart;
    restart.runEntry = 2;
    restart.driveKB = 354;
    restart.restartInstalled = true;
    restart.installPath = "C:\\QRX\\5\\";
    core::LaunchBatch b = core::launchBatchFor(restart);
    EXPECT_EQ(b.lines, (std::vector<std::string>{"C:", "cd C:\\QRX\\5\\", "go %1 %2 %3"}));
    EXPECT_FALSE(b.needsSwap);
}
