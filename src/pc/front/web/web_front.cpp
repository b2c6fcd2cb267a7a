// The browser front-end: the machine's picture on the page's canvas, the
// page's keys and pointer as the PC's, the speaker through Web Audio and
// the hotkeys and buttons of the window. The page's own side (the canvas,
// the listeners, the sound, the storage) is web/front.js; this file talks
// to it through the few functions of web_page.h.
#include <algorithm>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/front.h"
#include "pc/front/frame.h"
#include "pc/front/keymap.h"
#include "pc/front/notice.h"
#include "pc/front/text_render.h"
#include "pc/front/web/web_front.h"
#include "pc/front/web/web_page.h"

namespace pc {

namespace {

constexpr double FRAME_MS = 16;
constexpr double CURSOR_MS = 133;   // the cursor blinks every 8 frames of a 60 Hz monitor
constexpr double BLINK_MS = 267;    // blinking characters every 16

class WebFront : public Front {
public:
    const char* name() const override { return "web"; }

    void present(const Machine& m) override {
        if (last_ != &m) noticeSerial_ = m.noticeSerial;  // an old notice is not news
        bool same = last_ == &m && !tracker_.changed(m) && m.noticeSerial == noticeSerial_;
        last_ = &m;
        if (same) return;
        dirty_ = true;
        if (web::now() - lastDraw_ >= FRAME_MS) draw();
    }

    bool pollEvent(HostEvent& e) override {
        tick();
        if (queuePos_ < queue_.size()) {
            e = queue_[queuePos_++];
            return true;
        }
        queue_.clear();
        queuePos_ = 0;
        web::PageEvent pe;
        while (queue_.empty() && web::nextEvent(pe)) handle(pe);
        if (queue_.empty()) return false;
        e = queue_[queuePos_++];
        return true;
    }

    void waitEvent(int timeoutMs) override {
        if (queuePos_ < queue_.size()) return;
        tick();
        double now = web::now();
        double t = timeoutMs < 0 ? 1000 : timeoutMs;
        if (dirty_) t = std::min(t, lastDraw_ + FRAME_MS - now);
        if (last_ && animated_) t = std::min(t, (double(long(now / CURSOR_MS)) + 1) * CURSOR_MS - now);
        if (!notice_.empty()) t = std::min(t, noticeUntil_ - now);
        // The page gets the thread back here: it draws, takes input and
        // stays responsive while the program waits.
        web::wait(t < 0 ? 0 : int(t + 0.5));
    }

    void tone(unsigned hz) override { web::tone(hz); }

private:
    void tick() {
        double now = web::now();
        if (!notice_.empty() && noticeUntil_ <= now) dirty_ = true;
        if (last_ && animated_) {
            bool c = long(now / CURSOR_MS) % 2 == 0, b = long(now / BLINK_MS) % 2 == 0;
            if (c != cursorPhase_ || b != blinkPhase_) dirty_ = true;
        }
        if (dirty_ && now - lastDraw_ >= FRAME_MS) draw();
    }

