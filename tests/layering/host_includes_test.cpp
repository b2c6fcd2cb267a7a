// The programs of the issue reach the host only through the virtual PC, and
// only through its public headers. This keeps them honest: no host header
// for files, time, threads, terminal or window may appear in their folders,
// nor the virtual PC's front-ends, its machine record or its internals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "includes.h"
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

// Fails for every include line of program code that `forbidden` refuses.
void expectNone(const std::function<bool(const layering::Include&)>& forbidden) {
    int scanned = forEachProgramLine([&](const fs::path& file, int lineNo, const std::string& line) {
        layering::Include inc;
        if (layering::parseInclude(line, inc)) {
            EXPECT_FALSE(forbidden(inc)) << file.string() << ":" << lineNo << ": " << line;
        }
    });
    EXPECT_GT(scanned, 0) << "no program sources found";
}

// Headers of the host's files, time, threads, signals, terminal and window.
bool hostHeader(const layering::Include& inc) {
    static const char* const HOST_HEADERS[] = {
        "fstream", "filesystem", "iostream", "cstdio", "stdio.h", "unistd.h", "fcntl.h", "dirent.h", "termios.h",
        "thread", "chrono", "ctime", "time.h", "csignal", "signal.h", "pthread.h", "SDL.h",
    };
    for (const char* h : HOST_HEADERS)
        if (inc.path == h) return true;
    using layering::endsWith;
    using layering::startsWith;
    return (startsWith(inc.path, "sys/") && endsWith(inc.path, ".h")) || startsWith(inc.path, "SDL/") ||
           startsWith(inc.path, "SDL2/");
}

// What of the virtual PC is not for programs: its front-ends, the host
// link, its internals and the machine record.
bool privateOfThePc(const layering::Include& inc) {
    using layering::endsWith;
    using layering::startsWith;
    if (inc.angled || !startsWith(inc.path, "pc/")) return false;
    return startsWith(inc.path, "pc/front/") || startsWith(inc.path, "pc/host/") || endsWith(inc.path, "_internal.h") ||
           inc.path == "pc/machine.h";
}

}  // namespace

TEST(Layering, ProgramCodeIncludesNoHostHeaders) { expectNone(hostHeader); }

TEST(Layering, ProgramCodeUsesOnlyThePublicHeadersOfTheVirtualPc) { expectNone(privateOfThePc); }

// The reading of include lines the two tests above rest on.
TEST(Layering, IncludeLinesAreReadWhateverTheirBlanks) {
    struct Case {
        const char* line;
        bool include;
        const char* path;
        bool angled;
    } cases[] = {
        {"#include <cstdio>", true, "cstdio", true},
        {"  #  include   \"pc/front/frame.h\"  // why", true, "pc/front/frame.h", false},
        {"#\tinclude<sys/stat.h>", true, "sys/stat.h", true},
        {"// #include <cstdio>", false, "", false},
        {"#define include", false, "", false},
        {"#include \"unterminated", false, "", false},
    };
    for (const Case& c : cases) {
        layering::Include inc;
        EXPECT_EQ(layering::parseInclude(c.line, inc), c.include) << c.line;
        if (c.include) {
            EXPECT_EQ(inc.path, c.path) << c.line;
            EXPECT_EQ(inc.angled, c.angled) << c.line;
        }
    }
    EXPECT_TRUE(hostHeader({"sys/mman.h", true}));
    EXPECT_TRUE(hostHeader({"SDL2/SDL.h", true}));
    EXPECT_FALSE(hostHeader({"string_view", true}));
    EXPECT_TRUE(privateOfThePc({"pc/host/link.h", false}));
    EXPECT_TRUE(privateOfThePc({"pc/runtime_internal.h", false}));
    EXPECT_FALSE(privateOfThePc({"pc/video.h", false}));
}
