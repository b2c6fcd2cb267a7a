// The programs of the issue reach the host only through the virtual PC.
// This keeps them honest: no host header for files, time, threads, terminal
// or window may appear in their folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/run.h"

namespace fs = std::filesystem;

TEST(Layering, ProgramCodeIncludesNoHostHeaders) {
    const std::regex forbidden(
        R"(#\s*include\s*[<"](fstream|filesystem|iostream|cstdio|stdio\.h|unistd\.h|fcntl\.h|)"
        R"(dirent\.h|termios\.h|thread|chrono|ctime|time\.h|csignal|signal\.h|pthread\.h|)"
        R"(sys/[a-z_]+\.h|SDL2?/[A-Za-z_]+\.h|SDL\.h)[>"])");
    int scanned = 0;
    for (const char* dir : {"src/shell", "src/dirreport", "src/game", "src/videzo"}) {
        fs::path root = testsupport::sourcePath(dir);
        if (!fs::exists(root)) continue;
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string line;
            int lineNo = 0;
            while (std::getline(in, line)) {
                ++lineNo;
                EXPECT_FALSE(std::regex_search(line, forbidden))
                    << entry.path().string() << ":" << lineNo << ": " << line;
            }
            ++scanned;
        }
    }
    EXPECT_GT(scanned, 0) << "no program sources found";
}
