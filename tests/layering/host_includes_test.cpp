// The programs of the issue reach the host only through the virtual PC, and
// only through its public headers. This keeps them honest: no host header
// for files, time, threads, terminal or window may appear in their folders,
// nor the virtual PC's front-ends, its machine record or its internals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include "support/run.h"

namespace fs = std::filesystem;

namespace {

const char* const PROGRAM_DIRS[] = {"src/shell", "src/dirreport", "src/game", "src/videzo"};

// Calls f for every line of every .cpp and .h below the program folders;
// returns the number of files read.
int forEachProgramLine(const std::function<void(const fs::path&, int, const std::string&)>& f) {
    int scanned = 0;
    for (const char* dir : PROGRAM_DIRS) {
        fs::path root = testsupport::sourcePath(dir);
        if (!fs::exists(root)) continue;
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            int lineNo = 0;
            while (std::getline(in, line)) f(entry.path(), ++lineNo, line);
            ++scanned;
        }
    }
    return scanned;
}

void expectNone(const std::regex& forbidden) {
    int scanned = forEachProgramLine([&](const fs::path& file, int lineNo, const std::string& line) {
        EXPECT_FALSE(std::regex_search(line, forbidden)) << file.string() << ":" << lineNo << ": " << line;
    });
    EXPECT_GT(scanned, 0) << "no program sources found";
}

}  // namespace

TEST(Layering, ProgramCodeIncludesNoHostHeaders) {
    expectNone(std::regex(
        R"(#\s*include\s*[<"](fstream|filesystem|iostream|cstdio|stdio\.h|unistd\.h|fcntl\.h|)"
        R"(dirent\.h|termios\.h|thread|chrono|ctime|time\.h|csignal|signal\.h|pthread\.h|)"
        R"(sys/[a-z_]+\.h|SDL2?/[A-Za-z_]+\.h|SDL\.h)[>"])"));
}

TEST(Layering, ProgramCodeUsesOnlyThePublicHeadersOfTheVirtualPc) {
    expectNone(std::regex(R"re(#\s*include\s*"pc/(front/[^"]*|host/[^"]*|[^"]*_internal\.h|machine\.h)")re"));
}
