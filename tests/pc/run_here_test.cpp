// Programs run in the caller's process (rt::runHere, the page's chain):
// however a program ends, its exit chain runs, its code comes back, and
// the caller's run time is as it was before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/runtime_internal.h"

using namespace pc;

namespace {

std::vector<std::string> gLog;

void exitProc() { gLog.push_back("exit proc"); }
void exitProcThatHalts() {
    gLog.push_back("halting exit proc");
    halt(9);
}
void callerHook() {}

// Ends from deep inside, the way programs do from their loops. (The
// frames are left, not unwound: a block one of them held would be lost,
// so these hold none.)
[[noreturn]] void endDeep(int depth, int how) {
    if (depth > 0) endDeep(depth - 1, how);
    if (how == 0) halt(7);
    runError(204);
}

int haltsDeep(int, char**) {
    bootHeadless();
    addExitProc(exitProc);
    endDeep(20, 0);
}
int runErrorDeep(int, char**) {
    bootHeadless();
    addExitProc(exitProc);
    endDeep(3, 1);
}
int returns(int argc, char** argv) {
    bootHeadless();
    addExitProc(exitProc);
    gLog.push_back(std::string(argv[argc - 1]));
    return 3;
}
int exitProcHalts(int, char**) {
    bootHeadless();
    addExitProc(exitProc);
    addExitProc(exitProcThatHalts);
    return 0;
}

TEST(RunHere, EveryEndComesBackWithItsCodeAfterTheExitChain) {
    struct Case {
        const char* name;
        int (*entry)(int, char**);
        int code;
        std::vector<std::string> log;
    } cases[] = {
        {"halt", haltsDeep, 7, {"exit proc"}},
        {"run-time error", runErrorDeep, 204, {"exit proc"}},
        {"return from main", returns, 3, {"last-arg", "exit proc"}},
        // Halting in an exit procedure goes on with the rest of the chain.
        {"exit procedure halts", exitProcHalts, 9, {"halting exit proc", "exit proc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bootHeadless();
        setTickHook(callerHook);
        gLog.clear();
        std::string a0 = "prog", a1 = "last-arg";
        char* argv[] = {a0.data(), a1.data(), nullptr};
        EXPECT_EQ(rt::runHere(c.entry, 2, argv), c.code);
        EXPECT_EQ(gLog, c.log);
        EXPECT_EQ(tickHook(), &callerHook) << "the caller's run time is back";
    }
}

TEST(RunHere, ProgramsRunOneAfterAnotherEachOnAFreshRunTime) {
    bootHeadless();
    gLog.clear();
    char* argv[] = {nullptr};
    for (int i = 0; i < 50; ++i) ASSERT_EQ(rt::runHere(haltsDeep, 0, argv), 7);
    // Each program's exit procedure ran once: none was left for the next.
    EXPECT_EQ(gLog.size(), 50u);
    EXPECT_EQ(tickHook(), nullptr);
}

}  // namespace
