// The SDL window for real, on an X server of its own (Xvfb): frames read
// back from the server and compared pixel by pixel, keys and clicks sent
// through the server, and a host running two programs in one window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pc/bios.h"
#include "pc/front.h"
#include "pc/front/frame.h"
#include "pc/front/scaler.h"
#include "pc/host/link.h"
#include "pc/host/power_on.h"
#include "pc/front/keymap.h"
#include "pc/front/text_render.h"
#include "pc/host/host.h"
#include "pc/keys.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/video.h"
#include "support/hosted_child.h"
#include "support/press_counter.h"
#include "support/run.h"
#include "support/xvfb.h"

using namespace pc;
using testx::capture;
using testx::onPath;

// SDL's D-Bus helper keeps a buffer to the end; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

class Window : public testing::Test {
public:
    static void SetUpTestSuite() {
        if (!onPath("xvfb-run") || !onPath("Xvfb") || !onPath("xdotool") || !onPath("import")) return;
        display_ = testx::startServer(server_);
    }
    static void TearDownTestSuite() {
        testx::stopServer(server_);
    }

protected:
    void SetUp() override {
        if (display_.empty()) GTEST_SKIP() << "xvfb-run, Xvfb, xdotool or import (imagemagick) is missing";
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Xvfb's graphics card is drawn by the CPU: the window draws the
        // picture itself, as it would choose to. One test takes the
        // renderer's way on purpose.
        setenv("PELLAVON_SDL_RENDER", "cpu", 1);
        configDir_.emplace();
        config_ = configDir_->path;
        mkdir((config_ + "/pellavon").c_str(), 0755);
        setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PELLAVON_SQUARE_PIXELS");
        unsetenv("PELLAVON_SDL_RENDER");
        configDir_.reset();
    }
    // The window's size and place for the next front-end.
    void windowState(int w, int h) {
        FILE* f = fopen((config_ + "/pellavon/window").c_str(), "w");
        fprintf(f, "x = 0\ny = 0\nwidth = %d\nheight = %d\nfullscreen = 0\n", w, h);
        fclose(f);
    }
    // What the front-end saved for the next run.
    std::string savedState() {
        std::string saved;
        FILE* in = fopen((config_ + "/pellavon/window").c_str(), "r");
        if (!in) return saved;
        char buf[256];
        size_t n = fread(buf, 1, sizeof buf, in);
        fclose(in);
        saved.assign(buf, n);
        return saved;
    }
    // The window's id, once the server knows it by its title ("Pellavon - "
    // and the program's name). The front-end
    // goes on taking its events meanwhile, as a program would, so the
    // window can finish mapping.
    static std::string windowId(const std::string& title, Front* f = nullptr, const Machine* m = nullptr,
                                void (*wait)() = nullptr) {
        std::string id;
        // Generous: on a loaded two-core machine the window may take seconds to map.
        for (double end = testx::now() + 30; id.empty() && testx::now() < end;) {
            id = capture("timeout 20 xdotool search --name '^Pellavon - " + title + "$' 2>/dev/null | head -1");
            while (!id.empty() && (id.back() == '\n')) id.pop_back();
            if (!id.empty()) break;
            if (f && m) pump(*f, *m, 50);
            else if (wait) wait();
            else usleep(50000);
        }
        return id;
    }
    // The window's pixels as the server has them, 0xRRGGBB.
    static std::vector<uint32_t> grab(const std::string& id, int w, int h) {
        std::string raw = capture("import -silent -window " + id + " -depth 8 rgb:- 2>/dev/null");
        std::vector<uint32_t> px;
        if (raw.size() != size_t(w) * h * 3) return px;
        px.resize(size_t(w) * h);
        for (size_t i = 0; i < px.size(); ++i)
            px[i] = uint32_t(uint8_t(raw[3 * i])) << 16 | uint32_t(uint8_t(raw[3 * i + 1])) << 8 | uint8_t(raw[3 * i + 2]);
        return px;
    }
    // Grabs until the window shows what `good` expects: under load the
    // server may lag behind the front-end a little.
    template <class Good>
    static std::vector<uint32_t> grabWhen(Front* f, const Machine& m, const std::string& id, int w, int h, Good good) {
        std::vector<uint32_t> px;
        for (double end = testx::now() + 15; testx::now() < end;) {
            px = grab(id, w, h);
            if (px.size() == size_t(w) * h && good(px)) break;
            if (f) pump(*f, m, 100);
            else usleep(100000);
        }
        return px;
    }
    static size_t differences(const std::vector<uint32_t>& want, const std::vector<uint32_t>& shown) {
        size_t n = 0;
        for (size_t i = 0; i < want.size() && i < shown.size(); ++i) n += (want[i] & 0xFFFFFF) != shown[i];
        return n;
    }
    // Pumps the front-end for a while (the window maps, draws, takes input).
    static std::vector<HostEvent> pump(Front& f, const Machine& m, int ms) {
        std::vector<HostEvent> got;
        for (int t = 0; t < ms; t += 10) {
            HostEvent e;
            while (f.pollEvent(e)) got.push_back(e);
            f.present(m);
            f.waitEvent(10);
        }
        return got;
    }

