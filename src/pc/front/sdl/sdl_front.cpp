// The SDL2 window: the machine's picture at the monitor's 4:3 shape, the
// host keyboard as a PC keyboard, the pointer, the speaker and the hotkeys.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "pc/changes.h"
#include "pc/cp437.h"
#include "pc/front.h"
#include "pc/front/card_probe.h"
#include "pc/front/frame.h"
#include "pc/front/frame_pacer.h"
#include "pc/dump.h"
#include "pc/front/keymap.h"
#include "pc/front/notice.h"
#include "pc/front/scaler.h"
#include "pc/front/screenshot.h"
#include "pc/front/sdl/sdl_speaker.h"
#include "pc/front/sdl/sdl_surface.h"
#include "pc/front/sdl/sdl_x11.h"
#include "pc/front/text_view.h"
#include "pc/front/wakeable.h"
#include "pc/settings.h"
#include "pc/user_folders.h"

namespace pc {

namespace {

constexpr Uint32 FRAME_MS = 16;
constexpr Uint32 FRAME_BURST = 4;   // frames drawn at once after a pause (front/frame_pacer.h)
constexpr Uint32 CURSOR_MS = 133;   // the cursor blinks every 8 frames of a 60 Hz monitor
constexpr Uint32 BLINK_MS = 267;    // blinking characters every 16

// Empty without a home: the window's place is then not kept.
std::string configPath() {
    std::string dir = pellavonFolder(UserFolder::Config);
    return dir.empty() ? dir : dir + "/window";
}

// x, y: where the window's frame goes (its top left corner, title bar and
// border included), so a window saved and opened again stays put.
struct WindowState {
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
    int w = 0, h = 0;  // 0: the default size
    bool fullScreen = false;
};

// The default window: the 720 x 540 of a text screen at the monitor's
// shape, times the largest whole number that fits the screen, so the
// cells are enlarged evenly across (1440 x 1080 on a 1080-line screen).
void defaultSize(int& w, int& h) {
    SDL_Rect b{0, 0, 0, 0};
    int k = 1;
    if (SDL_GetDisplayBounds(0, &b) == 0)
        while (720 * (k + 1) <= b.w && 540 * (k + 1) <= b.h) ++k;
    w = 720 * k;
    h = 540 * k;
}

WindowState loadState() {
    WindowState s;
    FILE* f = fopen(configPath().c_str(), "r");
    if (!f) return s;
    char key[32];
    int v;
    while (fscanf(f, " %31[a-z] = %d", key, &v) == 2) {
        if (!strcmp(key, "x")) s.x = v;
        else if (!strcmp(key, "y")) s.y = v;
        else if (!strcmp(key, "width") && v >= 160 && v <= 16384) s.w = v;
        else if (!strcmp(key, "height") && v >= 100 && v <= 16384) s.h = v;
        else if (!strcmp(key, "fullscreen")) s.fullScreen = v != 0;
    }
    fclose(f);
    return s;
}

void saveState(const WindowState& s) {
    std::string path = configPath();
    if (path.empty()) return;
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    std::string tmp = path + ".new";
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f) return;
    fprintf(f, "x = %d\ny = %d\nwidth = %d\nheight = %d\nfullscreen = %d\n", s.x, s.y, s.w, s.h, s.fullScreen ? 1 : 0);
    if (fclose(f) == 0) rename(tmp.c_str(), path.c_str());
}

// The X server went away (killed, the session ended). Xlib gives a
// program no way back from that, and every later call would hang in it:
// the program ends through its exit chain and the window touches nothing
// more on the way.
std::atomic<bool> gDisplayLost{false};

int onDisplayLost(void*) {
    static std::atomic<bool> leaving{false};
    gDisplayLost = true;
    if (leaving.exchange(true))
        for (;;) pause();  // another thread is already on its way out
    exit(1);
}

void watchDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || strcmp(driver, "x11") != 0) return;
    using Handler = int (*)(void*);
    using SetHandler = Handler (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
    if (set) set(onDisplayLost);
}

// With no display to reach SDL falls back to drivers that draw into
// memory or nowhere; a window nobody sees would leave the person waiting
// in front of a terminal that echoes their keys. Such a driver is taken
// only when SDL_VIDEODRIVER asks for it.
bool showsAWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const char* asked = getenv("SDL_VIDEODRIVER");
    if (asked && *asked && SDL_strcasecmp(asked, driver) == 0) return true;
    for (const char* blind : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, blind) == 0) return false;
    return true;
}

