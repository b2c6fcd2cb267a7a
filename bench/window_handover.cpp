// The hand-over as a reader sees it in the window: from a key to the
// first picture of what it starts being on the X server. Drives a running
// launcher's window (bench/window_handover.sh starts it on an Xvfb of its
// own, at the menu on the Closing Screen entry) with keys sent through
// XTest, and watches the window's pixels: a few rows across it, read
// again and again after the key until they stop changing; the time is
// when they first showed what they settled to. Rounds of
//   Enter (the article's title screen), Space (its page),
//   R (its program: request -> program),
//   Enter (the program ends: program -> menu);
// one first round is not counted. Prints "request-us menu-us" a round.
// No Google Benchmark loop: each time is one event on a live window.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using FakeKey = int (*)(Display*, unsigned, Bool, unsigned long);

Display* display = nullptr;
FakeKey fakeKey = nullptr;
Window window = 0;
int width = 0, height = 0;

bool named(Window w) {
    char* name = nullptr;
    bool yes = XFetchName(display, w, &name) && name && std::strncmp(name, "Pellavon", 8) == 0;
    if (name) XFree(name);
    return yes;
}

Window findWindow(Window under) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, under, &root, &parent, &kids, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (named(kids[i]) && XGetWindowAttributes(display, kids[i], &a) && a.map_state == IsViewable) found = kids[i];
        else found = findWindow(kids[i]);
    }
    if (kids) XFree(kids);
    return found;
}

// Five whole rows of the window, spread over its height.
std::vector<uint32_t> sample() {
    std::vector<uint32_t> px;
    px.reserve(size_t(width) * 5);
    for (int k = 1; k <= 5; ++k) {
        XImage* img = XGetImage(display, window, 0, height * k / 6, unsigned(width), 1, AllPlanes, ZPixmap);
        if (!img) return {};
        for (int x = 0; x < width; ++x) px.push_back(uint32_t(XGetPixel(img, x, 0)));
        XDestroyImage(img);
    }
    return px;
}

// Whether two samples show the same picture: a cursor cell may blink.
bool same(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return false;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += a[i] != b[i];
    return differ * 200 <= a.size();   // 0.5%
}

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Samples until nothing has changed for `quiet` ms (at most 15 s); returns
// the microseconds from `from` to the first sample that showed the final
// picture (-1 when none settled), and that picture in `last`.
long settle(Clock::time_point from, double quiet, std::vector<uint32_t>& last) {
    std::vector<std::pair<Clock::time_point, std::vector<uint32_t>>> seen;
    Clock::time_point changed = Clock::now();
    for (;;) {
        std::vector<uint32_t> s = sample();
        Clock::time_point now = Clock::now();
        if (seen.empty() || !same(seen.back().second, s)) {
            seen.emplace_back(now, std::move(s));
            changed = now;
        } else if (msSince(changed) >= quiet) {
            break;
        }
        if (msSince(from) > 15000) return -1;
    }
    last = seen.back().second;
    for (auto& [t, s] : seen)
        if (same(s, last)) return long(std::chrono::duration_cast<std::chrono::microseconds>(t - from).count());
    return -1;
}

// A key pressed and let go; the moment it was sent.
Clock::time_point press(KeySym sym) {
    unsigned code = XKeysymToKeycode(display, sym);
    Clock::time_point t = Clock::now();
    fakeKey(display, code, True, 0);
    fakeKey(display, code, False, 0);
    XFlush(display);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 10;
    display = XOpenDisplay(nullptr);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    fakeKey = xtst ? reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
    if (!display || !fakeKey) {
        std::fprintf(stderr, "needs an X display (DISPLAY) and libXtst.so.6 (xdotool's)\n");
        return 1;
    }
    Clock::time_point start = Clock::now();
    while (!(window = findWindow(DefaultRootWindow(display)))) {
        if (msSince(start) > 20000) {
            std::fprintf(stderr, "no Pellavon window\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    width = a.width;
    height = a.height;
    std::vector<uint32_t> picture;
    settle(Clock::now(), 500, picture);   // the menu
    for (int round = 0; round <= rounds; ++round) {
        // The article's title screen moves (its picture's animation), so
        // it is given a moment rather than watched; any key goes on.
        press(XK_Return);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        settle(press(XK_space), 300, picture);   // the article's page
        long request = settle(press(XK_r), 300, picture);
        long menu = settle(press(XK_Return), 300, picture);
        if (request < 0 || menu < 0) {
            std::fprintf(stderr, "round %d: the window did not settle\n", round);
            return 1;
        }
        if (round > 0) std::printf("%ld %ld\n", request, menu);
        std::fflush(stdout);
    }
    return 0;
}
