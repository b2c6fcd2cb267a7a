// The batch interpreter against a fake machine: what GO1.BAT and the
// issue's batch files do, line by line.
#include <gtest/gtest.h>

#include "fake_machine.h"
#include "launcher/batch.h"

using launcher::BatchInterpreter;
using launcher::RunResult;
using launchertest::FakeMachine;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> files;          // present on the drives
    std::string batch;                       // A:\GO1.BAT
    std::vector<std::string> params;         // %1 ...
    std::string console;                     // everything written
    std::vector<std::string> runs;           // "PATH arg arg"
    bool go;
    std::vector<std::string> goArgs;
    std::string finalDir;                    // current drive and directory afterwards
};

// ctest lists a case by its name, not by a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::string describe(const launchertest::FakeRun& r) {
    std::string s = r.program;
    for (auto& a : r.args) s += " " + a;
    return s;
}

const Case CASES[] = {
    {"RunWithPause", {"A:\\VEXUM.EXE"},
     "echo    Running Vexum Space Report\r\nVEXUM *.* /P\r\npause\r\ngo %1 %2 %3\r\n", {"/C"},
     "   Running Vexum Space Report\r\nPress any key to continue . . .\r\n", {"A:\\VEXUM.EXE *.* /P"}, true,
     {"/C"}, "A:\\"},
    {"QuitHasNoGoLine", {"A:\\VIDEZO.EXE"}, "VIDEZO\r\n", {"/C", "/K"}, "", {"A:\\VIDEZO.EXE"}, false, {}, "A:\\"},
    {"RestartFromInstalledCopy", {"C:\\QRX\\12\\STATUS.QRY"}, "C:\r\ncd C:\\QRX\\12\\\r\ngo %1 %2 %3\r\n", {"/M"},
     "", {}, true, {"/M"}, "C:\\QRX\\12"},
    {"MissingProgramAndTheChainGoesOn", {}, "echo    Running Gone\r\nGONE /X\r\ngo %1 %2 %3\r\n", {},
     "   Running Gone\r\nBad command or file name\r\n", {}, true, {}, "A:\\"},
    {"EmptyCommandLine", {}, "echo    Running Nothing\r\n\r\ngo %1 %2 %3\r\n", {}, "   Running Nothing\r\n", {},
     true, {}, "A:\\"},
    {"ComBeforeExeBeforeBat", {"A:\\TOOL.COM", "A:\\TOOL.EXE", "A:\\SHOW.EXE", "A:\\SHOW.BAT"},
     "tool\r\nshow\r\n", {}, "", {"A:\\TOOL.COM", "A:\\SHOW.EXE"}, false, {}, "A:\\"},
    {"LooksOnlyInTheCurrentDirectory", {"A:\\BIN\\TOOL.EXE"}, "TOOL\r\nBIN\\TOOL\r\n", {},
     "Bad command or file name\r\n", {"A:\\BIN\\TOOL.EXE"}, false, {}, "A:\\"},
    {"SwitchGluedToTheName", {"A:\\VEXUM.EXE"}, "VEXUM/P *.TXT\r\n", {}, "", {"A:\\VEXUM.EXE /P *.TXT"}, false, {},
     "A:\\"},
    {"BatchTakesThePlaceOfTheCaller", {"A:\\SETUP.BAT=echo in setup %1\r\nVIDEZO", "A:\\VIDEZO.EXE"},
     "SETUP fast\r\necho never shown\r\n", {}, "in setup fast\r\n", {"A:\\VIDEZO.EXE"}, false, {}, "A:\\"},
    {"CallReturns", {"A:\\SETUP.BAT=echo in setup"}, "call setup\r\necho back\r\n", {}, "in setup\r\nback\r\n", {},
     false, {}, "A:\\"},
    {"GoInsideACalledBatchEndsTheRound", {"A:\\AGAIN.BAT=go /E"}, "call again\r\necho never shown\r\n", {}, "", {},
     true, {"/E"}, "A:\\"},
    {"BadDriveAndDirectory", {}, "Q:\r\ncd \\NOWHERE\r\ncd\r\n", {},
     "Invalid drive\r\nInvalid directory\r\nA:\\\r\n", {}, false, {}, "A:\\"},
    {"CdDotDotWithoutSpace", {"A:\\QRX\\12\\X"}, "cd qrx\\12\r\ncd..\r\n", {}, "", {}, false, {}, "A:\\QRX"},
    {"ParametersAndPercent", {}, "echo %0 [%1] [%2] 100%%\r\n", {"/C"}, "GO1.BAT [/C] [] 100%\r\n", {}, false, {},
     "A:\\"},
    {"EchoOnShowsThePrompt", {}, "echo on\r\nrem note\r\n@echo off\r\necho\r\n", {}, "A:\\>rem note\r\nECHO is off\r\n",
     {}, false, {}, "A:\\"},
    {"LabelsBlankLinesAndCtrlZ", {}, ":top\r\n\r\n   echo one\r\n\x1A" "echo two\r\n", {}, "one\r\n", {}, false, {},
     "A:\\"},
    {"LastLineWithoutLineEnd", {"A:\\VIDEZO.EXE"}, "echo bye\r\nVIDEZO", {}, "bye\r\n", {"A:\\VIDEZO.EXE"}, false,
     {}, "A:\\"},
    // Nothing in a batch line reaches the host: no path out of the drives,
    // no wildcards, no other extensions, separators only split words.
    {"NothingOutsideTheDrives", {"A:\\VEXUM.EXE", "A:\\README.TXT"},
     "/bin/sh -c id\r\n..\\..\\..\\bin\\ls\r\nVEX*\r\nREADME.TXT\r\nVEXUM;id\r\n", {},
     "Bad command or file name\r\nBad command or file name\r\nBad command or file name\r\nBad command or file "
     "name\r\n",
     {"A:\\VEXUM.EXE ;id"}, false, {}, "A:\\"},
    // A command line holds 127 characters on DOS: a longer line of the
    // file is cut there and the next line runs; so is a line that its
    // parameters make longer, which bounds a line that doubles itself at
    // every call (without the cut: 2^31 bytes at the deepest call).
    {"OverlongLinesAreCutAt127", {}, "echo " + std::string(10000, 'x') + "\r\necho next\r\necho %1%1%1\r\n",
     {std::string(60, 'p')}, std::string(122, 'x') + "\r\nnext\r\n" + std::string(122, 'p') + "\r\n", {}, false,
     {}, "A:\\"},
    {"ALineThatDoublesItself", {}, "call GO1 %1%1\r\n", {"AB"}, "Too many nested batch files\r\n", {}, false, {},
     "A:\\"},
};

