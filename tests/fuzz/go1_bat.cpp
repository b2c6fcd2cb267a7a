// A batch file through the launcher's interpreter, on a machine held in
// memory: the input is GO1.BAT and also FZ.BAT (so "call FZ" and "FZ"
// reach it again), beside a program, a folder and a second drive. Whatever
// the lines say, the run ends (the host's quit request after many lines
// stands for a person who has had enough) and runs only files it found.
#include "fuzz_env.h"
#include "launcher/batch.h"
#include "launcher/fake_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    launchertest::FakeMachine m;
    m.addFile("A:\\GO1.BAT", bytes);
    m.addFile("A:\\FZ.BAT", bytes);
    m.addFile("A:\\VEXUM.EXE");
    m.addFile("A:\\QRX\\12\\GAME.COM");
    m.addFile("C:\\TOOLS\\X.BAT", "echo x\r\n");
    m.quitAtAsk = 20000;   // past the interpreter's own bound of 10,000 idle lines
    launcher::BatchInterpreter batch(m);
    launcher::BatchOutcome out = batch.runBatch("A:\\GO1.BAT", {"/C", "%1", ""});
    fuzzenv::check(!(out.go && out.stopped), "a run that was stopped also asks for the chain");
    // Only files on the drives are ever run, whatever a line names.
    for (const launchertest::FakeRun& r : m.runs)
        fuzzenv::check(m.files.count(r.program) == 1, "ran something that is no file on a drive");
    return 0;
}
