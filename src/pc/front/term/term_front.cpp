// The terminal front-end: text modes drawn as UTF-8 cells, graphics modes
// as sixel or kitty pictures where the terminal shows them (else as
// half-block cells, else a note), keys and the mouse read from escape
// sequences. A program that only writes lines keeps
// the terminal as it is; the screen is taken over (alternate screen, mouse
// reports) when the program sets a video mode, and handed back on every way
// out.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/cp437.h"
#include "pc/front.h"
#include "pc/keys.h"
#include "pc/front/frame.h"
#include "pc/front/notice.h"
#include "pc/front/term/term_front.h"
#include "pc/front/term/term_graphics.h"
#include "pc/front/text_view.h"
#include "pc/front/wakeable.h"

namespace pc {

namespace term {

bool terminalHasColour() {
    if (getenv("NO_COLOR")) return false;
    const char* ct = getenv("COLORTERM");
    if (ct && *ct) return true;
    const char* t = getenv("TERM");
    if (!t || !*t || strcmp(t, "dumb") == 0) return false;
    if (strncmp(t, "vt1", 3) == 0 || strncmp(t, "vt2", 3) == 0) return false;
    return true;
}

bool terminalTrueColour() {
    const char* ct = getenv("COLORTERM");
    return terminalHasColour() && ct && (strcmp(ct, "truecolor") == 0 || strcmp(ct, "24bit") == 0);
}

}  // namespace term

namespace {

constexpr char ENTER_SCREEN[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[H\x1b[0m\x1b[2J";
// The same with mouse reports in pixels, where the terminal knows them.
constexpr char ENTER_SCREEN_PIXELS[] =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?1016h\x1b[H\x1b[0m\x1b[2J";
constexpr char LEAVE_SCREEN[] = "\x1b[?1016l\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";
constexpr int FRAME_MS = 16;  // at most about 60 updates a second
// How long the terminal may take to say what it shows: one that answers
// nothing costs this once, at start.
constexpr int QUERY_MS = 100;

void writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += k;
        n -= size_t(k);
    }
}

class TermFront;

// What the signal handlers need, kept where they can reach it.
struct SignalState {
    TermFront* front = nullptr;
    termios saved{}, raw{};
    volatile sig_atomic_t tookOver = 0;
    volatile sig_atomic_t restored = 0;
    volatile sig_atomic_t redraw = 0;
    int wakeWrite = -1;
    const char* enter = ENTER_SCREEN;
    size_t enterLen = sizeof ENTER_SCREEN - 1;
    struct sigaction oldTstp{}, oldCont{}, oldWinch{};
};
SignalState gSig;

void wakeSignalSafe() {
    if (gSig.wakeWrite >= 0) {
        char b = 1;
        ssize_t ignored = write(gSig.wakeWrite, &b, 1);
        (void)ignored;
    }
}

void onWinch(int) {
    gSig.redraw = 1;
    wakeSignalSafe();
}

// Takes the terminal again after a stop: raw mode, our screen, a redraw.
void resumeScreen() {
    if (gSig.restored) return;
    tcsetattr(0, TCSANOW, &gSig.raw);
    if (gSig.tookOver) writeAll(1, gSig.enter, gSig.enterLen);
    gSig.redraw = 1;
    wakeSignalSafe();
}

void onCont(int) {
    int saved = errno;
    resumeScreen();
    errno = saved;
}

void onTstp(int) {
    int saved = errno;
    if (!gSig.restored) {
        if (gSig.tookOver) writeAll(1, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
        tcsetattr(0, TCSANOW, &gSig.saved);
    }
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Back from the stop, or not stopped at all (a process group with no
    // shell to continue it is never stopped): the screen is ours again.
    struct sigaction again{};
    again.sa_handler = onTstp;
    sigemptyset(&again.sa_mask);
    again.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &again, nullptr);
    resumeScreen();
    errno = saved;
}

class TermFront : public Front, public Wakeable {
public:
    TermFront() {
        colours_ = term::terminalTrueColour() ? term::Painter::Colours::TrueColour
                   : term::terminalHasColour() ? term::Painter::Colours::Ansi16
                                               : term::Painter::Colours::Mono;
        painter_ = term::Painter(colours_);
    }

    bool start() {
        if (!isatty(0) || !isatty(1)) return false;
        if (tcgetattr(0, &gSig.saved) != 0) return false;
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        gSig.raw = gSig.saved;
        gSig.raw.c_lflag &= tcflag_t(~(ICANON | ECHO | IEXTEN));
        gSig.raw.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
        gSig.raw.c_cc[VMIN] = 1;
        gSig.raw.c_cc[VTIME] = 0;
        if (tcsetattr(0, TCSANOW, &gSig.raw) != 0) return false;
        gSig.front = this;
        gSig.restored = 0;
        gSig.tookOver = 0;
        gSig.wakeWrite = wake_[1];
        struct sigaction sa{};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sa.sa_handler = onWinch;
        sigaction(SIGWINCH, &sa, &gSig.oldWinch);
        sa.sa_handler = onCont;
        sigaction(SIGCONT, &sa, &gSig.oldCont);
        sa.sa_handler = onTstp;
        sigaction(SIGTSTP, &sa, &gSig.oldTstp);
        static bool atexitSet = false;
        if (!atexitSet) {
            atexitSet = true;
            std::atexit([] { if (gSig.front) gSig.front->restore(); });
        }
        querySize();
        detectGraphics();
        return true;
    }

    ~TermFront() override {
        restore();
        if (gSig.front == this) gSig.front = nullptr;
        gSig.wakeWrite = -1;
        close(wake_[0]);
        close(wake_[1]);
    }

    const char* name() const override { return "terminal"; }
    // A terminal that shows pictures is a VGA, as the window; one that
    // shows text only a CGA, or an MDA without colours.
    MachineKind defaultMachine() const override {
        if (caps_.graphics != term::Graphics::None) return MachineKind::Vga;
        return term::terminalHasColour() ? MachineKind::Cga : MachineKind::Mda;
    }

    void present(const Machine& m) override {
        if (last_ != &m) noticeSerial_ = m.noticeSerial;  // an old notice is not news
        last_ = &m;
        if (gSig.restored) return;
        std::string text;
        if (notice::take(m, noticeSerial_, text)) tell(text);
        if (!gSig.tookOver) {
            if (!m.modeSetByProgram) return;
            writeAll(1, gSig.enter, gSig.enterLen);
            gSig.tookOver = 1;
            painter_.invalidate();
            noteShown_.clear();
        }
        int64_t now = term::nowMs();
        if (now - lastPaint_ < FRAME_MS) {
            dirty_ = true;
            return;
        }
        paint(now);
    }

    bool pollEvent(HostEvent& e) override {
        service();
        // Keys typed while the screen cannot be shown wait until it is.
        if (tooSmall_ && !hungUp_) return false;
        if (decoder_.next(e)) {
            // The window's hotkeys, so a reader in a terminal can change
            // disks and end a program too.
            if (e.type == HostEvent::KeyDown && (e.mods & SHIFT_CTRL) && !(e.mods & SHIFT_ALT)) {
                if (e.scan == keys::SC_F1 + 3) e = HostEvent{HostEvent::SwapDisk};
                else if (e.scan == keys::SC_F1 + 8) e = HostEvent{HostEvent::Quit};
            }
            return true;
        }
        if (hungUp_ && !quitSent_) {
            quitSent_ = true;
            e = HostEvent{};
            e.type = HostEvent::Quit;
            return true;
        }
        return false;
    }

    void waitEvent(int timeoutMs) override {
        int64_t now = term::nowMs();
        int t = timeoutMs;
        if (dirty_) {
            int left = int(lastPaint_ + FRAME_MS - now);
            t = left < 0 ? 0 : (t < 0 || left < t ? left : t);
        }
        int esc = decoder_.msUntilExpiry(now);
        if (esc >= 0 && (t < 0 || esc < t)) t = esc;
        pollfd p[2] = {{hungUp_ ? -1 : 0, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        poll(p, 2, t);
        char buf[64];
        while (read(wake_[0], buf, sizeof buf) > 0) {}
    }

    void wakeUp() override { wakeSignalSafe(); }
    void flush(bool) override {
        if (dirty_) paint(term::nowMs());
    }
    bool closed() const override { return hungUp_; }
    bool textOnly() const override { return caps_.graphics == term::Graphics::None; }
    void setTitle(const char* title) override { program_ = title ? title : ""; }

    void tone(unsigned hz) override {
        // A terminal has no speaker of ours; the bell stands in for a beep.
        if (hz && !toneOn_ && gSig.tookOver && !gSig.restored) writeAll(1, "\a", 1);
        toneOn_ = hz != 0;
    }

    bool writeConsole(const uint8_t* bytes, size_t n) override {
        if (gSig.tookOver || gSig.restored || (last_ && last_->modeSetByProgram)) return false;
        std::string s;
        s.reserve(n + n / 2);
        char g[4];
        for (size_t i = 0; i < n; ++i) {
            uint8_t b = bytes[i];
            if (b == '\r' || b == '\n' || b == '\a' || b == '\b' || b == '\t') s += char(b);
            else s.append(g, cp437ToUtf8(b, g));
        }
        writeAll(1, s.data(), s.size());
        return true;
    }

    void consoleSize(int& columns, int& rows) override {
        querySize();
        columns = cols_;
        rows = rows_;
    }

    // Async-signal-safe: writes and tcsetattr only.
    void restore() override {
        if (gSig.restored) return;
        gSig.restored = 1;
        if (gSig.tookOver) writeAll(1, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
        tcsetattr(0, TCSANOW, &gSig.saved);
        sigaction(SIGWINCH, &gSig.oldWinch, nullptr);
        sigaction(SIGCONT, &gSig.oldCont, nullptr);
        sigaction(SIGTSTP, &gSig.oldTstp, nullptr);
    }

private:
    void querySize() {
        winsize ws{};
        if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) {
            cols_ = ws.ws_col;
            rows_ = ws.ws_row;
            pixelW_ = ws.ws_xpixel;
            pixelH_ = ws.ws_ypixel;
            // A new font or zoom changes the cell; the kernel knows it
            // where the terminal tells it.
            if (pixelW_ > 0 && pixelH_ > 0 && caps_.graphics != term::Graphics::None) {
                caps_.cellW = pixelW_ / cols_;
                caps_.cellH = pixelH_ / rows_;
            }
        }
    }

    // Asks the terminal what it shows; keys typed meanwhile are kept.
    void detectGraphics() {
        const char* setting = getenv("PELLAVON_TERMINAL_GRAPHICS");
        const char* t = getenv("TERM");
        term::Graphics forced;
        bool isForced = term::parseGraphicsSetting(setting, forced);
        // A dumb terminal would print the queries, and so would the Linux
        // console (it knows no APC string and ends a CSI at "$"); neither
        // shows pictures.
        if (!isForced && (!t || !*t || strcmp(t, "dumb") == 0 || strncmp(t, "linux", 5) == 0)) return;
        std::string typed;
        caps_ = term::detect(0, 1, cols_, rows_, pixelW_, pixelH_, QUERY_MS, setting, typed);
        if (!typed.empty()) decoder_.feed(typed.data(), typed.size(), term::nowMs());
        pictures_ = term::PicturePainter(caps_.graphics, caps_.colourRegisters);
        // Mouse reports in pixels only where there are pictures to point at
        // (and the cell size to count them in).
        if (caps_.graphics == term::Graphics::None) caps_.pixelMouse = false;
        if (caps_.pixelMouse && caps_.graphics != term::Graphics::None) {
            gSig.enter = ENTER_SCREEN_PIXELS;
            gSig.enterLen = sizeof ENTER_SCREEN_PIXELS - 1;
        } else {
            gSig.enter = ENTER_SCREEN;
            gSig.enterLen = sizeof ENTER_SCREEN - 1;
        }
    }

    void service() {
        if (gSig.restored) return;
        if (gSig.redraw) {
            gSig.redraw = 0;
            querySize();
            // The largest sixel picture may have grown with the window.
            if (caps_.graphics == term::Graphics::Sixel && caps_.maxW > 0) writeAll(1, "\x1b[?2;1;0S", 10);
            painter_.invalidate();
            pictures_.invalidate();
            cells_.invalidate();
            noteShown_.clear();
            clearFirst_ = true;
            if (gSig.tookOver) dirty_ = true;
        }
        pollfd p{0, POLLIN, 0};
        while (!hungUp_ && poll(&p, 1, 0) > 0) {
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) { hungUp_ = true; break; }
            char buf[512];
            ssize_t n = read(0, buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                hungUp_ = true;
                break;
            }
            decoder_.feed(buf, size_t(n), term::nowMs());
        }
        decoder_.expire(term::nowMs());
        int limitW, limitH;
        if (decoder_.takeSixelLimit(limitW, limitH) && (limitW != caps_.maxW || limitH != caps_.maxH)) {
            caps_.maxW = limitW;
            caps_.maxH = limitH;
            pictures_.invalidate();
            if (gSig.tookOver) dirty_ = true;
        }
        int64_t now = term::nowMs();
        if (noticeUntil_ && now >= noticeUntil_) {
            noticeUntil_ = 0;
            painter_.invalidate();  // the notice's row is drawn again
            if (showingGraphics_) clearFirst_ = true;
            dirty_ = true;
        }
        if (dirty_ && last_ && now - lastPaint_ >= FRAME_MS) paint(now);
    }

    // A notice is one line on standard error: over the bottom row for a
    // while when that is this terminal and the screen is ours, else a line
    // of its own.
    void tell(const std::string& text) {
        std::string line;
        if (isatty(2) && gSig.tookOver) {
            line = "\x1b[" + std::to_string(rows_) + ";1H\x1b[0;7m " + text + " \x1b[0m\x1b[K";
            noticeUntil_ = term::nowMs() + notice::SHOWN_MS;
        } else {
            line = text + "\n";
        }
        writeAll(2, line.data(), line.size());
    }

    // A whole-screen note in place of the picture (too small, graphics).
    void note(const std::string& text) {
        if (noteShown_ == text) return;
        noteShown_ = text;
        clearFirst_ = true;
        std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
        int row = rows_ / 2;
        size_t at = 0;
        int width = cols_ > 4 ? cols_ - 2 : cols_;
        while (at < text.size()) {
            size_t len = text.size() - at;
            if (int(len) > width) {
                size_t cut = text.rfind(' ', at + size_t(width));
                len = cut != std::string::npos && cut > at ? cut - at : size_t(width);
            }
            std::string line = text.substr(at, len);
            int col = (cols_ - int(line.size())) / 2 + 1;
            out += "\x1b[" + std::to_string(row < 1 ? 1 : row) + ";" + std::to_string(col < 1 ? 1 : col) + "H" + line;
            ++row;
            at += len;
            while (at < text.size() && text[at] == ' ') ++at;
        }
        writeAll(1, out.data(), out.size());
        painter_.invalidate();
        pictures_.invalidate();
        cells_.invalidate();
    }

    // What shows a graphics mode: a picture, half-block cells, or a note
    // saying why not.
    void paintGraphics(const Machine& m) {
        bool fresh = !showingGraphics_;
        if (fresh) {
            showingGraphics_ = true;
            writeAll(1, "\x1b[?25l", 6);  // a text screen's cursor goes with it
            painter_.invalidate();
            pictures_.invalidate();
            cells_.invalidate();
        }
        // Nothing shown changed: nothing is drawn, nothing sent.
        if (!changes_.changed(m) && !fresh && noteShown_.empty() && !clearFirst_) return;
        frame::render(m, picture_, false, false);
        if (picture_.width <= 0) return;
        out_.clear();
        if (caps_.graphics != term::Graphics::None) {
            term::Layout l = term::layoutPicture(picture_.width, picture_.height, cols_, rows_, caps_.cellW,
                                                 caps_.cellH, caps_.maxW, caps_.maxH);
            if (!l.fits) {
                char b[200];
                snprintf(b, sizeof b,
                         "This terminal shows %d x %d pixels. The picture needs at least %d x %d: please make it "
                         "larger.",
                         cols_ * caps_.cellW, (rows_ - 1) * caps_.cellH, picture_.width, picture_.height);
                note(b);
                tooSmall_ = true;
                changes_.forget();
                return;
            }
            if (!noteShown_.empty() || clearFirst_) pictures_.invalidate();
            noteShown_.clear();
            clearFirst_ = false;
            layout_ = l;
            decoder_.setPixelReports(caps_.pixelMouse, caps_.cellW, caps_.cellH);
            decoder_.setPixelMap([this](int px, int py, int16_t& x, int16_t& y) {
                frame::Rect d{layout_.col * layout_.cellW, layout_.row * layout_.cellH, layout_.w, layout_.h};
                if (last_) frame::driverPosition(*last_, d, px, py, x, y);
            });
            pictures_.paint(l, picture_.pixels.data(), picture_.border, colours_ == term::Painter::Colours::TrueColour,
                            out_);
        } else if (int gc, gr; term::CellPicture::fit(picture_.width, picture_.height, cols_, rows_, gc, gr)) {
            if (!noteShown_.empty() || clearFirst_) cells_.invalidate();
            noteShown_.clear();
            clearFirst_ = false;
            int col0 = (cols_ - gc) / 2, row0 = (rows_ - gr) / 2;
            decoder_.setPixelReports(false, 1, 1);
            decoder_.setPixelMap([this, col0, row0, gc, gr](int px, int py, int16_t& x, int16_t& y) {
                // px, py: the cell's centre in a grid of 1 x 1 "pixels".
                frame::Rect d{col0, row0, gc, gr};
                if (last_) frame::driverPosition(*last_, d, px, py, x, y);
            });
            cells_.paint(picture_.pixels.data(), picture_.width, picture_.height, cols_, rows_, out_);
        } else {
            const char* who = program_.empty() ? "The program" : program_.c_str();
            std::string b = std::string(who) +
                            " is showing pictures, and this terminal cannot show them. Esc usually leaves it; "
                            "Ctrl+F9 ends the run. A terminal that shows sixel pictures (xterm -ti vt340, foot, "
                            "WezTerm) or the window would show it.";
            note(b);
            changes_.forget();
            return;
        }
        if (!out_.empty()) {
            out_.insert(0, "\x1b[?2026h");
            out_ += "\x1b[?2026l";
            writeAll(1, out_.data(), out_.size());
        }
    }

    void paint(int64_t now) {
        dirty_ = false;
        lastPaint_ = now;
        if (!last_ || gSig.restored || !gSig.tookOver) return;
        const Machine& m = *last_;
        textview::TextView v;
        tooSmall_ = false;
        if (!textview::textView(m, v)) {
            paintGraphics(m);
            return;
        }
        if (showingGraphics_) {
            // Back to text: the picture goes.
            showingGraphics_ = false;
            clearFirst_ = true;
            painter_.invalidate();
            decoder_.setPixelMap(nullptr);
            decoder_.setPixelReports(caps_.pixelMouse, caps_.cellW, caps_.cellH);
        }
        if (cols_ < v.columns || rows_ < v.rows) {
            char b[160];
            snprintf(b, sizeof b, "This terminal is %d x %d. Pellavon needs at least %d x %d: please make it larger.",
                     cols_, rows_, v.columns, v.rows);
            note(b);
            tooSmall_ = true;
            return;
        }
        noteShown_.clear();
        out_.clear();
        if (clearFirst_) {
            // A note or a resize can leave text where the screen's cells do not
            // reach (a note is centred on the whole terminal): that goes first.
            out_ = "\x1b[0m\x1b[2J";
            clearFirst_ = false;
        }
        decoder_.setCellUnits(640 / v.columns, 8);
        term::Painter::Frame f;
        f.cells = v.cells;
        f.columns = v.columns;
        f.rows = v.rows;
        f.mono = v.mono;
        for (int i = 0; i < 16; ++i) f.rgb[i] = textview::textRgb(m, uint8_t(i));
        f.cursorVisible = v.cursorVisible;
        f.cursorRow = v.cursorRow;
        f.cursorCol = v.cursorCol;
        f.cursorBlock = (v.cursorEnd & 0x1F) - (v.cursorStart & 0x1F) >= 3;
        painter_.paint(f, out_);
        if (!out_.empty()) writeAll(1, out_.data(), out_.size());
    }

    term::Painter::Colours colours_;
    term::Painter painter_{term::Painter::Colours::Ansi16};
    term::InputDecoder decoder_;
    term::Caps caps_;
    term::PicturePainter pictures_{term::Graphics::None, 0};
    term::CellPicture cells_{term::terminalTrueColour() ? term::CellPicture::Colours::TrueColour
                                                        : term::CellPicture::Colours::Ansi16};
    term::Layout layout_;
    frame::Picture picture_;
    frame::ChangeTracker changes_;
    bool showingGraphics_ = false;
    std::string program_;
    int pixelW_ = 0, pixelH_ = 0;
    int wake_[2] = {-1, -1};
    const Machine* last_ = nullptr;
    int64_t lastPaint_ = -1000;
    bool dirty_ = false;
    bool toneOn_ = false;
    bool hungUp_ = false, quitSent_ = false;
    int cols_ = 80, rows_ = 25;
    std::string noteShown_;
    bool clearFirst_ = false;  // clear the whole terminal before the next screen
    std::string out_;
    bool tooSmall_ = false;
    uint32_t noticeSerial_ = 0;
    int64_t noticeUntil_ = 0;
};

}  // namespace

std::unique_ptr<Front> createTermFront() {
    if (gSig.front) return nullptr;  // one terminal front-end a process
    auto f = std::make_unique<TermFront>();
    if (!f->start()) return nullptr;
    return f;
}

}  // namespace pc
