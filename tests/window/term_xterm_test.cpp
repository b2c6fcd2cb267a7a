// The graphics shell and glyfall in a real terminal that shows sixel
// pictures: Debian's xterm as a VT340 on an X server of the test's own.
// What the xterm window shows is held against the headless dumps of the
// same keys and clicks, and xterm's log of what it was sent gives the
// bytes of a blink and of a waiting menu.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run.h"
#include "support/xvfb.h"

namespace fs = std::filesystem;
using testsupport::Png;

namespace {

// Where the menu entry "Glyfall Typing Game" and the article's RUN button
// are, in the PC's pixels.
constexpr int ENTRY_X = 560, ENTRY_Y = 225, RUN_X = 100, RUN_Y = 338;

off_t sizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A fresh copy of the built sample issue.
std::string sampleCopy(const testsupport::TempDir& tmp, const std::string& name) {
    std::string to = tmp / name;
    fs::copy(testsupport::binPath("../issue/disk"), to, fs::copy_options::recursive);
    fs::remove(to + "/GO1.BAT");
    return to;
}

// The terminal's picture of a 640 x 350 screen (640k x 480k at (dx, dy))
// as the PC's pixels: each PC row from the first terminal row showing it.
uint32_t shownAt(const Png& shot, int dx, int dy, int x, int y, int k = 1) {
    return shot.at(dx + x * k, dy + (y * 480 * k + 349) / 350);
}

bool near(uint32_t a, uint32_t b) {
    // Sixel colours go in percent: a step of 255/100 either way.
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > 3) return false;
    return true;
}

// Where in the screenshot the 640k x 480k picture of `pc` lies: the
// offset that matches best on a sample of pixels.
bool findPicture(const Png& shot, const Png& pc, int k, int& dx, int& dy) {
    int best = -1;
    for (int oy = 0; oy + 480 * k <= shot.height && oy < 160; ++oy)
        for (int ox = 0; ox + 640 * k <= shot.width && ox < 160; ++ox) {
            int hits = 0;
            for (int i = 0; i < 700; ++i) {
                int x = (i * 97) % 640, y = (i * 61) % 350;
                if (near(shownAt(shot, ox, oy, x, y, k), pc.at(x, y))) ++hits;
            }
            if (hits > best) {
                best = hits;
                dx = ox;
                dy = oy;
            }
        }
    return best >= 690;
}

class Xterm : public testing::Test {
public:
    static void SetUpTestSuite() {
        if (!testx::onPath("Xvfb") || !testx::onPath("xterm") || !testx::onPath("xdotool") ||
            !testx::onPath("import"))
            return;
        display_ = testx::startServer(server_, "1920x1200x24");
    }
    static void TearDownTestSuite() { testx::stopServer(server_); }

protected:
    void SetUp() override {
        if (display_.empty()) GTEST_SKIP() << "Xvfb, xterm, xdotool or import (imagemagick) is missing";
        setenv("DISPLAY", display_.c_str(), 1);
    }
    void TearDown() override {
        // The screens of a failure stay for a look.
        if (HasFailure() && !tmp_.path.empty())
            system(("cp -r " + testsupport::shellQuoted(tmp_.path) + " " + testsupport::shellQuoted(tmp_.path + "-failed") +
                    " 2>/dev/null").c_str());
        if (xterm_ > 0) {
            kill(xterm_, SIGTERM);
            waitpid(xterm_, nullptr, 0);
        }
    }

    // xterm as a VT340 running the launcher on `issue`, its output logged.
    void startXterm(const std::string& issue) {
        log_ = tmp_ / "xterm.log";
        title_ = "pellavon-test-" + std::to_string(getpid());
        using testsupport::shellQuoted;
        std::string cmd = "cd " + shellQuoted(tmp_.path) + " && XDG_DATA_HOME=" + shellQuoted(tmp_ / "xdg-term") +
                          " PELLAVON_VIDEO=terminal exec " + shellQuoted(testsupport::binPath("pellavon")) + " " +
                          shellQuoted(issue) + " 2>" + shellQuoted(tmp_ / "err.log");
        xterm_ = fork();
        if (xterm_ == 0) {
            for (const char* v : {"PELLAVON_KEYS", "PELLAVON_DUMP", "PELLAVON_DRIVES", "PELLAVON_CWD",
                                  "PELLAVON_MACHINE", "PELLAVON_TERMINAL_GRAPHICS", "COLORTERM"})
                unsetenv(v);
            // Sixel pictures as large as the window (xterm's own limit is
            // 1000 x 1000), so a larger window shows a larger picture.
            execlp("xterm", "xterm", "-ti", "vt340", "-geometry", "120x45+0+0", "-T", title_.c_str(), "-xrm",
                   "XTerm*maxGraphicSize: 2000x2000", "-l", "-lf", log_.c_str(), "-e", "sh", "-c", cmd.c_str(),
                   nullptr);
            _exit(127);
        }
        // The window, once it is there.
        for (double end = testx::now() + 30; testx::now() < end && window_.empty(); usleep(100000)) {
            std::string id = testx::capture("timeout 20 xdotool search --name '^" + title_ + "$' 2>/dev/null | head -1");
            if (!id.empty()) window_ = id.substr(0, id.find('\n'));
        }
    }

