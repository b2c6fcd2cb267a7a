// A terminal that shows no pictures (tmux): glyfall, in a graphics mode,
// says so in words where the terminal is small, shows its picture in
// half-block cells where it is large enough, and Esc still leaves it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/run.h"
#include "support/xvfb.h"

namespace {

// The pane's text with every run of spaces and line ends made one space.
std::string words(const std::string& s) {
    std::string out;
    for (char c : s) {
        bool space = c == ' ' || c == '\n';
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return out;
}

class Tmux : public testing::Test {
protected:
    void SetUp() override {
        if (!testx::onPath("tmux")) GTEST_SKIP() << "tmux is missing";
        socket_ = "pellavon-test-" + std::to_string(getpid());
    }
    void TearDown() override { tmux("kill-server"); }
    std::string tmux(const std::string& args) {
        // The pane's command goes to the server's $SHELL: sh, whatever the reader's is.
        return testx::capture("SHELL=/bin/sh tmux -L " + socket_ + " -f /dev/null " + args + " 2>/dev/null");
    }
    // Waits until the pane (with its colours when `escapes`) holds `what`.
    std::string waitFor(const std::string& what, bool escapes, double timeoutS = 30) {
        std::string pane;
        for (double end = testx::now() + timeoutS; testx::now() < end; usleep(100000)) {
            pane = tmux(std::string("capture-pane -p") + (escapes ? " -e" : ""));
            if ((escapes ? pane : words(pane)).find(what) != std::string::npos) break;
        }
        return pane;
    }
    std::string socket_;
};

TEST_F(Tmux, GlyfallSaysWhyThenShowsHalfBlocksAndEscLeaves) {
    testsupport::TempDir dir;
    std::string cmd = "cd " + testsupport::shellQuoted(dir.path) +
                      " && env -u PELLAVON_KEYS -u PELLAVON_MACHINE -u COLORTERM PELLAVON_VIDEO=terminal " +
                      testsupport::shellQuoted(testsupport::binPath("glyfall")) + " 2>err.log; echo ENDED; sleep 60";
    tmux("new-session -d -x 100 -y 30 " + testsupport::shellQuoted(cmd));
    std::string pane = words(waitFor("would show it.", false));
    for (const char* part : {"glyfall is showing pictures, and this terminal cannot show them.",
                             "Esc usually leaves it; Ctrl+F9 ends the run.",
                             "A terminal that shows sixel pictures", "or the window would show it."})
        EXPECT_NE(pane.find(part), std::string::npos) << part << "\n" << pane;

    // Large enough for 160 half-block columns and 60 rows: the picture.
    tmux("resize-window -x 170 -y 64");
    // The picture may be caught half drawn: until it is all there.
    size_t blocks = 0;
    for (double end = testx::now() + 30; testx::now() < end && blocks <= 160u * 50u; usleep(100000)) {
        pane = tmux("capture-pane -p -e");
        blocks = 0;
        for (size_t at = pane.find("\xE2\x96\x80"); at != std::string::npos; at = pane.find("\xE2\x96\x80", at + 3))
            ++blocks;
    }
    EXPECT_GT(blocks, 160u * 50u) << "the picture in half blocks";
    EXPECT_EQ(words(pane).find("cannot show"), std::string::npos);
    EXPECT_NE(pane.find("\x1b[95m"), std::string::npos) << "CGA magenta, as the 16 colours";

    // Esc leaves from the title. Some 11 s after it, glyfall moves on by
    // itself to its notice and its scores, where Esc goes back to the title
    // instead; a loaded machine can be that late here. So Esc again, a
    // few seconds apart, until glyfall has gone.
    for (double end = testx::now() + 30; testx::now() < end;) {
        tmux("send-keys Escape");
        pane = waitFor("ENDED", false, 3);
        if (words(pane).find("ENDED") != std::string::npos) break;
    }
    EXPECT_NE(words(pane).find("ENDED"), std::string::npos) << "Esc did not leave glyfall:\n" << pane;
    EXPECT_EQ(testsupport::readFile(dir / "err.log"), "");
}

}  // namespace
