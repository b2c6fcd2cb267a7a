// Nothing on standard error unless the reader needs it: a machine without
// sound gets one line, not ALSA's screenful; a display that cannot be
// reached gets one line and no complaint from a driver that was never
// going to work.
#include <gtest/gtest.h>

#include <regex>

#include "support/run.h"
#include "support/xvfb.h"

namespace {

size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(QuietStderr, AnUnreachableDisplayIsOneLine) {
    // SDL's D-Bus helper keeps a buffer to the end; not ours, and under
    // the leak checker it would be a report of its own on standard error.
    testsupport::TempDir tmp;
    testsupport::RunResult r = testsupport::runProgram(
        "videzo", {}, {{"PELLAVON_VIDEO", ""}, {"DISPLAY", ":65000"}, {"WAYLAND_DISPLAY", ""},
                       {"XDG_RUNTIME_DIR", ""}, {"SDL_VIDEODRIVER", ""}, {"PELLAVON_KEYS", "wait:2"},
                       {"LSAN_OPTIONS", testsupport::leakSuppressions(tmp, "leak:libdbus-1.so\n")}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "videzo: no window could be opened on DISPLAY=:65000; running without a screen\n");
}

TEST(QuietStderr, NoSoundCardIsOneLineInTheWindow) {
    if (!testx::onPath("Xvfb") || !testx::onPath("script")) GTEST_SKIP() << "Xvfb or script is missing";
    pid_t server = -1;
    const std::string display = testx::startServer(server);
    ASSERT_FALSE(display.empty());
    testsupport::TempDir tmp;
    // A card that is not there, whatever the machine has; the BEL that
    // vexum echoes in its message rings the speaker. Its console must be a
    // terminal for that, as when a person runs it. script hands the line
    // to $SHELL, which is the reader's own (dash, zsh, fish ...): here sh,
    // and the line no more than sh knows.
    const std::string line = testsupport::shellQuoted(testsupport::binPath("vexum")) + " \"$(printf '\\a')\" /P";
    testsupport::RunResult r = testsupport::runProgram(
        "/usr/bin/script", {"-qec", line, "/dev/null"},
        {{"SHELL", "/bin/sh"}, {"PELLAVON_VIDEO", "sdl"}, {"DISPLAY", display}, {"SDL_AUDIODRIVER", "alsa"},
         {"AUDIODEV", "hw:42"}, {"XDG_CONFIG_HOME", tmp / "config"}, {"PELLAVON_KEYS", "wait:5 Enter wait:2 Enter"}},
        tmp.path);
    testx::stopServer(server);
    EXPECT_EQ(count(r.out + r.err, "vexum: no sound: "), 1u) << r.out << r.err;
    EXPECT_EQ(count(r.out + r.err, "ALSA"), 1u) << "SDL's reason names it, nothing else" << r.out << r.err;
}