    std::string xterm() { return testsupport::readFile(log_); }

    // Waits until the terminal has been sent nothing for `quietS` seconds.
    bool waitQuiet(double quietS, double timeoutS = 40) {
        off_t last = sizeOf(log_);
        double since = testx::now();
        for (double end = testx::now() + timeoutS; testx::now() < end; usleep(50000)) {
            off_t s = sizeOf(log_);
            if (s != last) {
                last = s;
                since = testx::now();
            } else if (s > 0 && testx::now() - since >= quietS) {
                return true;
            }
        }
        return false;
    }

    // Keys go where the pointer is (no window manager): over the window's
    // edge, where no button is pressed and so nothing is reported.
    void key(const char* k) {
        system(("timeout 20 xdotool mousemove --window " + window_ + " 1 1 key " + k + " 2>/dev/null").c_str());
    }

    void clickPc(int x, int y) {
        // xterm reports the pointer in pixels (mode 1016): the PC pixel's
        // first terminal pixel.
        char b[200];
        snprintf(b, sizeof b, "timeout 20 xdotool mousemove --window %s %d %d click 1 2>/dev/null", window_.c_str(), dx_ + x,
                 dy_ + (y * 480 + 349) / 350);
        system(b);
    }

    Png shot(const std::string& name) {
        std::string path = tmp_ / (name + "-xterm.png");
        system(("import -window " + window_ + " " + testsupport::shellQuoted(path)).c_str());
        Png p;
        testsupport::readPng(path, p);
        return p;
    }

    // The xterm window shows the headless dump, pixel for pixel, but for
    // the driver's pointer at (px, py), which dumps leave out. A slow
    // machine may still be drawing: looked at again for up to 10 s.
    void expectShows(const std::string& name, const Png& pc, int px, int py, int k = 1) {
        struct Miss { int x, y; uint32_t shown; };
        std::vector<Miss> misses;
        for (double end = testx::now() + 10;;) {
            Png s = shot(name);
            ASSERT_GT(s.width, 0) << name;
            if (dx_ < 0 && !findPicture(s, pc, k, dx_, dy_)) dx_ = dy_ = -1;
            misses.clear();
            for (int y = 0; y < 350 && dx_ >= 0; ++y)
                for (int x = 0; x < 640; ++x) {
                    if (x >= px - 1 && x < px + 12 && y >= py - 1 && y < py + 18) continue;
                    uint32_t shown = shownAt(s, dx_, dy_, x, y, k);
                    if (!near(shown, pc.at(x, y))) misses.push_back({x, y, shown});
                }
            if ((dx_ >= 0 && misses.empty()) || testx::now() >= end) break;
            usleep(500000);
        }
        ASSERT_GE(dx_, 0) << name << ": the picture is not in " << tmp_.path << "-failed";
        for (size_t i = 0; i < misses.size() && i < 3; ++i)
            ADD_FAILURE() << name << ": PC pixel " << misses[i].x << "," << misses[i].y << " shows " << std::hex
                          << misses[i].shown << ", the dump has " << pc.at(misses[i].x, misses[i].y);
        EXPECT_EQ(misses.size(), 0u) << name << " (screens in " << tmp_.path << "-failed)";
    }

    static pid_t server_;
    static std::string display_;
    testsupport::TempDir tmp_;
    pid_t xterm_ = -1;
    std::string log_, title_, window_;
    int dx_ = -1, dy_ = -1;
};

pid_t Xterm::server_ = -1;
std::string Xterm::display_;

