/*
 * Runs DOS-style batch files against a host that supplies the disk, the screen, the keyboard and
 * the programs. runBatch() resets the counters and enters runFrame(), which takes lines from
 * readLine() and hands them to execute(); that fills in the parameters, echoes the line and picks
 * a built-in command or a program. The Step that comes back sends runFrame() to the next line, to
 * another batch file, or out with the outcome. CALL enters runFrame() again, and nested files
 * share the call and idle-line counters that stop endless runs.
 */
#include "launcher/batch.h"

#include <cstdint>
#include <cstring>

#include "pc/cp437.h"

namespace launcher {

namespace {

// The first file has depth 0 and a call to depth 32 is refused, so at most 32 files are nested at
// once.
constexpr int MAX_CALL_DEPTH = 32;
// Where a batch file's reading stands after its Ctrl+Z.
constexpr uint64_t END_OF_FILE = UINT64_MAX;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A dot counts only after the last backslash or colon: A.B\GAME has no extension.
bool hasExtension(const std::string& word) {
    size_t slash = word.find_last_of("\\:");
    size_t dot = word.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string extensionOf(const std::string& word) { return word.substr(word.rfind('.') + 1); }

}  // namespace

std::string crashMessage(std::string_view program, int signal) {
    const char* why = strsignal(signal);
    return "Abnormal program termination: " + std::string(program) + " (" +
           (why ? std::string(why) : "signal " + std::to_string(signal)) + ")";
}

std::vector<std::string> splitWords(std::string_view tail) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < tail.size()) {
        while (i < tail.size() && isSpace(tail[i])) ++i;
        size_t start = i;
        while (i < tail.size() && !isSpace(tail[i])) ++i;
        if (i > start) words.emplace_back(tail.substr(start, i - start));
    }
    return words;
}