// "Pellavon", and the program that runs in it.
std::string windowTitle(const char* program) {
    if (!program || !*program || strcmp(program, "Pellavon") == 0) return "Pellavon";
    return std::string("Pellavon - ") + program;
}

uint8_t shiftBits(SDL_Keymod m) {
    uint8_t b = 0;
    if (m & KMOD_RSHIFT) b |= SHIFT_RIGHT;
    if (m & KMOD_LSHIFT) b |= SHIFT_LEFT;
    if (m & KMOD_CTRL) b |= SHIFT_CTRL;
    if (m & KMOD_ALT) b |= SHIFT_ALT;
    if (m & KMOD_NUM) b |= SHIFT_NUM_LOCK;
    if (m & KMOD_CAPS) b |= SHIFT_CAPS_LOCK;
#if SDL_VERSION_ATLEAST(2, 0, 18)
    if (m & KMOD_SCROLL) b |= SHIFT_SCROLL_LOCK;
#endif
    return b;
}

class SdlFront : public Front, public Wakeable {
public:
    ~SdlFront() override { restore(); }

    bool start(const char* title) {
        // Ctrl+C and kill belong to the run time, which ends the program
        // through its exit chain; SDL would turn them into a close.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Without a Wayland display SDL's Wayland driver only complains
        // ("XDG_RUNTIME_DIR is invalid"): X alone is tried then.
        // SDL_VIDEODRIVER still decides.
        const char* wayland = getenv("WAYLAND_DISPLAY");
        if (!wayland || !*wayland) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_DEFAULT);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        if (!showsAWindow()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        watchDisplay();
        wakeType_ = SDL_RegisterEvents(1);
        state_ = loadState();
        if (state_.w == 0 || state_.h == 0) defaultSize(state_.w, state_.h);
        keepStateOnScreen();
        square_ = settings::squarePixels();
        title_ = windowTitle(title);
        if (!openWindow(title_.c_str())) return false;
        bool cpu = chooseRenderer() == cardprobe::Path::Cpu;
        // Our own frames go to the window's native surface, not through a
        // hidden renderer (which would also make the window anew). SDL
        // reads this when the surface is first asked for, below.
        if (cpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        ownFullScreen_ = sdl::noWindowManager(window_);
        if (state_.fullScreen) setFullScreen(true);
        if (!cpu) {
            SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        }
        SDL_ShowWindow(window_);
        if (!renderer_) sender_.start(window_, square_);
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        needFull_ = true;
        return true;
    }

    const char* name() const override { return "sdl"; }

    void present(const Machine& m) override {
        if (gDisplayLost) return;
        if (last_ != &m) {
            noticeSerial_ = m.noticeSerial;  // an old notice is not news
            follower_.reset();
            serialsMove_ = false;
        }
        // The run time says what changed when it presents (its serial
        // moves); a machine presented without it (a test, a benchmark) is
        // compared with what was shown last.
        ChangedRows rows;
        bool changed = follower_.next(m, rows);
        if (changed && last_ == &m) serialsMove_ = true;
        if (!serialsMove_ && !changed && tracker_.changed(m)) {
            changed = true;
            rows.whole = true;
        }
        bool same = last_ == &m && !changed && m.noticeSerial == noticeSerial_;
        last_ = &m;
        if (same) return;
        if (!changed) rows.whole = true;
        changedRows_.add(rows);
        dirty_ = true;
        if (pacer_.mayDraw(SDL_GetTicks())) draw();
    }

    bool pollEvent(HostEvent& e) override {
        if (!window_ || gDisplayLost) return false;
        tick();
        if (queuePos_ < queue_.size()) {
            e = queue_[queuePos_++];
            return true;
        }
        queue_.clear();
        queuePos_ = 0;
        SDL_Event ev;
        while (queue_.empty() && SDL_PollEvent(&ev)) handle(ev);
        if (queue_.empty()) flushPending();
        if (queue_.empty()) return false;
        e = queue_[queuePos_++];
        return true;
    }

    void waitEvent(int timeoutMs) override {
        if (!window_ || gDisplayLost || queuePos_ < queue_.size() || pending_) return;
        tick();
        Uint32 now = SDL_GetTicks();
        long t = timeoutMs < 0 ? 1000 : timeoutMs;
        if (dirty_) t = std::min<long>(t, long(pacer_.wait(now)));
        if (Uint32 next = nextPhaseChange(now)) t = std::min<long>(t, long(next) - long(now));
        if (!notice_.empty()) t = std::min<long>(t, long(noticeUntil_) - long(now));
        if (t < 0) t = 0;
        SDL_WaitEventTimeout(nullptr, int(t));
    }

    void wakeUp() override {
        if (gDisplayLost) return;
        SDL_Event ev{};
        ev.type = wakeType_;
        SDL_PushEvent(&ev);
    }

    void flush(bool wait) override {
        if (dirty_ && !gDisplayLost) draw();
        if (wait) sender_.wait();
    }
    bool closed() const override { return closed_ || gDisplayLost; }

    void tone(unsigned hz) override {
        if (!gDisplayLost) speaker_.setTone(hz);
    }

    void setTitle(const char* title) override {
        if (!window_ || !title || gDisplayLost) return;
        title_ = windowTitle(title);
        SDL_SetWindowTitle(window_, title_.c_str());
    }

    void restore() override {
        if (!window_ || gDisplayLost) return;
        state_.fullScreen = fullScreen_;
        if (!state_.fullScreen) rememberGeometry();
        saveState(state_);
        speaker_.close();
        sender_.stop();
        if (texture_) SDL_DestroyTexture(texture_);
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        texture_ = nullptr;
        enlarged_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

private:
    // The screens may have changed since the state was saved.
    void keepStateOnScreen() {
        if (state_.x == SDL_WINDOWPOS_UNDEFINED || state_.y == SDL_WINDOWPOS_UNDEFINED) return;
        std::vector<frame::Rect> screens;
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect b;
            if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0) screens.push_back({b.x, b.y, b.w, b.h});
        }
        frame::Rect r = frame::keepOnScreen({state_.x, state_.y, state_.w, state_.h}, screens);
        state_.x = r.x;
        state_.y = r.y;
        state_.w = r.w;
        state_.h = r.h;
    }