TEST_F(Xterm, MenuClickArticleAndGlyfallAsTheHeadlessDumps) {
    // The same keys and clicks headless first: the screens to compare with.
    std::string dumps = tmp_ / "dumps";
    testsupport::RunResult r = testsupport::runProgram(
        "pellavon", {sampleCopy(tmp_, "headless")},
        {{"XDG_DATA_HOME", tmp_ / "xdg-headless"}, {"PELLAVON_DUMP", dumps}, {"PELLAVON_DRIVES", ""},
         {"PELLAVON_CWD", ""},
         {"PELLAVON_KEYS", "wait:40 Enter wait:5 dump:menu click:" + std::to_string(ENTRY_X) + "," +
                               std::to_string(ENTRY_Y) + " wait:5 dump:selected Enter wait:10 dump:article click:" +
                               std::to_string(RUN_X) + "," + std::to_string(RUN_Y) + " wait:60 dump:glyfall"}});
    Png menu, selected, article, glyfall;
    ASSERT_TRUE(testsupport::readPng(dumps + "/menu.png", menu)) << r.err;
    ASSERT_TRUE(testsupport::readPng(dumps + "/selected.png", selected)) << r.err;
    ASSERT_TRUE(testsupport::readPng(dumps + "/article.png", article)) << r.err;
    ASSERT_TRUE(testsupport::readPng(dumps + "/glyfall.png", glyfall)) << r.err;
    ASSERT_EQ(menu.width, 640);
    ASSERT_EQ(glyfall.width, 640) << "glyfall runs its EGA configuration on a VGA";

    startXterm(sampleCopy(tmp_, "terminal"));
    ASSERT_FALSE(window_.empty()) << "no xterm window";

    // The title screen: the first picture whole, then each blink of its
    // line of text on its own.
    for (double end = testx::now() + 30; testx::now() < end && xterm().find("\x1bP") == std::string::npos;) usleep(100000);
    ASSERT_NE(xterm().find("\x1b[?2026h\x1b[0m"), std::string::npos) << "no whole picture was sent";
    // The title builds up for a while; then only its line blinks.
    usleep(5000000);
    size_t settled = xterm().size();
    usleep(2000000);
    {
        std::string t = xterm();
        size_t first = t.find("\x1b[?2026l", settled);
        std::vector<size_t> updates;
        for (size_t at = t.find("\x1b[?2026l", first); at != std::string::npos;) {
            size_t next = t.find("\x1b[?2026h", at);
            if (next == std::string::npos) break;
            size_t end = t.find("\x1b[?2026l", next);
            if (end == std::string::npos) break;
            updates.push_back(end - next);
            at = end;
        }
        ASSERT_GE(updates.size(), 2u) << "the title's blink was not sent";
        for (size_t u : updates) EXPECT_LE(u, 2048u) << "bytes of one blink of the title screen";
    }

    key("Return");
    ASSERT_TRUE(waitQuiet(1.5));
    off_t waiting = sizeOf(log_);
    usleep(2000000);
    EXPECT_EQ(sizeOf(log_), waiting) << "the waiting menu sent bytes";
    expectShows("menu", menu, 320, 175);  // the pointer where the driver starts it
    if (dx_ < 0) return;

    clickPc(ENTRY_X, ENTRY_Y);
    ASSERT_TRUE(waitQuiet(1.5));
    expectShows("selected", selected, ENTRY_X, ENTRY_Y);

    key("Return");
    ASSERT_TRUE(waitQuiet(1.5));
    expectShows("article", article, ENTRY_X, ENTRY_Y);

    clickPc(RUN_X, RUN_Y);
    ASSERT_TRUE(waitQuiet(2.5));
    expectShows("glyfall", glyfall, RUN_X, RUN_Y);

    // Too small for the picture: a note; large enough for twice the
    // width: the picture again, at 1280 x 960.
    off_t before = sizeOf(log_);
    system(("timeout 20 xdotool windowsize " + window_ + " 500 330").c_str());
    ASSERT_TRUE(waitQuiet(1.5));
    EXPECT_NE(xterm().find("please make it larger", size_t(before)), std::string::npos);
    system(("timeout 20 xdotool windowsize " + window_ + " 1400 1050").c_str());
    ASSERT_TRUE(waitQuiet(1.5));
    dx_ = dy_ = -1;
    expectShows("glyfall-larger", glyfall, RUN_X, RUN_Y, 2);

    // Ctrl+F9 ends the whole run, and xterm with it.
    key("ctrl+F9");
    int status = 0;
    pid_t done = 0;
    for (double end = testx::now() + 15; testx::now() < end && done == 0; usleep(100000)) done = waitpid(xterm_, &status, WNOHANG);
    EXPECT_EQ(done, xterm_) << "Ctrl+F9 did not end the run";
    if (done == xterm_) xterm_ = -1;
    std::string err = testsupport::readFile(tmp_ / "err.log");
    EXPECT_EQ(err.find("text shell"), std::string::npos) << err;
}

}  // namespace
