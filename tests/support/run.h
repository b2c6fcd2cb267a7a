// Helpers for scenario tests: run a built program with a given environment
// and read what it leaves behind.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
    int exitCode = -1;      // exit status, or 128 + signal
    std::string out, err;   // standard output and error
    long peakKb = 0;        // the largest resident set of the program or a child it waited for
};

// Runs PELLAVON_BIN_DIR/program with args in cwd. env adds to (or, with an
// empty value, removes from) the test's environment; PELLAVON_VIDEO
// defaults to headless, PELLAVON_PRINTER to /dev/null and PELLAVON_PRINTOUT
// to off. stdinText is fed
// to standard input. A program still running after two minutes is killed
// (exit code 137, a note on err).
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const std::string& cwd = ".",
                     const std::string& stdinText = "");

// A fresh empty directory under the system's temporary directory, removed
// when the object goes.
struct TempDir {
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// LSAN_OPTIONS that pass over the leaks `rules` name ("leak:libdbus-1.so\n"),
// from a file written in dir: for a library that keeps memory to the end.
// The path is quoted, since the sanitizers split their options at spaces
// and colons, and TMPDIR may hold either.
std::string leakSuppressions(const TempDir& dir, const std::string& rules);

// A word for a command line that sh (dash as well as bash) takes as it
// stands: the checkout or TMPDIR may hold spaces or quotes.
inline std::string shellQuoted(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
std::string binPath(const std::string& program);
std::string sourcePath(const std::string& relative);
// The lines with CR LF line ends, as DOS writes them.
std::string dosLines(const std::vector<std::string>& lines);

}  // namespace testsupport