class BatchCase : public ::testing::TestWithParam<Case> {};

TEST_P(BatchCase, CarriesOutTheLines) {
    const Case& c = GetParam();
    FakeMachine m;
    for (const std::string& f : c.files) {
        size_t eq = f.find('=');
        if (eq == std::string::npos) m.addFile(f);
        else m.addFile(f.substr(0, eq), f.substr(eq + 1));
    }
    m.addFile("A:\\GO1.BAT", c.batch);
    BatchInterpreter batch(m);
    launcher::BatchOutcome out = batch.runBatch("A:\\GO1.BAT", c.params);
    EXPECT_EQ(m.console, c.console);
    std::vector<std::string> runs;
    for (auto& r : m.runs) runs.push_back(describe(r));
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(out.go, c.go);
    EXPECT_EQ(out.goArgs, c.goArgs);
    EXPECT_EQ(m.cwd[m.drive], c.finalDir);
}

INSTANTIATE_TEST_SUITE_P(Lines, BatchCase, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Batch, PauseWaitsForOneKey) {
    FakeMachine m;
    m.addFile("A:\\GO1.BAT", "pause\r\npause\r\n");
    BatchInterpreter(m).runBatch("A:\\GO1.BAT", {});
    EXPECT_EQ(m.keysWaited, 2);
}

