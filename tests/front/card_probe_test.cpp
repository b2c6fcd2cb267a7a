// The window's choice between the card and its own drawing: what it asks
// and when, how it reads the probe, how it runs a probe that may hang, and
// the answers it keeps.
#include "pc/front/card_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/run.h"

using pc::cardprobe::Card;
using pc::cardprobe::Path;
namespace cardprobe = pc::cardprobe;

TEST(CardProbe, AsksTheDriverOnlyWhereACardMayBeAndDrawsOnTheCpuOtherwise) {
    struct Case {
        const char* asked;
        int direct;  // the display offers direct rendering: 1, 0, -1 cannot say
        bool node;   // a render device on the machine
        Card answer;
        Path path;
        bool asks;
    } cases[] = {
        // The settings decide by themselves.
        {"cpu", 1, true, Card::Real, Path::Cpu, false},
        {"gpu", 0, false, Card::Software, Path::Gpu, false},
        // No direct rendering on X: every GL there is the CPU's; the
        // machine's devices do not matter then.
        {nullptr, 0, true, Card::Real, Path::Cpu, false},
        {"", 0, false, Card::Real, Path::Cpu, false},
        {"something else", 0, true, Card::Real, Path::Cpu, false},
        // Offered: the driver is asked, and only a real card is drawn with.
        {nullptr, 1, false, Card::Real, Path::Gpu, true},
        {nullptr, 1, true, Card::Software, Path::Cpu, true},
        {nullptr, 1, true, Card::Unknown, Path::Cpu, true},
        // Not X: the devices stand in for the display.
        {nullptr, -1, false, Card::Real, Path::Cpu, false},
        {nullptr, -1, true, Card::Real, Path::Gpu, true},
        {nullptr, -1, true, Card::Software, Path::Cpu, true},
        // "ask" asks even where the display says no.
        {"ask", 0, false, Card::Real, Path::Gpu, true},
        {"ask", 0, false, Card::Software, Path::Cpu, true},
        {"ask", 1, true, Card::Unknown, Path::Cpu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asked ? c.asked : "(unset)") + " direct " + std::to_string(c.direct) +
                     (c.node ? " node" : " no node"));
        int asked = 0;
        Path p = cardprobe::choose(c.asked, c.direct, c.node, [&] {
            ++asked;
            return c.answer;
        });
        EXPECT_EQ(p, c.path);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
    }
}

TEST(CardProbe, ReadsWhatTheProbeSays) {
    struct Case {
        const char* line;
        Card card;
    } cases[] = {
        {"opengl\t0\tllvmpipe (LLVM 15.0.6, 256 bits)", Card::Software},
        {"opengles2\t0\tsoftpipe", Card::Software},
        {"opengl\t0\tSoftware Rasterizer", Card::Software},
        {"opengl\t0\tMesa Intel(R) UHD Graphics 620 (KBL GT2)", Card::Real},
        {"opengl\t0\tNVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", Card::Real},
        {"opengl\t0\t", Card::Real},  // a GL context that does not name itself
        {"vulkan\t0\t", Card::Real},  // not GL: SDL's word is all there is
        {"software\t1\t", Card::Software},
        {"none\t1\t", Card::Software},  // no accelerated renderer at all
        {"", Card::Unknown},
        {"opengl", Card::Unknown},
        {"opengl\t0", Card::Unknown},
        {"opengl\tyes\tIntel", Card::Unknown},
        {"\t0\tIntel", Card::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(cardprobe::readAnswer(c.line), c.card) << c.line;
}

namespace {

// This process's children of that name, running or not yet reaped.
int childrenNamed(const std::string& name) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        int ppid = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
        n += ppid == getpid() && stat.substr(open + 1, close - open - 1) == name;
    }
    return n;
}

}  // namespace