    void draw() {
        if (!last_) return;
        const Machine& m = *last_;
        double now = web::now();
        cursorPhase_ = long(now / CURSOR_MS) % 2 == 0;
        blinkPhase_ = long(now / BLINK_MS) % 2 == 0;
        std::string text;
        if (notice::take(m, noticeSerial_, text)) showNotice(text);
        frame::render(m, picture_, blinkPhase_, cursorPhase_);
        bool noticeShown = !notice_.empty() && noticeUntil_ > now;
        if (noticeShown) notice::draw(picture_.pixels.data(), picture_.width, picture_.height, notice_);
        else notice_.clear();
        dirty_ = false;
        lastDraw_ = now;
        // Only a text screen with a cursor or blinking characters needs
        // drawing again while nothing happens.
        animated_ = textview::changesByItself(m);
        // The canvas takes bytes red, green, blue, alpha.
        size_t n = picture_.pixels.size();
        rgba_.resize(n);
        const uint32_t* src = picture_.pixels.data();
        uint32_t* dst = rgba_.data();
        for (size_t i = 0; i < n; ++i) {
            uint32_t p = src[i];
            dst[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
        web::show(rgba_.data(), picture_.width, picture_.height, picture_.border, web::now() - now);
    }

    void showNotice(const std::string& text) {
        notice_ = text;
        noticeUntil_ = web::now() + notice::SHOWN_MS;
        dirty_ = true;
    }

    void push(uint8_t type) {
        HostEvent e;
        e.type = type;
        queue_.push_back(e);
    }

    void key(uint8_t type, uint8_t scan, uint8_t ch, uint8_t mods) {
        HostEvent e;
        e.type = type;
        e.scan = scan;
        e.ch = ch;
        e.mods = mods;
        queue_.push_back(e);
    }

    // Ctrl+F4, F8 and F9 as in the window (Alt+Enter, full screen, is the
    // page's own: the browser allows it only within the key's event).
    bool hotkey(const web::PageEvent& k) {
        bool ctrl = k.mods & SHIFT_CTRL, alt = k.mods & SHIFT_ALT;
        if (!ctrl || alt) return false;
        if (k.code != keymap::HID_F4 && k.code != keymap::HID_F8 && k.code != keymap::HID_F9) return false;
        if (k.type == web::PageEvent::KeyDown && !k.repeat) command(k.code);
        return true;
    }

    void command(int hid) {
        if (hid == keymap::HID_F4) push(HostEvent::SwapDisk);
        if (hid == keymap::HID_F9) push(HostEvent::Quit);
        if (hid == keymap::HID_F8) {
            muted_ = !muted_;
            web::mute(muted_);
            showNotice(muted_ ? "Sound off" : "Sound on");
        }
    }

    void handle(const web::PageEvent& pe) {
        switch (pe.type) {
        case web::PageEvent::KeyDown:
        case web::PageEvent::KeyUp: {
            if (hotkey(pe)) break;
            uint8_t scan = keymap::pcScan(pe.code);
            if (!scan) break;
            if (pe.type == web::PageEvent::KeyUp) {
                key(HostEvent::KeyUp, scan, 0, pe.mods);
                break;
            }
            // Left Alt and Ctrl make the key a command; AltGr still types
            // what the layout puts there.
            bool command = ((pe.mods & SHIFT_ALT) || (pe.mods & SHIFT_CTRL)) && !pe.altGraph;
            std::string cp;
            if (command) {
                key(HostEvent::KeyDown, keymap::commandScan(scan, pe.lower), 0, pe.mods);
            } else if (pe.text[0] && utf8ToCp437(pe.text, cp) && cp.size() == 1) {
                key(HostEvent::KeyDown, scan, uint8_t(cp[0]), uint8_t(pe.mods & ~(SHIFT_CTRL | SHIFT_ALT)));
            } else {
                key(HostEvent::KeyDown, scan, 0, pe.mods);
            }
            break;
        }
        case web::PageEvent::PointerMove:
        case web::PageEvent::PointerButton: {
            if (!last_ || picture_.width <= 0) break;
            HostEvent e;
            frame::Rect whole{0, 0, picture_.width, picture_.height};
            frame::driverPosition(*last_, whole, pe.x, pe.y, e.x, e.y);
            e.type = pe.type == web::PageEvent::PointerMove ? HostEvent::MouseMove : HostEvent::MouseButton;
            e.buttons = uint8_t(pe.buttons);
            queue_.push_back(e);
            break;
        }
        case web::PageEvent::FocusLost:
            push(HostEvent::ReleaseAll);
            break;
        case web::PageEvent::Button:
            command(pe.code);
            break;
        default:
            break;
        }
    }

    const Machine* last_ = nullptr;
    frame::Picture picture_;
    std::vector<uint32_t> rgba_;
    frame::ChangeTracker tracker_;
    bool dirty_ = false, animated_ = false, muted_ = false;
    std::string notice_;
    double noticeUntil_ = 0;
    uint32_t noticeSerial_ = 0;
    bool cursorPhase_ = true, blinkPhase_ = true;
    double lastDraw_ = -1000;
    std::vector<HostEvent> queue_;
    size_t queuePos_ = 0;
};

}  // namespace

std::unique_ptr<Front> createWebFront() {
    if (!web::pageThere()) return nullptr;
    return std::make_unique<WebFront>();
}

}  // namespace pc