TEST(Batch, CrashedAndUnrunnableProgramsAreReportedAndTheBatchGoesOn) {
    FakeMachine m;
    m.addFile("A:\\CRASH.EXE");
    m.addFile("A:\\DOSPROG.COM");
    m.addFile("A:\\VIDEZO.EXE");
    m.results["CRASH.EXE"] = {RunResult::Killed, 11};
    m.results["DOSPROG.COM"] = {RunResult::NotExecutable, 0};
    m.addFile("A:\\GO1.BAT", "CRASH\r\nDOSPROG\r\nVIDEZO\r\n");
    BatchInterpreter(m).runBatch("A:\\GO1.BAT", {});
    EXPECT_NE(m.console.find("\r\nAbnormal program termination: CRASH.EXE (Segmentation fault)\r\n"),
              std::string::npos)
        << m.console;
    EXPECT_NE(m.console.find("EXEC failure\r\n"), std::string::npos);
    ASSERT_EQ(m.runs.size(), 3u);
    EXPECT_EQ(m.runs[2].program, "A:\\VIDEZO.EXE");
}

TEST(Batch, ProgramsRunInTheCurrentDirectory) {
    FakeMachine m;
    m.addFile("C:\\QRX\\12\\VEXUM.EXE");
    m.addFile("A:\\GO1.BAT", "C:\r\ncd \\QRX\\12\r\nvexum\r\n");
    BatchInterpreter(m).runBatch("A:\\GO1.BAT", {});
    ASSERT_EQ(m.runs.size(), 1u);
    EXPECT_EQ(m.runs[0].program, "C:\\QRX\\12\\VEXUM.EXE");
    EXPECT_EQ(m.runs[0].cwd, "C:\\QRX\\12");
}

// A batch file can only do so much without running a program or waiting
// for a key; one that runs away is ended with a message, callers and all.
TEST(Batch, RunawayBatchFilesAreEnded) {
    std::string echoes;
    for (int i = 0; i < 6000; ++i) echoes += "echo .\r\n";
    struct Case { const char* name; std::vector<std::pair<std::string, std::string>> files; const char* last; };
    const Case cases[] = {
        {"CallsTwiceItself", {{"A:\\FZ.BAT", "echo level\r\ncall FZ\r\ncall FZ\r\n"}, {"A:\\GO1.BAT", "call FZ\r\ngo\r\n"}},
         "Too many batch file calls\r\n"},
        {"HandsOverForEver", {{"A:\\PING.BAT", "pong"}, {"A:\\PONG.BAT", "ping"}, {"A:\\GO1.BAT", "ping"}},
         "Batch file loops without end\r\n"},
        // A key (or a program) between the lines starts the count again.
        {"LongButWaitsForAKey", {{"A:\\GO1.BAT", echoes + "pause\r\n" + echoes + "go\r\n"}}, ".\r\n"},
    };
    // While it runs, the host still answers Ctrl+F9.
    {
        FakeMachine m;
        for (const auto& [path, bytes] : cases[0].files) m.addFile(path, bytes);
        m.quitAtAsk = 50;
        launcher::BatchOutcome out = BatchInterpreter(m).runBatch("A:\\GO1.BAT", {});
        EXPECT_TRUE(out.quit);
        EXPECT_EQ(m.asks, 50);
        EXPECT_EQ(m.console.find("Too many"), std::string::npos);
    }
    for (const Case& c : cases) {
        FakeMachine m;
        for (const auto& [path, bytes] : c.files) m.addFile(path, bytes);
        launcher::BatchOutcome out = BatchInterpreter(m).runBatch("A:\\GO1.BAT", {});
        bool ended = std::string(c.last) != ".\r\n";
        EXPECT_EQ(out.stopped, ended) << c.name;
        EXPECT_EQ(out.go, !ended) << c.name;   // the caller's go line never ran
        std::string last = c.last;
        ASSERT_GE(m.console.size(), last.size()) << c.name;
        EXPECT_EQ(m.console.substr(m.console.size() - last.size()), last) << c.name;
    }
}

}  // namespace