    bool openWindow(const char* title) {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        window_ = SDL_CreateWindow(title, state_.x, state_.y, state_.w, state_.h, flags);
        if (!window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return window_ != nullptr;
    }

    // A graphics card drawn by the CPU (llvmpipe and the like) costs more
    // than drawing the picture ourselves and sending only what changed.
    // Whether there may be a card at all is told without loading a GL
    // driver (the display's extensions, the machine's devices); where
    // there may be one, a process of its own asks the driver.
    cardprobe::Path chooseRenderer() {
        const char* driver = SDL_GetCurrentVideoDriver();
        return cardprobe::choose(settings::sdlRender(), sdl::offersDirectRendering(window_), cardprobe::renderDevice(),
                                 [driver] { return cardprobe::askCard(driver); });
    }

    // SDL gives the place of the window's inside; a window manager puts
    // the frame where it is asked to. The frame's place is kept, or each
    // start would open a title bar lower.
    void rememberGeometry() {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowSize(window_, &state_.w, &state_.h);
        if (sdl::frameOrigin(window_, state_.x, state_.y)) return;
        SDL_GetWindowPosition(window_, &state_.x, &state_.y);
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
            state_.x -= left;
            state_.y -= top;
        }
    }

    // Full screen on the screen the window is on. With no window manager
    // to ask, the window drops its frame and covers the screen itself.
    void setFullScreen(bool on) {
        if (on == fullScreen_) return;
        if (on && !state_.fullScreen) rememberGeometry();
        state_.fullScreen = false;
        fullScreen_ = on;
        if (!ownFullScreen_) {
            SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        } else if (on) {
            SDL_Rect b;
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &b) != 0) return;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, b.x, b.y);
            SDL_SetWindowSize(window_, b.w, b.h);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, state_.w, state_.h);
            SDL_SetWindowPosition(window_, state_.x, state_.y);
        }
        dirty_ = true;
        needFull_ = true;
    }

    static frame::Phases phasesAt(Uint32 now) {
        return frame::Phases{(now / BLINK_MS) % 2 == 0, (now / CURSOR_MS) % 2 == 0};
    }

    // A shown cursor and blinking characters change the picture by
    // themselves, each at its own pace.
    Uint32 nextPhaseChange(Uint32 now) const {
        if (!last_ || !selfChanging_.any()) return 0;
        Uint32 cursor = (now / CURSOR_MS + 1) * CURSOR_MS, blink = (now / BLINK_MS + 1) * BLINK_MS;
        if (!selfChanging_.cursor) return blink;
        return selfChanging_.blink ? std::min(cursor, blink) : cursor;
    }

    void tick() {
        Uint32 now = SDL_GetTicks();
        if (!notice_.empty() && int32_t(noticeUntil_ - now) <= 0) dirty_ = true;
        if (last_ && selfChanging_.any()) {
            frame::Phases p = phasesAt(now);
            if ((selfChanging_.cursor && p.cursor != drawnPhases_.cursor) ||
                (selfChanging_.blink && p.blink != drawnPhases_.blink))
                dirty_ = true;
        }
        if (dirty_ && pacer_.mayDraw(now)) draw();
        speaker_.idle();
    }

    void draw() {
        if (!window_ || !last_) return;
        const Machine& m = *last_;
        Uint32 now = SDL_GetTicks();
        frame::Phases phases = phasesAt(now);
        int oldW = picture_.width, oldH = picture_.height;
        std::string text;
        if (notice::take(m, noticeSerial_, text)) {
            notice_ = text;
            noticeUntil_ = now + notice::SHOWN_MS;
        }
        bool noticeShown = !notice_.empty() && int32_t(noticeUntil_ - now) > 0;
        // A notice lies over the picture: the frame under it is drawn anew.
        // Otherwise only what changed is drawn (and scaled and sent) again:
        // the rows the run time found changed, and the cells a turned
        // blink or cursor phase shows otherwise.
        ChangedRows changed = changedRows_;
        if (needFull_ || noticeShown || noticeWasShown_) changed.whole = true;
        frame::RowSpans rows;
        frame::redraw(m, picture_, changed, phases, drawnPhases_, rows);
        changedRows_ = ChangedRows{};
        drawnPhases_ = phases;
        if (noticeShown) notice::draw(picture_.pixels.data(), picture_.width, picture_.height, notice_);
        else notice_.clear();
        noticeWasShown_ = noticeShown;
        if (picture_.width != oldW || picture_.height != oldH) needFull_ = true;
        dirty_ = false;
        pacer_.drew(now);
        // Only a text screen with a cursor or blinking characters needs
        // drawing again while nothing happens.
        selfChanging_ = textview::selfChanging(m);
        if (renderer_) {
            drawWithRenderer();
        } else {
            int ow = 0, oh = 0;
            SDL_GetWindowSizeInPixels(window_, &ow, &oh);
            dest_ = picture_.width > 0 ? frame::fit(picture_.width, picture_.height, ow, oh, square_) : frame::Rect{};
            if (needFull_ || !rows.empty()) sender_.send(picture_, needFull_, rows);
            needFull_ = false;
        }
    }

    // The card does the scaling: the picture goes up at the PC's size, is
    // enlarged by whole factors (nearest) into a texture of the card's,
    // and that is smoothed to the window's size. The program's thread only
    // sends the picture.
    void drawWithRenderer() {
        int ow, oh;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        uint32_t border = picture_.border;
        SDL_SetRenderDrawColor(renderer_, Uint8(border >> 16), Uint8(border >> 8), Uint8(border), 255);
        SDL_RenderClear(renderer_);
        if (picture_.width > 0) {
            dest_ = frame::fit(picture_.width, picture_.height, ow, oh, square_);
            int fx, fy;
            frame::sharpFactors(picture_.width, picture_.height, dest_, fx, fy);
            int tw = picture_.width * fx, th = picture_.height * fy;
            if (!texture_ || picture_.width != texW_ || picture_.height != texH_) {
                if (texture_) SDL_DestroyTexture(texture_);
                texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             picture_.width, picture_.height);
                if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
                texW_ = picture_.width;
                texH_ = picture_.height;
            }
            bool sharp = (fx > 1 || fy > 1) && SDL_RenderTargetSupported(renderer_);
            if (sharp && (!enlarged_ || tw != bigW_ || th != bigH_)) {
                if (enlarged_) SDL_DestroyTexture(enlarged_);
                enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
                if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
                bigW_ = tw;
                bigH_ = th;
            }
            if (texture_) {
                SDL_UpdateTexture(texture_, nullptr, picture_.pixels.data(), picture_.width * 4);
                SDL_Rect d{dest_.x, dest_.y, dest_.w, dest_.h};
                if (sharp && enlarged_ && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
                    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
                    SDL_SetRenderTarget(renderer_, nullptr);
                    SDL_RenderCopy(renderer_, enlarged_, nullptr, &d);
                } else {
                    if (fx > 1 || fy > 1) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
                    SDL_RenderCopy(renderer_, texture_, nullptr, &d);
                    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
                }
            }
        }
        SDL_RenderPresent(renderer_);
        needFull_ = false;
    }

    void push(const HostEvent& e) { queue_.push_back(e); }

    void key(uint8_t type, uint8_t scan, uint8_t ch, uint8_t mods) {
        HostEvent e;
        e.type = type;
        e.scan = scan;
        e.ch = ch;
        e.mods = mods;
        push(e);
    }

    // A key that may type a character waits for the text the layout gives.
    void flushPending() {
        if (!pending_) return;
        key(HostEvent::KeyDown, pendingScan_, 0, pendingMods_);
        pending_ = false;
    }

    // The picture at the PC's own size (640 x 350, 720 x 400, ...), pixel
    // for pixel, whatever the window's size.
    void screenshot() {
        if (!last_) return;
        frame::Picture p;
        frame::render(*last_, p, true, true);
        if (p.width == 0) return;
        std::string path = frame::screenshotPath();
        showNotice(dump::writePng(path, p.pixels.data(), p.width, p.height) ? "Screenshot: " + path
                                                                     : "No screenshot: cannot write " + path);
    }

    void showNotice(const std::string& text) {
        notice_ = text;
        noticeUntil_ = SDL_GetTicks() + notice::SHOWN_MS;
        dirty_ = true;
    }

    bool hotkey(const SDL_KeyboardEvent& k) {
        SDL_Keymod m = SDL_Keymod(k.keysym.mod);
        int u = k.keysym.scancode;
        if ((m & KMOD_ALT) && (u == keymap::HID_RETURN || u == keymap::HID_KP_ENTER)) {
            if (k.state == SDL_PRESSED && !k.repeat) setFullScreen(!fullScreen_);
            return true;
        }
        if ((m & KMOD_CTRL) && !(m & KMOD_ALT) &&
            (u == keymap::HID_F4 || u == keymap::HID_F5 || u == keymap::HID_F8 || u == keymap::HID_F9)) {
            if (k.state == SDL_PRESSED && !k.repeat) {
                HostEvent e;
                if (u == keymap::HID_F4) { e.type = HostEvent::SwapDisk; push(e); }
                if (u == keymap::HID_F9) { e.type = HostEvent::Quit; push(e); }
                if (u == keymap::HID_F8) {
                    speaker_.setMuted(!speaker_.muted());
                    showNotice(speaker_.muted() ? "Sound off" : "Sound on");
                }
                if (u == keymap::HID_F5) screenshot();
            }
            return true;
        }
        return false;
    }

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
        case SDL_QUIT: quit(); break;
        case SDL_WINDOWEVENT: onWindow(ev.window); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: onKey(ev.key); break;
        case SDL_TEXTINPUT: onText(ev.text); break;
        case SDL_MOUSEMOTION: onPointer(ev.motion.x, ev.motion.y, nullptr); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: onPointer(ev.button.x, ev.button.y, &ev.button); break;
        default: break;  // our own wake-ups among them
        }
    }

    // The window closed: the program ends through its exit chain.
    void quit() {
        closed_ = true;
        HostEvent e;
        e.type = HostEvent::Quit;
        push(e);
    }

    void onWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: {
            flushPending();
            HostEvent e;
            e.type = HostEvent::ReleaseAll;
            push(e);
            buttons_ = 0;  // the machine lets go of the buttons too
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
            dirty_ = true;
            needFull_ = true;
            break;
        case SDL_WINDOWEVENT_CLOSE: quit(); break;
        default: break;
        }
    }

    // A key that types a character waits for its text (pending_), so the
    // key event carries the character the layout gives.
    void onKey(const SDL_KeyboardEvent& k) {
        flushPending();
        if (k.type == SDL_KEYDOWN) swallowText_ = false;
        if (hotkey(k)) return;
        uint8_t scan = keymap::pcScan(k.keysym.scancode);
        if (!scan) return;
        SDL_Keymod m = SDL_Keymod(k.keysym.mod);
        uint8_t mods = shiftBits(m);
        if (k.type == SDL_KEYUP) {
            key(HostEvent::KeyUp, scan, 0, mods);
            return;
        }
        // Left Alt and Ctrl make the key a command; AltGr (right Alt,
        // alone or as Ctrl+Alt) still types what the layout puts there.
        bool command = (m & KMOD_LALT) || ((m & KMOD_CTRL) && !(m & KMOD_RALT));
        SDL_Keycode sym = k.keysym.sym;
        bool printable = (sym >= 0x20 && sym < 0x7F) || (sym >= 0xA0 && sym < 0x40000000) ||
                         (sym >= SDLK_KP_DIVIDE && sym <= SDLK_KP_PERIOD && sym != SDLK_KP_ENTER);
        if (!command && printable && !keymap::isModifierScan(scan)) {
            pending_ = true;
            pendingScan_ = scan;
            pendingMods_ = mods;
        } else {
            if (command) scan = keymap::commandScan(scan, sym);
            key(HostEvent::KeyDown, scan, 0, mods);
            // The text some systems still send for Alt+key is not typed.
            swallowText_ = command;
        }
    }

    void onText(const SDL_TextInputEvent& t) {
        if (swallowText_ && !pending_) {
            swallowText_ = false;
            return;
        }
        std::string cp;
        if (!utf8ToCp437(t.text, cp) || cp.empty()) {
            // Not in code page 437: the key still counts as a key.
            flushPending();
            return;
        }
        uint8_t ch = uint8_t(cp[0]);
        if (pending_) {
            key(HostEvent::KeyDown, pendingScan_, ch, uint8_t(pendingMods_ & ~(SHIFT_CTRL | SHIFT_ALT)));
            pending_ = false;
        } else {
            // Text without a key of its own (a dead key, compose).
            key(HostEvent::KeyDown, 0, ch, 0);
            key(HostEvent::KeyUp, 0, 0, 0);
        }
    }

    // The pointer moved (button null) or a button changed, at window
    // coordinates (wx, wy).
    void onPointer(int wx, int wy, const SDL_MouseButtonEvent* button) {
        if (!last_) return;
        int ww, wh, ow, oh;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        else SDL_GetWindowSizeInPixels(window_, &ow, &oh);
        if (ww > 0 && wh > 0) {
            wx = wx * ow / ww;
            wy = wy * oh / wh;
        }
        HostEvent e;
        frame::driverPosition(*last_, dest_, wx, wy, e.x, e.y);
        if (!button) {
            e.type = HostEvent::MouseMove;
        } else {
            uint8_t bit = button->button == SDL_BUTTON_LEFT ? 1 : button->button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (!bit) return;
            buttons_ = button->type == SDL_MOUSEBUTTONDOWN ? uint8_t(buttons_ | bit) : uint8_t(buttons_ & ~bit);
            e.type = HostEvent::MouseButton;
        }
        e.buttons = buttons_;
        push(e);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;   // the picture at the PC's size
    SDL_Texture* enlarged_ = nullptr;  // enlarged by whole factors
    int texW_ = 0, texH_ = 0, bigW_ = 0, bigH_ = 0;
    Uint32 wakeType_ = 0;
    WindowState state_;
    bool square_ = false;
    sdl::Speaker speaker_;
    const Machine* last_ = nullptr;
    frame::Picture picture_;
    sdl::SurfaceSender sender_;
    frame::ChangeTracker tracker_;
    ChangeFollower follower_;
    bool serialsMove_ = false;  // the machine's presents come with its serial
    ChangedRows changedRows_;  // changed since the last draw
    frame::Phases drawnPhases_;
    textview::SelfChanging selfChanging_;  // of the screen last drawn
    bool needFull_ = true;
    std::string title_;
    frame::Rect dest_;
    bool dirty_ = false, closed_ = false;
    bool fullScreen_ = false, ownFullScreen_ = false;
    std::string notice_;
    Uint32 noticeUntil_ = 0;
    uint32_t noticeSerial_ = 0;
    bool noticeWasShown_ = false;
    pacing::FramePacer pacer_{FRAME_MS, FRAME_BURST};
    std::vector<HostEvent> queue_;
    size_t queuePos_ = 0;
    bool pending_ = false, swallowText_ = false;
    uint8_t pendingScan_ = 0, pendingMods_ = 0;
    uint8_t buttons_ = 0;
};

}  // namespace

}  // namespace pc

// The module's one entry (see sdl_loader.cpp); nullptr when no window can
// be opened here.
extern "C" __attribute__((visibility("default"))) pc::Front* pellavonOpenWindow(const char* title) {
    auto f = std::make_unique<pc::SdlFront>();
    if (!f->start(title)) return nullptr;
    return f.release();
}