    static pid_t server_;
    static std::string display_;
    std::optional<testsupport::TempDir> configDir_;
    std::string config_;
};
pid_t Window::server_ = -1;
std::string Window::display_;

std::unique_ptr<Machine> textMachine() {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    const char* s = "Pellavon \x01\x02 \xC9\xCD\xBB \xB0\xB1\xB2\xDB";
    for (int i = 0; s[i]; ++i) {
        m->colorText[2 * (80 + 2 + i)] = uint8_t(s[i]);
        m->colorText[2 * (80 + 2 + i) + 1] = uint8_t(0x1E + i % 3);
    }
    for (int c = 0; c < 80; ++c) m->colorText[2 * (24 * 80 + c) + 1] = uint8_t(c % 8 << 4 | 15);
    m->video.cursorStart = 0x20;  // no cursor: the picture stays still
    return m;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

TEST_F(Window, TextFrameShownPixelForPixelThroughTheRenderer) {
    if (SANITIZED) GTEST_SKIP() << "the software GL driver leaks when unloaded; run in the plain build";
    setenv("PELLAVON_SDL_RENDER", "gpu", 1);
    setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
    windowState(720, 400);
    auto m = textMachine();
    auto f = createSdlFront("front-test-gpu");
    ASSERT_TRUE(f);
    pump(*f, *m, 300);
    std::vector<uint32_t> want(720 * 400);
    ASSERT_TRUE(textview::renderText(*m, want.data(), true, true));
    std::string id = windowId("front-test-gpu", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    auto shown = grabWhen(f.get(), *m, id, 720, 400,
                          [&](const std::vector<uint32_t>& px) { return differences(want, px) == 0; });
    ASSERT_EQ(shown.size(), 720u * 400u);
    EXPECT_EQ(differences(want, shown), 0u);
    f->restore();
}

// Whether the process has a GL driver loaded (Mesa's, or the LLVM that
// its CPU driver brings).
bool glDriverLoaded() {
    std::string maps = testsupport::readFile("/proc/self/maps");
    return maps.find("/dri/") != std::string::npos || maps.find("libLLVM") != std::string::npos ||
           maps.find("libnvidia-glcore") != std::string::npos;
}

// Xvfb's GL is the CPU's. Asked about the card anyway, the window leaves
// the driver to the probe's process and draws itself; the answer is kept,
// and what is kept is what the next window goes by.
TEST_F(Window, TheCardIsAskedInAProcessOfItsOwnAndTheAnswerKept) {
    setenv("PELLAVON_SDL_RENDER", "ask", 1);
    setenv("XDG_CACHE_HOME", (config_ + "/cache").c_str(), 1);
    const std::string kept = config_ + "/cache/pellavon/renderer";
    auto m = textMachine();
    // Whether the window loads a driver can only be seen in a process that
    // has none yet (ctest runs each test alone; a whole binary may not).
    if (glDriverLoaded()) GTEST_SKIP() << "an earlier test in this process loaded a GL driver";
    auto f = createSdlFront("front-test-ask");
    ASSERT_TRUE(f);
    pump(*f, *m, 100);
    EXPECT_FALSE(glDriverLoaded());
    f->restore();
    f.reset();
    std::string answer = testsupport::readFile(kept);
    ASSERT_EQ(answer.rfind("software x11 ", 0), 0u) << answer;
    unsetenv("XDG_CACHE_HOME");
    if (SANITIZED) GTEST_SKIP() << "the software GL driver leaks when unloaded; run in the plain build";
    testsupport::writeFile(kept, "card" + answer.substr(8));
    setenv("XDG_CACHE_HOME", (config_ + "/cache").c_str(), 1);
    f = createSdlFront("front-test-ask");
    ASSERT_TRUE(f);
    EXPECT_TRUE(glDriverLoaded()) << "the kept answer was not followed";
    f->restore();
    unsetenv("XDG_CACHE_HOME");
}

TEST_F(Window, TextFrameShownPixelForPixel) {
    setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
    windowState(720, 400);
    auto m = textMachine();
    auto f = createSdlFront("front-test-text");
    ASSERT_TRUE(f);
    pump(*f, *m, 300);
    std::string id = windowId("front-test-text", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> want(720 * 400);
    ASSERT_TRUE(textview::renderText(*m, want.data(), true, true));
    auto shown = grabWhen(f.get(), *m, id, 720, 400,
                          [&](const std::vector<uint32_t>& px) { return differences(want, px) == 0; });
    ASSERT_EQ(shown.size(), 720u * 400u);
    EXPECT_EQ(differences(want, shown), 0u);
    // And the colours and cells are the PC's: the full block at column 21
    // is white on blue and fills its ninth column too; the P beside it has
    // a blue background.
    EXPECT_EQ(shown[(16 + 8) * 720 + 21 * 9 + 4], 0xFFFFFFu);
    EXPECT_EQ(shown[(16 + 8) * 720 + 21 * 9 + 8], 0xFFFFFFu);
    EXPECT_EQ(shown[(16 + 0) * 720 + 2 * 9 + 0], 0x0000AAu);
    EXPECT_EQ(shown[(24 * 16 + 8) * 720 + 9 * 4 + 4], 0xAA0000u);  // red background of column 4
    f->restore();
}

std::unique_ptr<Machine> graphicsMachine() {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    bios::setMode(*m, 0x10);
    // Sixteen bands of 40 pixels, one per colour; one odd pixel at (1, 1).
    for (int y = 0; y < 350; ++y)
        for (int xb = 0; xb < 80; ++xb) {
            int colour = xb / 5;
            for (int p = 0; p < 4; ++p) m->planes[p][y * 80 + xb] = (colour >> p & 1) ? 0xFF : 0x00;
        }
    m->planes[3][80] ^= 0x40;
    m->video.overscan = 0x01;
    return m;
}

TEST_F(Window, GraphicsFrameShownPixelForPixelWithSquarePixels) {
    setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
    windowState(640, 350);
    auto m = graphicsMachine();
    auto f = createSdlFront("front-test-ega");
    ASSERT_TRUE(f);
    pump(*f, *m, 300);
    std::vector<uint32_t> want(640 * 350);
    ASSERT_TRUE(video::renderGraphics(*m, want.data()));
    std::string id = windowId("front-test-ega", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    auto shown = grabWhen(f.get(), *m, id, 640, 350,
                          [&](const std::vector<uint32_t>& px) { return differences(want, px) == 0; });
    ASSERT_EQ(shown.size(), 640u * 350u);
    EXPECT_EQ(differences(want, shown), 0u);
    EXPECT_EQ(shown[100 * 640 + 4 * 40 + 20], 0xAA0000u);  // colour 4
    EXPECT_EQ(shown[100 * 640 + 6 * 40 + 20], 0xAA5500u);  // colour 6 through palette code 14h
    EXPECT_EQ(shown[1 * 640 + 1], 0x555555u);              // the odd pixel: colour 8
    f->restore();
}

// What the run time says changed is all that is drawn, scaled and sent
// again: the window still shows the whole picture pixel for pixel, at the
// PC's size and scaled.
TEST_F(Window, ChangedRowsAloneDrawnAgainShowTheWholePicture) {
    for (int scaled = 0; scaled < 2; ++scaled) {
        if (!scaled) setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
        int w = scaled ? 960 : 640, h = scaled ? 720 : 350;
        windowState(w, h);
        auto m = graphicsMachine();
        m->frameSerial = 1;
        auto f = createSdlFront("front-test-rows");
        ASSERT_TRUE(f);
        pump(*f, *m, 300);
        // Rows 100-109 change as a program draws; the present says so.
        for (int y = 100; y < 110; ++y)
            for (int x = 0; x < 80; ++x) m->planes[x % 4][y * 80 + x] ^= 0x5A;
        m->changedTop = 100;
        m->changedBottom = 110;
        ++m->frameSerial;
        pump(*f, *m, 100);
        std::vector<uint32_t> pic(640 * 350);
        ASSERT_TRUE(video::renderGraphics(*m, pic.data()));
        std::vector<uint32_t> want(size_t(w) * h);
        frame::Scaler scaler;
        scaler.setUp(640, 350, frame::fit(640, 350, w, h, !scaled));
        std::fill(want.begin(), want.end(), 0xFF000000 | video::paletteCodeToRgb(m->video.overscan & 0x3F));
        scaler.scale(pic.data(), want.data(), w, 0, 0, 640, 350);
        std::string id = windowId("front-test-rows", f.get(), m.get());
        ASSERT_FALSE(id.empty());
        auto shown = grabWhen(f.get(), *m, id, w, h,
                              [&](const std::vector<uint32_t>& px) { return differences(want, px) == 0; });
        EXPECT_EQ(differences(want, shown), 0u) << (scaled ? "scaled" : "at the PC's size");
        f->restore();
        unsetenv("PELLAVON_SQUARE_PIXELS");
    }
}

// Text rows changed far apart, a present for each, each drawn and sent
// alone (by the program's thread, being few): the window shows the whole
// picture, scaled to the monitor's shape.
TEST_F(Window, TextRowsChangedApartShowTheWholePicture) {
    windowState(720, 540);
    auto m = textMachine();
    m->frameSerial = 1;
    auto f = createSdlFront("front-test-text-rows");
    ASSERT_TRUE(f);
    pump(*f, *m, 300);
    for (int row : {2, 20}) {
        for (int c = 0; c < 80; ++c) {
            m->colorText[2 * (row * 80 + c)] = uint8_t('a' + c % 26);
            m->colorText[2 * (row * 80 + c) + 1] = 0x4E;
        }
        m->changedTop = int16_t(row);
        m->changedBottom = int16_t(row + 1);
        ++m->frameSerial;
        pump(*f, *m, 50);
    }
    std::vector<uint32_t> pic(720 * 400), want(720 * 540);
    ASSERT_TRUE(textview::renderText(*m, pic.data(), true, true));
    frame::Scaler scaler;
    scaler.setUp(720, 400, frame::fit(720, 400, 720, 540, false));
    std::fill(want.begin(), want.end(), 0xFF000000 | video::paletteCodeToRgb(m->video.overscan & 0x3F));
    scaler.scale(pic.data(), want.data(), 720, 0, 0, 720, 400);
    std::string id = windowId("front-test-text-rows", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    auto shown = grabWhen(f.get(), *m, id, 720, 540,
                          [&](const std::vector<uint32_t>& px) { return differences(want, px) == 0; });
    EXPECT_EQ(differences(want, shown), 0u);
    f->restore();
}

TEST_F(Window, GraphicsFrameAtTheMonitorsShape) {
    // A wide window: the picture keeps 4:3 in the middle, the rest is the
    // overscan colour.
    windowState(1000, 600);
    auto m = graphicsMachine();
    auto f = createSdlFront("front-test-43");
    ASSERT_TRUE(f);
    pump(*f, *m, 300);
    std::string id = windowId("front-test-43", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    auto shown = grabWhen(f.get(), *m, id, 1000, 600,
                          [](const std::vector<uint32_t>& px) { return px[300 * 1000 + 50] == 0x0000AAu; });
    ASSERT_EQ(shown.size(), 1000u * 600u);
    frame::Rect d = frame::fit(640, 350, 1000, 600, false);
    ASSERT_EQ(d.x, 100);
    ASSERT_EQ(d.w, 800);
    EXPECT_EQ(shown[300 * 1000 + 50], 0x0000AAu);   // overscan left of the picture
    EXPECT_EQ(shown[300 * 1000 + 950], 0x0000AAu);  // and right of it
    for (int colour = 0; colour < 16; ++colour) {
        int x = d.x + (colour * 40 + 20) * d.w / 640;
        uint32_t want = video::paletteCodeToRgb(m->video.palette[colour]);
        EXPECT_EQ(shown[300 * 1000 + x], want) << "colour " << colour;
        EXPECT_EQ(shown[590 * 1000 + x], want) << "colour " << colour << " at the bottom";
    }
    f->restore();
}

TEST_F(Window, KeysAndClicksThroughTheServer) {
    setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
    windowState(720, 400);
    auto m = textMachine();
    auto f = createSdlFront("front-test-keys");
    ASSERT_TRUE(f);
    pump(*f, *m, 200);
    std::string id = windowId("front-test-keys", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    system(("timeout 20 xdotool windowfocus --sync " + id + " mousemove --window " + id +
            " 100 50 key --delay 30 a shift+a Up F1 F12 ctrl+a alt+x shift+Tab KP_Enter BackSpace Escape"
            " click 1 click 3")
               .c_str());
    std::vector<uint16_t> words;
    std::vector<std::string> mouse;
    // Patient: a loaded machine may hand the events over late.
    for (double end = testx::now() + 20; testx::now() < end && (words.size() < 11 || mouse.size() < 4);)
        for (const auto& e : pump(*f, *m, 100)) {
            if (e.type == HostEvent::KeyDown && !keymap::isModifierScan(e.scan))
                words.push_back(keys::wordFor(e.scan, e.mods, e.ch));
            if (e.type == HostEvent::MouseButton)
                mouse.push_back(std::to_string(e.x) + "," + std::to_string(e.y) + ":" + std::to_string(e.buttons));
        }
    EXPECT_EQ(words, (std::vector<uint16_t>{0x1E61, 0x1E41, 0x4800, 0x3B00, 0x8600, 0x1E01, 0x2D00, 0x0F00,
                                            0x1C0D, 0x0E08, 0x011B}));
    // (100, 50) is column 11, row 3: driver position 88, 24.
    EXPECT_EQ(mouse, (std::vector<std::string>{"88,24:1", "88,24:0", "88,24:2", "88,24:0"}));
    // Ctrl+F5 saves the picture at the PC's own size, 720 x 400, whatever
    // the window's; Ctrl+F9 asks the program to end. Neither key is typed.
    setenv("XDG_PICTURES_DIR", config_.c_str(), 1);
    ASSERT_EQ(system("timeout 20 xdotool key ctrl+F5 ctrl+F9"), 0);
    bool quit = false, typed = false;
    for (double end = testx::now() + 20; testx::now() < end && !quit;)
        for (const auto& e : pump(*f, *m, 100)) {
            quit = quit || e.type == HostEvent::Quit;
            typed = typed || (e.type == HostEvent::KeyDown && !keymap::isModifierScan(e.scan));
        }
    for (const auto& e : pump(*f, *m, 200))  // anything typed after the quit
        typed = typed || (e.type == HostEvent::KeyDown && !keymap::isModifierScan(e.scan));
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_TRUE(quit);
    EXPECT_FALSE(typed);
    std::string shot = capture("ls " + testsupport::shellQuoted(config_) + "/pellavon-*.png 2>/dev/null | head -1");
    while (!shot.empty() && shot.back() == '\n') shot.pop_back();
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(capture("identify -format '%w %h' " + testsupport::shellQuoted(shot)), "720 400");
    f->restore();
}

TEST_F(Window, LosingFocusLetsGoOfEveryKey) {
    windowState(720, 400);
    auto m = textMachine();
    auto f = createSdlFront("front-test-focus");
    ASSERT_TRUE(f);
    pump(*f, *m, 200);
    std::string id = windowId("front-test-focus", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    std::string root = capture("timeout 20 xdotool search --maxdepth 0 --name '' 2>/dev/null | head -1");
    while (!root.empty() && root.back() == '\n') root.pop_back();
    ASSERT_FALSE(root.empty());
    // Shift held down while the focus goes elsewhere: the front-end must
    // say so, or the machine would go on with Shift down.
    ASSERT_EQ(system(("timeout 20 xdotool windowfocus --sync " + id + " keydown shift").c_str()), 0);
    bool shiftDown = false, released = false;
    for (double end = testx::now() + 20; testx::now() < end && !shiftDown;)
        for (const auto& e : pump(*f, *m, 100)) shiftDown = shiftDown || (e.type == HostEvent::KeyDown && e.scan == 0x2A);
    EXPECT_TRUE(shiftDown);
    ASSERT_EQ(system(("timeout 20 xdotool windowfocus " + root).c_str()), 0);
    for (double end = testx::now() + 20; testx::now() < end && !released;)
        for (const auto& e : pump(*f, *m, 100)) released = released || e.type == HostEvent::ReleaseAll;
    system("timeout 20 xdotool keyup shift");
    EXPECT_TRUE(released);
    f->restore();
}

TEST_F(Window, KeepsItsSizeAndPlaceForTheNextRun) {
    windowState(640, 480);
    auto m = textMachine();
    auto f = createSdlFront("front-test-state");
    ASSERT_TRUE(f);
    pump(*f, *m, 200);
    std::string id = windowId("front-test-state", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(system(("timeout 20 xdotool windowsize --sync " + id + " 800 600 windowmove --sync " + id + " 30 40").c_str()), 0);
    pump(*f, *m, 200);
    f->restore();
    std::string saved = savedState();
    EXPECT_NE(saved.find("width = 800\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("height = 600\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("x = 30\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("fullscreen = 0\n"), std::string::npos) << saved;

    // Alt+Enter: full screen, kept for the next run with the window's own
    // size and place; the key itself is not typed. With no window manager
    // (as here) the window covers the screen itself.
    auto g = createSdlFront("front-test-state");
    ASSERT_TRUE(g);
    pump(*g, *m, 200);
    id = windowId("front-test-state", g.get(), m.get());
    ASSERT_FALSE(id.empty());
    // The A after it marks when the server's events have all arrived.
    ASSERT_EQ(system(("timeout 20 xdotool windowfocus --sync " + id + " key alt+Return a").c_str()), 0);
    bool typed = false, marker = false;
    for (double end = testx::now() + 20; testx::now() < end && !marker;)
        for (const auto& e : pump(*g, *m, 100)) {
            if (e.type != HostEvent::KeyDown || keymap::isModifierScan(e.scan)) continue;
            if (e.scan == 0x1E) marker = true;
            else typed = true;
        }
    EXPECT_TRUE(marker);
    EXPECT_FALSE(typed);
    std::string geometry;
    for (double end = testx::now() + 15;
         testx::now() < end && geometry.find("WIDTH=1280\nHEIGHT=1024") == std::string::npos;) {
        pump(*g, *m, 100);
        geometry = capture("timeout 20 xdotool getwindowgeometry --shell " + id);
    }
    EXPECT_NE(geometry.find("X=0\nY=0\nWIDTH=1280\nHEIGHT=1024"), std::string::npos) << geometry;
    // The picture fills it: its far corner is the grey of the last cell.
    frame::Rect d = frame::fit(720, 400, 1280, 1024, false);
    size_t corner = size_t(d.y + d.h - 1) * 1280 + size_t(d.x + d.w - 1);
    auto shown = grabWhen(g.get(), *m, id, 1280, 1024,
                          [&](const std::vector<uint32_t>& px) { return px[corner] == 0xAAAAAAu; });
    ASSERT_EQ(shown.size(), 1280u * 1024u);
    EXPECT_EQ(shown[corner], 0xAAAAAAu);
    g->restore();
    saved = savedState();
    EXPECT_NE(saved.find("fullscreen = 1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("width = 800\n"), std::string::npos) << saved;
}

void waitAWhile() {
    for (int i = 0; i < 5; ++i) pollWait();
}

TEST_F(Window, EveryShortClickReachesTheProgramOnce) {
    setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
    windowState(720, 400);
    auto f = createSdlFront("front-test-clicks");
    ASSERT_TRUE(f);
    bootWithFront(std::move(f));
    uint16_t buttons;
    ASSERT_EQ(mouse::reset(buttons), 0xFFFF);
    presscount::start();
    std::string id = windowId("front-test-clicks", nullptr, nullptr, waitAWhile);
    ASSERT_FALSE(id.empty());
    // Press and release back to back (a tap): both arrive between two
    // ticks of the program.
    constexpr int CLICKS = 12;
    // (No --sync: it waits for a move, and the pointer may be there already.)
    ASSERT_EQ(system(("timeout 20 xdotool mousemove --window " + id + " 100 50").c_str()), 0);
    waitAWhile();
    pid_t clicker = fork();
    if (clicker == 0) {
        execlp("timeout", "timeout", "20", "xdotool", "click", "--repeat", std::to_string(CLICKS).c_str(), "--delay", "150", "1",
               nullptr);
        _exit(127);
    }
    int st = 0;
    for (double end = testx::now() + 60; testx::now() < end && waitpid(clicker, &st, WNOHANG) == 0;) pollWait();
    // The last ones, late under load.
    for (double end = testx::now() + 15; testx::now() < end && presscount::presses < CLICKS;) pollWait();
    for (int i = 0; i < 20; ++i) pollWait();                           // and none more
    setTickHook(nullptr);
    EXPECT_EQ(presscount::presses, CLICKS);
    bootHeadless();
}

TEST_F(Window, OpensAtAWholeMultipleOfTheTextScreen) {
    // Nothing saved: 720 x 540 (a text screen at the monitor's shape) times
    // the largest whole number that fits the 1280 x 1024 screen.
    auto m = textMachine();
    auto f = createSdlFront("front-test-default");
    ASSERT_TRUE(f);
    pump(*f, *m, 200);
    f->restore();
    std::string saved = savedState();
    EXPECT_NE(saved.find("width = 720\nheight = 540\n"), std::string::npos) << saved;
}

TEST_F(Window, NoticeLiesOverThePictureForAWhile) {
    setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
    windowState(720, 400);
    auto m = textMachine();
    auto f = createSdlFront("front-test-notice");
    ASSERT_TRUE(f);
    pump(*f, *m, 200);
    std::string id = windowId("front-test-notice", f.get(), m.get());
    ASSERT_FALSE(id.empty());
    std::vector<uint32_t> want(720 * 400);
    ASSERT_TRUE(textview::renderText(*m, want.data(), true, true));
    ASSERT_EQ(system(("timeout 20 xdotool windowfocus --sync " + id + " key ctrl+F8").c_str()), 0);
    // "Sound off" in a dark bar along the bottom, centred.
    auto bar = [](const std::vector<uint32_t>& px) { return px[(400 - 6) * 720 + 360] == 0x202020u; };
    auto shown = grabWhen(f.get(), *m, id, 720, 400, bar);
    ASSERT_EQ(shown.size(), 720u * 400u);
    EXPECT_TRUE(bar(shown));
    EXPECT_GT(differences(want, shown), 0u);
    // Then the picture as it is, untouched by the notice.
    shown = grabWhen(f.get(), *m, id, 720, 400, [&](const std::vector<uint32_t>& px) { return differences(want, px) == 0; });
    EXPECT_EQ(differences(want, shown), 0u);
    f->restore();
}

std::string self() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

TEST_F(Window, TwoProgramsInOneWindowWithKeysAcrossTheHandOver) {
    setenv("PELLAVON_SQUARE_PIXELS", "1", 1);
    setenv("PELLAVON_VIDEO", "sdl", 1);
    windowState(720, 400);
    std::string err;
    auto host = Host::create("front-test-host", &err);
    ASSERT_TRUE(host) << err;
    EXPECT_STREQ(host->front().name(), "sdl");
    std::string id = windowId("front-test-host");
    ASSERT_FALSE(id.empty());
    // Typed while the first program runs: it takes two, the rest waits.
    pid_t typist = fork();
    if (typist == 0) {
        usleep(300000);
        execlp("timeout", "timeout", "20", "xdotool", "windowfocus", "--sync", id.c_str(), "key", "--delay", "40", "a", "b", "c", "d",
               nullptr);
        _exit(127);
    }
    EXPECT_EQ(host->run({self()}, {"FRONT_TEST_CHILD=take:2", "FRONT_TEST_ROW=0"}), 2);
    waitpid(typist, nullptr, 0);
    EXPECT_EQ(host->run({self()}, {"FRONT_TEST_CHILD=take:2", "FRONT_TEST_ROW=1"}), 2);
    const Machine& m = host->machine();
    auto row = [&](int r) { return std::string{char(m.colorText[r * 160]), char(m.colorText[r * 160 + 2])}; };
    EXPECT_EQ(row(0), "ab");
    EXPECT_EQ(row(1), "cd");
    // Still the same window, showing what the second program left.
    EXPECT_EQ(windowId("front-test-host"), id);
    std::vector<uint32_t> want(720 * 400);
    textview::renderText(m, want.data(), true, true);
    auto corner = [&](const std::vector<uint32_t>& px) {
        size_t differ = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 18; ++x) differ += (want[y * 720 + x] & 0xFFFFFF) != px[y * 720 + x];
        return differ;
    };
    auto shown = grabWhen(nullptr, m, id, 720, 400, [&](const std::vector<uint32_t>& px) { return corner(px) == 0; });
    ASSERT_EQ(shown.size(), 720u * 400u);
    EXPECT_EQ(corner(shown), 0u);
    host.reset();
    unsetenv("PELLAVON_VIDEO");
}

}  // namespace

namespace {

// With no display to reach, SDL would fall back to a driver that shows
// nothing: the window refuses it, so the caller can say so or use the
// terminal; asked for by name, it is taken.
TEST(WindowWithoutDisplay, RefusesADriverThatShowsNothing) {
    if (SANITIZED) GTEST_SKIP() << "SDL's fallback drivers leak when unloaded; run in the plain build";
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    setenv("DISPLAY", ":65000", 1);  // nobody's
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(createSdlFront("front-test-none"));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto f = createSdlFront("front-test-none");
    EXPECT_TRUE(f);
    if (f) f->restore();
    unsetenv("SDL_VIDEODRIVER");
    if (display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