// One pass over the line: text put in from a parameter is not searched again. With RUN.BAT and X
// as the parameters, %1 gives X, %10 gives X0, %2 gives nothing and %%1 gives %1. A % before any
// other character stays.
std::string substituteParams(std::string_view line, const std::vector<std::string>& params) {
    std::string out;
    for (size_t i = 0; i < line.size() && out.size() < BatchInterpreter::MAX_LINE; ++i) {
        if (line[i] == '%' && i + 1 < line.size()) {
            char n = line[i + 1];
            if (n == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (n >= '0' && n <= '9') {
                size_t k = size_t(n - '0');
                if (k < params.size()) out += params[k];
                ++i;
                continue;
            }
        }
        out += line[i];
    }
    if (out.size() > BatchInterpreter::MAX_LINE) out.resize(BatchInterpreter::MAX_LINE);
    return out;
}

struct BatchInterpreter::Frame {
    std::vector<std::string> params;   // %0 .. %9
    int depth = 0;                     // calls below the first batch file
    std::string nextPath;              // a batch file that takes this one's place
    std::vector<std::string> nextArgs;
    // Where reading stands, and the part of the file read last: a few
    // kilobytes, whatever the file's size.
    uint64_t offset = 0;
    // buf holds the file's bytes from bufAt on; once offset lies outside them, readLine() fetches
    // again.
    uint64_t bufAt = 0;
    std::string buf;
};

// One line as the command table sees it.
struct BatchInterpreter::Line {
    // The views point into the substituted text held by execute(), so a Line must not outlive that
    // call.
    std::string_view text;   // after the blanks and @ signs in front
    std::string word;        // the command word, upper case
    std::string_view tail;   // what follows it, separator included
};

void BatchInterpreter::say(std::string_view line) {
    host_.write(line);
    host_.write("\r\n");
}

std::string BatchInterpreter::prompt() {
    std::string dir = host_.currentDirectory(host_.currentDrive());
    return (dir.empty() ? std::string(1, host_.currentDrive()) + ":\\" : dir) + ">";
}

// Expects the word in upper case, as the extensions are compared that way. Without an extension
// the order .COM, .EXE, .BAT decides: GAME runs GAME.COM even when GAME.BAT is there too. An empty
// result means nothing to run.
std::string BatchInterpreter::findProgram(const std::string& word) {
    if (word.find_first_of("*?") != std::string::npos) return "";
    if (hasExtension(word)) {
        std::string ext = extensionOf(word);
        if (ext != "COM" && ext != "EXE" && ext != "BAT") return "";
        std::string full = host_.fullPath(word);
        return !full.empty() && host_.fileExists(full) ? full : "";
    }
    for (const char* ext : {".COM", ".EXE", ".BAT"}) {
        std::string full = host_.fullPath(word + ext);
        if (!full.empty() && host_.fileExists(full)) return full;
    }
    return "";
}

// Gives true with a line, which may be empty, and false at the end of the file or, with missing
// set, when reading failed. A last line without a newline still counts, which is what any keeps
// track of. Text past MAX_LINE is consumed but dropped.
bool BatchInterpreter::readLine(const std::string& path, Frame& f, std::string& line, bool& missing) {
    line.clear();
    missing = false;
    bool any = false;
    for (;;) {
        if (f.offset == END_OF_FILE) return any;
        if (f.offset < f.bufAt || f.offset >= f.bufAt + f.buf.size()) {
            // The rest of an overlong line is passed over in larger steps.
            f.buf.resize(line.size() < MAX_LINE ? 4096 : 65536);
            uint32_t got = 0;
            if (!host_.readAt(path, f.offset, f.buf.data(), uint32_t(f.buf.size()), got)) {
                f.buf.clear();
                missing = true;
                return false;
            }
            f.buf.resize(got);
            f.bufAt = f.offset;
            if (got == 0) return any;
        }
        std::string_view chunk = std::string_view(f.buf).substr(size_t(f.offset - f.bufAt));
        size_t stop = chunk.find_first_of("\n\x1A");
        std::string_view part = chunk.substr(0, stop);
        if (line.size() < MAX_LINE) line.append(part.substr(0, MAX_LINE - line.size()));
        any = true;
        if (stop == std::string_view::npos) {
            f.offset += chunk.size();
            continue;
        }
        if (chunk[stop] == '\x1A') {
            // A Ctrl+Z ends the file, as on DOS: nothing after it is read.
            f.offset = END_OF_FILE;
            // Text in front of the Ctrl+Z is still a line; the call after it finds END_OF_FILE and
            // returns false.
            if (line.empty()) return false;
        } else {
            f.offset += stop + 1;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
}

// Whole words are matched, and before any file: GO at the start of a line is the command, while
// GO.BAT with its extension goes on to program().
const BatchInterpreter::CommandName BatchInterpreter::COMMANDS[] = {
    {"REM", &BatchInterpreter::rem},     {"ECHO", &BatchInterpreter::echo}, {"PAUSE", &BatchInterpreter::pause},
    {"CLS", &BatchInterpreter::cls},     {"CD", &BatchInterpreter::cd},     {"CHDIR", &BatchInterpreter::cd},
    {"GO", &BatchInterpreter::go},       {"CALL", &BatchInterpreter::call},
};

BatchInterpreter::Step BatchInterpreter::execute(std::string_view raw, Frame& frame, BatchOutcome& out) {
    std::string substituted = substituteParams(raw, frame.params);
    std::string_view text = trimRight(trimLeft(substituted));
    bool quiet = false;
    while (!text.empty() && text.front() == '@') {
        quiet = true;
        text = trimLeft(text.substr(1));
    }
    if (text.empty() || text.front() == ':') return Step::Next;   // blank or label
    if (echoOn && !quiet) say(prompt() + std::string(text));

    // The command word ends at a space, a tab, a switch or a DOS separator.
    Line line;
    line.text = text;
    size_t end = text.find_first_of(" \t/,;=+");
    line.word = pc::upperAscii(text.substr(0, end));
    line.tail = end == std::string_view::npos ? std::string_view() : text.substr(end);

    // "echo." and "cd.." / "cd\" are written without a space on DOS.
    const std::string& w = line.word;
    if (w.rfind("ECHO.", 0) == 0) return echoDot(line, frame, out);
    // A dot or backslash does not end the command word, so "cd.." arrives as the one word CD.. and
    // is split here: n is 2, the tail becomes ".." and the word CD. w refers to line.word, so the
    // table search below sees the shortened word.
    if ((w.rfind("CD", 0) == 0 && w.size() > 2 && (w[2] == '.' || w[2] == '\\')) ||
        (w.rfind("CHDIR", 0) == 0 && w.size() > 5 && (w[5] == '.' || w[5] == '\\'))) {
        size_t n = w[1] == 'D' ? 2 : 5;
        line.tail = text.substr(n);
        line.word.resize(n);
    }
    if (w.size() == 2 && w[1] == ':' && w[0] >= 'A' && w[0] <= 'Z' && trimLeft(line.tail).empty())
        return drive(line, frame, out);
    for (const CommandName& c : COMMANDS)
        if (c.word == w) return (this->*c.run)(line, frame, out);
    return program(line, frame, out);
}

BatchInterpreter::Step BatchInterpreter::rem(const Line&, Frame&, BatchOutcome&) { return Step::Next; }

BatchInterpreter::Step BatchInterpreter::echoDot(const Line& line, Frame&, BatchOutcome&) {
    say(line.text.substr(5));
    return Step::Next;
}

BatchInterpreter::Step BatchInterpreter::echo(const Line& line, Frame&, BatchOutcome&) {
    std::string_view text = line.tail.empty() ? line.tail : line.tail.substr(1);   // the one separator after ECHO
    // The upper-case copy is only for comparing; text is printed as written, so of two blanks
    // after ECHO the second is shown. echoOn belongs to the interpreter and not to the Frame: a
    // called file that turns it off leaves it off for its caller.
    std::string what = pc::upperAscii(trimRight(trimLeft(text)));
    if (what.empty()) say(echoOn ? "ECHO is on" : "ECHO is off");
    else if (what == "OFF") echoOn = false;
    else if (what == "ON") echoOn = true;
    else say(text);
    return Step::Next;
}

BatchInterpreter::Step BatchInterpreter::pause(const Line&, Frame&, BatchOutcome&) {
    host_.write(PAUSE_PROMPT);
    host_.waitKey();
    // A key press shows that someone is there, so the idle count starts over.
    idleLines_ = 0;
    host_.write("\r\n");
    return Step::Next;
}

BatchInterpreter::Step BatchInterpreter::cls(const Line&, Frame&, BatchOutcome&) {
    host_.clearScreen();
    return Step::Next;
}

BatchInterpreter::Step BatchInterpreter::cd(const Line& line, Frame&, BatchOutcome&) {
    std::string arg = pc::upperAscii(trimRight(trimLeft(line.tail)));
    // A bare CD prints the current directory and "CD D:" that of drive D; neither changes
    // anything.
    if (arg.empty() || (arg.size() == 2 && arg[1] == ':')) {
        char letter = arg.empty() ? host_.currentDrive() : arg[0];
        std::string dir = host_.currentDirectory(letter);
        say(dir.empty() ? std::string(INVALID_DRIVE) : dir);
    } else if (!host_.changeDirectory(arg)) {
        say(INVALID_DIRECTORY);
    }
    return Step::Next;
}

// Ends the calling files too: call() copies the outcome upwards until runBatch() returns it with
// the arguments.
BatchInterpreter::Step BatchInterpreter::go(const Line& line, Frame&, BatchOutcome& out) {
    out.go = true;
    out.goArgs = splitWords(line.tail);
    return Step::Go;
}

BatchInterpreter::Step BatchInterpreter::drive(const Line& line, Frame&, BatchOutcome&) {
    if (!host_.setDrive(line.word[0])) say(INVALID_DRIVE);
    return Step::Next;
}

// "call NAME": a batch file runs and the caller goes on after it; any
// other program runs as it would without the call.
BatchInterpreter::Step BatchInterpreter::call(const Line& line, Frame& frame, BatchOutcome& out) {
    std::string_view rest = trimLeft(line.tail);
    if (rest.empty()) return Step::Next;
    Line called;
    called.text = rest;
    size_t e = rest.find_first_of(" \t/,;=+");
    called.word = pc::upperAscii(rest.substr(0, e));
    called.tail = e == std::string_view::npos ? std::string_view() : rest.substr(e);
    std::string program = findProgram(called.word);
    // A name that was not found goes this way as well, and program() prints BAD_COMMAND. Built-ins
    // are not tried, so "call echo" looks for a program of that name.
    if (program.empty() || extensionOf(program) != "BAT") return this->program(called, frame, out);
    if (frame.depth + 1 >= MAX_CALL_DEPTH) {
        say("Too many nested batch files");
        return Step::Next;
    }
    // The depth limit alone leaves too much room: a file that calls itself twice doubles the calls
    // at every level. This count covers the whole run, and passing it stops all the files, not
    // just this line.
    if (++calls_ > MAX_CALLS) {
        say(TOO_MANY_CALLS);
        out.stopped = true;
        return Step::Stop;
    }
    BatchOutcome inner = runFrame(program, splitWords(called.tail), frame.depth + 1);
    if (inner.go || inner.quit || inner.stopped) {
        out = inner;
        return inner.quit ? Step::Quit : inner.stopped ? Step::Stop : Step::Go;
    }
    return Step::Next;
}

// A program of the current directory, or a batch file that takes the
// place of this one.
BatchInterpreter::Step BatchInterpreter::program(const Line& line, Frame& frame, BatchOutcome&) {
    std::string program = findProgram(line.word);
    if (program.empty()) {
        say(BAD_COMMAND);
        return Step::Next;
    }
    std::vector<std::string> args = splitWords(line.tail);
    if (extensionOf(program) == "BAT") {
        // Only noted here; runFrame() makes the switch. The rest of this file is not read, and as
        // nothing is called, batch files that start each other in a chain do not deepen the stack.
        frame.nextPath = program;
        frame.nextArgs = std::move(args);
        return Step::Transfer;
    }
    RunResult r = host_.run(program, args);
    // A run that took no input adds its own charge to the idle count, which runFrame() tests at
    // the next line.
    if (host_.lastRunTookInput()) idleLines_ = 0;
    else idleLines_ += IDLE_LINES_PER_RUN;
    std::string name = program.substr(program.find_last_of("\\:") + 1);
    if (r.kind == RunResult::NotExecutable) {
        say(EXEC_FAILURE);
    } else if (r.kind == RunResult::Killed) {
        host_.write("\r\n");
        say(crashMessage(name, r.code));
    }
    return Step::Next;
}

BatchOutcome BatchInterpreter::runFrame(std::string path, std::vector<std::string> params, int depth) {
    BatchOutcome out;
    for (;;) {
        Frame frame;
        frame.depth = depth;
        // %0 is the file's name without its directory: RUN.BAT for C:\GAMES\RUN.BAT. The arguments
        // follow from %1 on.
        frame.params.push_back(path.substr(path.find_last_of("\\:") + 1));
        for (std::string& p : params) frame.params.push_back(std::move(p));
        std::string line;
        bool missing = false, transferred = false;
        while (!transferred) {
            if (host_.quitRequested()) {
                out.quit = true;
                return out;
            }
            if (!readLine(path, frame, line, missing)) break;
            // The count goes on through calls and transfers, so a file that starts itself over and
            // over is caught although each pass has a new Frame.
            if (++idleLines_ > MAX_IDLE_LINES) {
                say(ENDLESS_BATCH);
                out.stopped = true;
                return out;
            }
            Step s = execute(line, frame, out);
            if (s == Step::Go || s == Step::Quit || s == Step::Stop) return out;
            transferred = s == Step::Transfer;
        }
        if (missing) say("Batch file missing");
        if (!transferred) return out;
        path = std::move(frame.nextPath);
        params = std::move(frame.nextArgs);
    }
}

// The counters start over for each run, while echoOn keeps the state it had.
BatchOutcome BatchInterpreter::runBatch(const std::string& dosPath, const std::vector<std::string>& params) {
    calls_ = 0;
    idleLines_ = 0;
    return runFrame(dosPath, params, 0);
}

}  // namespace launcher
