// The batch interpreter of the launcher: carries out GO1.BAT and the
// issue's own batch files the way COMMAND.COM does for the lines the shell
// writes: echo, a drive line, cd, pause, cls, rem, call, a program looked
// up as NAME.COM, NAME.EXE, NAME.BAT in the current directory, and go,
// which starts the chain again.
//
// It works over BatchHost, so a test can give it a fake machine. Only files
// found on the DOS drives are ever run; no line reaches a host shell.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// How a program run ended.
struct RunResult {
    // Refused: the host would not run it and has said why.
    enum Kind : uint8_t { Exited, Killed, NotExecutable, Refused } kind = Exited;
    int code = 0;            // exit code (Exited) or signal number (Killed)
};

struct BatchHost {
    virtual ~BatchHost() = default;
    // Console: code page 437 bytes on the machine's screen.
    virtual void write(std::string_view text) = 0;
    // Waits for a key and returns its BIOS word.
    virtual uint16_t waitKey() = 0;
    virtual void clearScreen() = 0;
    // DOS state: drive letters A..Z.
    virtual char currentDrive() = 0;
    virtual bool setDrive(char letter) = 0;                  // false: no such drive
    // Current directory of a drive as "A:\DIR"; empty for no such drive.
    virtual std::string currentDirectory(char letter) = 0;
    virtual bool changeDirectory(const std::string& path) = 0;
    // The full DOS path of a path relative to the current drive and
    // directory (upper case, "..", "." resolved); empty when invalid.
    virtual std::string fullPath(const std::string& path) = 0;
    // True when a regular file is there (no wildcards).
    virtual bool fileExists(const std::string& dosPath) = 0;
    // Reads up to n bytes of a file from offset (got 0 at its end); false
    // when it cannot be opened. A batch file is read a line at a time this
    // way, as COMMAND.COM did, so its size costs no memory.
    virtual bool readAt(const std::string& dosPath, uint64_t offset, char* buf, uint32_t n, uint32_t& got) = 0;
    // Runs the program file with its argument words; the current DOS drive
    // and directory are the child's.
    virtual RunResult run(const std::string& dosPath, const std::vector<std::string>& args) = 0;
    // True when the person at the host asked to end (Ctrl+F9, window
    // closed). Asked before every line, so it also lets the host answer
    // its front-end while batch lines run.
    virtual bool quitRequested() { return false; }
    // Whether the program last run took any input. Where a person sits at
    // the machine, a run counts as progress (Ctrl+F9 ends a loop); a
    // headless run has only its key script, and a loop of programs that
    // take nothing from it is going nowhere.
    virtual bool lastRunTookInput() { return true; }
};

// What a batch file asked for when it ended.
struct BatchOutcome {
    bool go = false;                   // a go line: start the chain again
    std::vector<std::string> goArgs;   // its argument words (the shell's switches)
    bool quit = false;                 // the host asked to end
    bool stopped = false;              // ran away (too many calls or lines) and was ended
};

class BatchInterpreter {
public:
    explicit BatchInterpreter(BatchHost& host) : host_(host) {}

    // Carries out a batch file with parameters %1..%9. A batch started from
    // another one without call takes its place, as on DOS.
    BatchOutcome runBatch(const std::string& dosPath, const std::vector<std::string>& params);

    // Echo state: batch lines are shown before they run while echo is on.
    // Starts off, as the outside batch file switched it off.
    bool echoOn = false;

    // Texts of the interpreter, as COMMAND.COM gives them.
    static constexpr std::string_view PAUSE_PROMPT = "Press any key to continue . . .";
    static constexpr std::string_view BAD_COMMAND = "Bad command or file name";
    static constexpr std::string_view INVALID_DIRECTORY = "Invalid directory";
    static constexpr std::string_view INVALID_DRIVE = "Invalid drive";
    static constexpr std::string_view EXEC_FAILURE = "EXEC failure";
    static constexpr std::string_view TOO_MANY_CALLS = "Too many batch file calls";
    static constexpr std::string_view ENDLESS_BATCH = "Batch file loops without end";

    // What one run of a batch file may do before it is ended: calls in
    // all, and lines carried out without running a program or waiting
    // for a key (calls and hand-overs can otherwise go on for ever).
    static constexpr int MAX_CALLS = 1000;
    static constexpr int MAX_IDLE_LINES = 10000;
    // A program run that took no input counts as this many lines.
    static constexpr int IDLE_LINES_PER_RUN = 100;
    // A command line of DOS holds 127 characters: a longer line of the
    // file, and a line its parameters make longer, are cut there. It
    // bounds what a line costs whatever the file says (a line that
    // doubles %1 at every call).
    static constexpr size_t MAX_LINE = 127;

private:
    struct Frame;
    struct Line;
    enum class Step { Next, Transfer, Go, Quit, Stop };
    using Command = Step (BatchInterpreter::*)(const Line&, Frame&, BatchOutcome&);
    struct CommandName {
        std::string_view word;
        Command run;
    };
    static const CommandName COMMANDS[];

    Step execute(std::string_view raw, Frame& frame, BatchOutcome& out);
    Step rem(const Line&, Frame&, BatchOutcome&);
    Step echo(const Line&, Frame&, BatchOutcome&);
    Step echoDot(const Line&, Frame&, BatchOutcome&);
    Step pause(const Line&, Frame&, BatchOutcome&);
    Step cls(const Line&, Frame&, BatchOutcome&);
    Step cd(const Line&, Frame&, BatchOutcome&);
    Step go(const Line&, Frame&, BatchOutcome&);
    Step call(const Line&, Frame&, BatchOutcome&);
    Step drive(const Line&, Frame&, BatchOutcome&);
    Step program(const Line&, Frame&, BatchOutcome&);

    BatchOutcome runFrame(std::string path, std::vector<std::string> params, int depth);
    // The next line of the frame's batch file, cut at MAX_LINE; false at
    // its end (or a Ctrl+Z); missing is set when it could not be read.
    bool readLine(const std::string& path, Frame& frame, std::string& line, bool& missing);
    void say(std::string_view line);
    std::string prompt();
    // Finds the file a command word names: "" when there is none.
    std::string findProgram(const std::string& word);

    BatchHost& host_;
    int calls_ = 0;        // in this run of runBatch
    int idleLines_ = 0;    // since the last program or key
};

// The console line for a program that was killed: its name and the reason.
std::string crashMessage(std::string_view program, int signal);
// Splits a command tail into argument words (spaces and tabs separate).
std::vector<std::string> splitWords(std::string_view tail);
// Replaces %0..%9 by the parameters and %% by %.
std::string substituteParams(std::string_view line, const std::vector<std::string>& params);

}  // namespace launcher
