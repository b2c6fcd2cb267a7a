/*
 * Runs DOS batch files line by line through a host that does the disk, screen, key and program
 * work. runBatch clears the two loop counters and starts runFrame, which reads a file whole and
 * hands its lines to execute; the Step that comes back says whether to go on, switch to another
 * file or end. CALL nests a further runFrame and returns to the calling file, while a batch file
 * named without CALL replaces the current one in the same loop. GO, a quit request and a tripped
 * limit pass up through the nested frames to the caller.
 */
#include "launcher/batch.h"

#include <cstring>

namespace launcher {

namespace {

// The first file runs at depth 0 and a CALL that would reach 32 is refused, so at most 32 files
// are nested.
constexpr int MAX_CALL_DEPTH = 32;

std::string upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The dot must come after the last backslash or colon: DISK.1\GAME has no extension although it
// holds a dot.
bool hasExtension(const std::string& word) {
    size_t slash = word.find_last_of("\\:");
    size_t dot = word.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string extensionOf(const std::string& word) { return word.substr(word.rfind('.') + 1); }

// The lines of a batch file; a Ctrl+Z ends it, as on DOS.
std::vector<std::string> batchLines(const std::string& bytes) {
    std::string_view text(bytes);
    size_t eof = text.find('\x1A');
    if (eof != std::string_view::npos) text = text.substr(0, eof);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view l = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.emplace_back(l);
        // A last line without a line end still counts, and a line end at the end of the file adds
        // no empty line.
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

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

// With %0 as PLAY.BAT and %1 as A, the line RUN %1%2 50%% becomes RUN A 50%: a parameter that was
// not given leaves nothing, and a percent sign before other characters stays as it is.
std::string substituteParams(std::string_view line, const std::vector<std::string>& params) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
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
    return out;
}

struct BatchInterpreter::Frame {
    std::vector<std::string> params;   // %0 .. %9
};

void BatchInterpreter::say(std::string_view line) {
    host_.write(line);
    host_.write("\r\n");
}

std::string BatchInterpreter::prompt() {
    std::string dir = host_.currentDirectory(host_.currentDrive());
    return (dir.empty() ? std::string(1, host_.currentDrive()) + ":\\" : dir) + ">";
}

// The word must already be in capitals, since its extension is compared with COM, EXE and BAT as
// written; execute sees to that. A bare word is tried in that order, so GAME.COM is taken before
// GAME.EXE. An empty result means no program.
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

// Carries out one line. out is filled when the run is to end, and transferPath and transferArgs
// are set just for Step::Transfer.
BatchInterpreter::Step BatchInterpreter::execute(std::string_view raw, Frame& frame, BatchOutcome& out,
                                                 std::string& transferPath, std::vector<std::string>& transferArgs,
                                                 int depth) {
    // Parameters go in before the line is parsed, so one can supply the command word itself.
    std::string substituted = substituteParams(raw, frame.params);
    std::string_view line = trimRight(trimLeft(substituted));
    bool quiet = false;
    while (!line.empty() && line.front() == '@') {
        quiet = true;
        line = trimLeft(line.substr(1));
    }
    if (line.empty() || line.front() == ':') return Step::Next;   // blank or label
    if (echoOn && !quiet) say(prompt() + std::string(line));

    // The command word ends at a space, a tab, a switch or a DOS separator.
    size_t end = line.find_first_of(" \t/,;=+");
    std::string word = upper(line.substr(0, end));
    std::string_view tail = end == std::string_view::npos ? std::string_view() : line.substr(end);

    // "echo." and "cd.." / "cd\" are written without a space on DOS.
    if (word.rfind("ECHO.", 0) == 0 && word.size() >= 5) {
        // Taken from line rather than word, to keep the case and the rest of the text: echo.Hi
        // there prints Hi there.
        say(std::string(line.substr(5)));
        return Step::Next;
    }
    if ((word.rfind("CD", 0) == 0 && word.size() > 2 && (word[2] == '.' || word[2] == '\\')) ||
        (word.rfind("CHDIR", 0) == 0 && word.size() > 5 && (word[5] == '.' || word[5] == '\\'))) {
        // The second letter tells CD from CHDIR. cd..\GAMES was read as one word and is split into
        // CD and ..\GAMES for the code below.
        size_t n = word[1] == 'D' ? 2 : 5;
        tail = line.substr(n);
        word = word.substr(0, n);
    }

    if (word.size() == 2 && word[1] == ':' && word[0] >= 'A' && word[0] <= 'Z' && trimLeft(tail).empty()) {
        if (!host_.setDrive(word[0])) say(INVALID_DRIVE);
        return Step::Next;
    }
    if (word == "REM") return Step::Next;
    if (word == "ECHO") {
        std::string_view text = tail.empty() ? tail : tail.substr(1);   // the one separator after ECHO
        std::string what = upper(trimRight(trimLeft(text)));
        if (what.empty()) say(echoOn ? "ECHO is on" : "ECHO is off");
        else if (what == "OFF") echoOn = false;
        else if (what == "ON") echoOn = true;
        else say(std::string(text));
        return Step::Next;
    }
    if (word == "PAUSE") {
        host_.write(PAUSE_PROMPT);
        host_.waitKey();
        // A key press shows that someone is there, so the count of lines towards an endless batch
        // starts afresh.
        idleLines_ = 0;
        host_.write("\r\n");
        return Step::Next;
    }
    if (word == "CLS") {
        host_.clearScreen();
        return Step::Next;
    }
    if (word == "CD" || word == "CHDIR") {
        std::string arg = upper(trimRight(trimLeft(tail)));
        if (arg.empty() || (arg.size() == 2 && arg[1] == ':')) {
            char drive = arg.empty() ? host_.currentDrive() : arg[0];
            std::string dir = host_.currentDirectory(drive);
            say(dir.empty() ? std::string(INVALID_DRIVE) : dir);
        } else if (!host_.changeDirectory(arg)) {
            say(INVALID_DIRECTORY);
        }
        return Step::Next;
    }
    if (word == "GO") {
        out.go = true;
        out.goArgs = splitWords(tail);
        return Step::Go;
    }
    bool call = false;
    if (word == "CALL") {
        std::string_view rest = trimLeft(tail);
        if (rest.empty()) return Step::Next;
        size_t e = rest.find_first_of(" \t/,;=+");
        word = upper(rest.substr(0, e));
        tail = e == std::string_view::npos ? std::string_view() : rest.substr(e);
        call = true;
    }

    std::string program = findProgram(word);
    if (program.empty()) {
        say(BAD_COMMAND);
        return Step::Next;
    }
    std::vector<std::string> args = splitWords(tail);
    if (extensionOf(program) == "BAT") {
        if (call) {
            // Too deep a CALL is reported and skipped, and the file goes on. The total in calls_
            // below stops the whole run instead, because files that stay shallow can still call
            // each other a great many times.
            if (depth + 1 >= MAX_CALL_DEPTH) {
                say("Too many nested batch files");
                return Step::Next;
            }
            if (++calls_ > MAX_CALLS) {
                say(TOO_MANY_CALLS);
                out.stopped = true;
                return Step::Stop;
            }
            BatchOutcome inner = runFrame(program, args, depth + 1);
            if (inner.go || inner.quit || inner.stopped) {
                // Copies the inner result whole, so that goArgs and the reason for stopping reach
                // the caller; the lines left in this file are not run.
                out = inner;
                return inner.quit ? Step::Quit : inner.stopped ? Step::Stop : Step::Go;
            }
            return Step::Next;
        }
        // Handing the file back instead of nesting means a chain of batch files uses no call
        // depth, and this one is not resumed.
        transferPath = program;
        transferArgs = args;
        return Step::Transfer;
    }
    RunResult r = host_.run(program, args);
    idleLines_ = 0;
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
        std::string bytes;
        if (!host_.readFile(path, bytes)) {
            say("Batch file missing");
            return out;
        }
        Frame frame;
        // %0 is the file name without its directory, and the given parameters follow from %1.
        frame.params.push_back(path.substr(path.find_last_of("\\:") + 1));
        for (const std::string& p : params) frame.params.push_back(p);
        std::string nextPath;
        std::vector<std::string> nextArgs;
        bool transferred = false;
        for (const std::string& line : batchLines(bytes)) {
            if (host_.quitRequested()) {
                out.quit = true;
                return out;
            }
            // Counts across nested and chained files, and a program run or a PAUSE sets it back to
            // 0; this catches batch files that start each other for ever without doing anything
            // else.
            if (++idleLines_ > MAX_IDLE_LINES) {
                say(ENDLESS_BATCH);
                out.stopped = true;
                return out;
            }
            Step s = execute(line, frame, out, nextPath, nextArgs, depth);
            if (s == Step::Go || s == Step::Quit || s == Step::Stop) return out;
            if (s == Step::Transfer) {
                transferred = true;
                break;
            }
        }
        if (!transferred) return out;
        path = nextPath;
        params = nextArgs;
    }
}

BatchOutcome BatchInterpreter::runBatch(const std::string& dosPath, const std::vector<std::string>& params) {
    // Reset here and not in runFrame, which CALL enters again within the same run. echoOn is not
    // reset, so it carries over from one run to the next.
    calls_ = 0;
    idleLines_ = 0;
    return runFrame(dosPath, params, 0);
}

}  // namespace launcher