TEST(CardProbe, RunsTheProbeWithItsOwnEnvironmentAndKillsOneThatHangs) {
    // The answer comes from the first line of standard output.
    EXPECT_EQ(cardprobe::ask({"/usr/bin/printf", "opengl\\t0\\tllvmpipe\\nmore\\n"}, {}, 5000), Card::Software);
    // env is the whole environment: the child sees that and nothing of ours.
    EXPECT_EQ(cardprobe::ask({"/usr/bin/env"}, {"X=opengl\t0\tRadeon"}, 5000), Card::Real);
    // A failed probe, one that is not there, one named without its path
    // (no search) say nothing.
    EXPECT_EQ(cardprobe::ask({"/bin/false"}, {}, 5000), Card::Unknown);
    EXPECT_EQ(cardprobe::ask({"/nonexistent/pellavon-render-probe"}, {}, 5000), Card::Unknown);
    EXPECT_EQ(cardprobe::ask({"printf", "x\\t0\\ty\\n"}, {}, 5000), Card::Unknown);
    EXPECT_EQ(cardprobe::ask({}, {}, 5000), Card::Unknown);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(cardprobe::ask({"/bin/sleep", "30"}, {}, 200), Card::Unknown);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 10.0) << "the probe was waited for to its end";
    // Killed and reaped: no sleep of ours is left, not even a zombie.
    EXPECT_EQ(childrenNamed("sleep"), 0);
}

TEST(CardProbe, TheKeyFollowsTheDisplayTheBootAndTheGlSettings) {
    static std::map<std::string, std::string> vars;
    auto variable = [](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
    vars = {{"DISPLAY", ":0"}, {"HOME", "/home/ann"}};
    const std::string base = cardprobe::cacheKey("x11", "b1", variable);
    EXPECT_EQ(cardprobe::cacheKey("x11", "", variable), "") << "no boot, nothing to tie an answer to";
    EXPECT_NE(cardprobe::cacheKey("wayland", "b1", variable), base);
    EXPECT_NE(cardprobe::cacheKey("x11", "b2", variable), base);
    vars["HOME"] = "/home/bob";
    EXPECT_EQ(cardprobe::cacheKey("x11", "b1", variable), base) << "a variable the driver does not read";
    for (auto [name, value] : std::map<std::string, std::string>{
             {"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"DRI_PRIME", "1"}, {"SDL_RENDER_DRIVER", "opengl"}}) {
        auto was = vars;
        vars[name] = value;
        EXPECT_NE(cardprobe::cacheKey("x11", "b1", variable), base) << name;
        vars = was;
    }
    vars["DISPLAY"] = ":0\nsoftware x11";
    EXPECT_EQ(cardprobe::cacheKey("x11", "b1", variable).find('\n'), std::string::npos);
}

TEST(CardProbe, KeepsOneAnswerPerKeyAndTheNewestFew) {
    testsupport::TempDir tmp;
    const std::string file = tmp / "cache/pellavon/renderer";  // folders not there yet
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:0"), Card::Unknown);
    cardprobe::remember(file, "x11 b1 DISPLAY=:0", Card::Software);
    cardprobe::remember(file, "x11 b1 DISPLAY=:1", Card::Real);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:0"), Card::Software);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:1"), Card::Real);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1"), Card::Unknown) << "a key is matched whole";
    // A new answer replaces the old; an unknown one changes nothing.
    cardprobe::remember(file, "x11 b1 DISPLAY=:0", Card::Real);
    cardprobe::remember(file, "x11 b1 DISPLAY=:1", Card::Unknown);
    cardprobe::remember(file, "", Card::Software);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:0"), Card::Real);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:1"), Card::Real);
    EXPECT_EQ(testsupport::readFile(file), "card x11 b1 DISPLAY=:0\ncard x11 b1 DISPLAY=:1\n");
    EXPECT_EQ(cardprobe::cached(file, ""), Card::Unknown);
    // Many displays: the newest are kept, the file stays small.
    for (int i = 2; i < 20; ++i) cardprobe::remember(file, "x11 b1 DISPLAY=:" + std::to_string(i), Card::Software);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:19"), Card::Software);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:12"), Card::Software);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:0"), Card::Unknown);
    // A damaged file is no answer, and is written anew.
    testsupport::writeFile(file, "card\n\x01\x02garbage\nmaybe x11 b1 DISPLAY=:5\n");
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:5"), Card::Unknown);
    cardprobe::remember(file, "x11 b1 DISPLAY=:5", Card::Software);
    EXPECT_EQ(cardprobe::cached(file, "x11 b1 DISPLAY=:5"), Card::Software);
}
