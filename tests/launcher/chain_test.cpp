// The chain over a fake machine: shell, GO1.BAT, shell again.
#include <gtest/gtest.h>

#include "fake_machine.h"
#include "launcher/chain.h"

using launchertest::FakeMachine;

namespace {

auto writesGo1(std::string text) {
    return [text](FakeMachine& m) { m.addFile(m.cwd[m.drive] + (m.cwd[m.drive].back() == '\\' ? "" : "\\") + "GO1.BAT", text); };
}

TEST(Chain, RunsAProgramComesBackAndQuitsThroughVidezo) {
    FakeMachine m;
    m.addFile("A:\\VEXUM.EXE");
    m.addFile("A:\\VIDEZO.EXE");
    m.shellRuns.push_back(writesGo1("echo    Running Vexum\r\nVEXUM *.*\r\npause\r\ngo %1 %2 %3\r\n"));
    m.shellRuns.push_back(writesGo1("VIDEZO\r\n"));
    launcher::ChainStats s = launcher::runChain(m, {"/C", "/K"});
    EXPECT_EQ(s.shellRuns, 2);
    EXPECT_EQ(s.batches, 2);
    ASSERT_EQ(m.runs.size(), 2u);
    EXPECT_EQ(m.runs[0].program, "A:\\VEXUM.EXE");
    EXPECT_EQ(m.runs[1].program, "A:\\VIDEZO.EXE");
    // The switches survive the go line.
    EXPECT_EQ(m.shellSwitches[1], (std::vector<std::string>{"/C", "/K"}));
}

TEST(Chain, AnOldGo1BatNeverRunsAgain) {
    FakeMachine m;
    m.addFile("A:\\GO1.BAT", "go %1 %2 %3\r\n");
    launcher::ChainStats s = launcher::runChain(m, {});   // the shell writes nothing this time
    EXPECT_EQ(s.shellRuns, 1);
    EXPECT_EQ(s.batches, 0);
    EXPECT_FALSE(m.fileExists("A:\\GO1.BAT"));
}

// A GO1.BAT that cannot be removed (read-only) and that the shell could
// not write again would start the last round for ever; one the shell did
// write again runs as usual.
TEST(Chain, AGo1BatTheShellCouldNotReplaceEndsTheChain) {
    for (bool shellWrites : {false, true}) {
        FakeMachine m;
        m.addFile("A:\\GO1.BAT", "go %1 %2 %3\r\n");
        m.readOnly.insert("A:\\GO1.BAT");
        if (shellWrites) m.shellRuns.push_back(writesGo1("echo new\r\n"));
        launcher::ChainStats s = launcher::runChain(m, {});
        EXPECT_EQ(s.shellRuns, 1) << shellWrites;
        EXPECT_EQ(s.batches, shellWrites ? 1 : 0);
        EXPECT_EQ(s.staleBatch, shellWrites ? "" : "A:\\GO1.BAT");
        EXPECT_EQ(m.console, shellWrites ? "new\r\n" : "");
    }
}

TEST(Chain, RestartFromTheInstalledCopyStartsTheShellThere) {
    FakeMachine m;
    m.dirs.insert("C:\\QRX\\12");
    m.shellRuns.push_back(writesGo1("C:\r\ncd C:\\QRX\\12\\\r\ngo %1 %2 %3\r\n"));
    launcher::ChainStats s = launcher::runChain(m, {"/C"});
    EXPECT_EQ(s.shellRuns, 2);
    EXPECT_EQ(m.shellDirs, (std::vector<std::string>{"A:\\", "C:\\QRX\\12"}));
}

TEST(Chain, ClosingTheWindowDuringAProgramEndsTheChain) {
    FakeMachine m;
    m.addFile("A:\\VEXUM.EXE");
    m.closeDuringRun = 1;
    m.shellRuns.push_back(writesGo1("VEXUM\r\npause\r\ngo %1 %2 %3\r\n"));
    launcher::ChainStats s = launcher::runChain(m, {});
    EXPECT_TRUE(s.quit);
    EXPECT_EQ(s.shellRuns, 1);
    EXPECT_EQ(m.keysWaited, 0);   // no pause waits on a closed window
}

}  // namespace
