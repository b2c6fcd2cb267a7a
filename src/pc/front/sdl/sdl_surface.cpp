#include "pc/front/sdl/sdl_surface.h"

#include <algorithm>

namespace pc::sdl {

void SurfaceSender::start(SDL_Window* window, bool squarePixels) {
    stop();
    window_ = window;
    square_ = squarePixels;
    stop_ = false;
    have_ = false;
    unshown_ = false;
    work_ = frame::Picture{};
    surfW_ = surfH_ = 0;
    thread_ = std::thread([this] { run(); });
}

void SurfaceSender::stop() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();  // leaving from the thread itself (the display was lost)
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
    }
    cv_.notify_one();
    thread_.join();
}

void SurfaceSender::send(const frame::Picture& p, bool full, const frame::RowSpans& rows) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        bool sameSize = next_.width == p.width && next_.height == p.height && next_.pixels.size() == p.pixels.size();
        next_.border = p.border;
        if (!sameSize) {
            next_.width = p.width;
            next_.height = p.height;
            next_.pixels.assign(p.pixels.begin(), p.pixels.end());
            nextRows_.clear();  // rows of another size handed over before mean nothing now
            nextRows_.add(0, p.height);
        } else {
            size_t w = size_t(p.width);
            for (const frame::RowSpans::Span& r : rows) {
                int top = std::max(r.top, 0), bottom = std::min(r.bottom, p.height);
                if (top >= bottom) continue;
                std::copy(p.pixels.begin() + top * w, p.pixels.begin() + bottom * w, next_.pixels.begin() + top * w);
                nextRows_.add(top, bottom);
            }
        }
        full_ = full_ || full || !sameSize;
        have_ = true;
        // A few rows (a blinking line, a cursor) are sent at once from
        // here: waking the thread for them would cost more than they do,
        // and it would wait for this thread's hold on the display anyway.
        int rowsDue = 0;
        for (const frame::RowSpans::Span& r : nextRows_) rowsDue += r.bottom - r.top;
        if (!busy_ && !full_ && !stop_ && thread_.joinable() && rowsDue <= next_.height / SMALL) {
            bool whole = take();
            draw(work_, whole, changed_);
            return;
        }
    }
    cv_.notify_one();
}

void SurfaceSender::wait() {
    std::unique_lock<std::mutex> lock(mu_);
    done_.wait(lock, [this] { return (!have_ && !busy_) || !thread_.joinable() || stop_; });
}

void SurfaceSender::run() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        cv_.wait(lock, [this] { return have_ || stop_; });
        if (stop_) break;
        bool full = take();
        busy_ = true;
        lock.unlock();
        draw(work_, full, changed_);
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
    busy_ = false;
    done_.notify_all();
    SDL_TLSCleanup();  // SDL's per-thread data (its error text) of a thread it did not start
}

// Only the rows handed over since the last frame are taken, and of those
// only what differs from what the window shows; true when the window is to
// be drawn whole.
bool SurfaceSender::take() {
    bool full = full_ || unshown_ || work_.border != next_.border;
    changed_.clear();
    if (work_.pixels.size() != next_.pixels.size() || work_.width != next_.width) {
        work_ = next_;
        full = true;
    } else {
        const int w = next_.width, h = next_.height;
        bool all = nextRows_.size() == 1 && nextRows_.begin()->top <= 0 && nextRows_.begin()->bottom >= h;
        for (const frame::RowSpans::Span& r : nextRows_) {
            frame::Rect c;
            int top = std::max(r.top, 0), bottom = std::min(r.bottom, h);
            if (!full && frame::changedInRows(next_.pixels.data(), work_.pixels.data(), w, top, bottom, c))
                changed_.push_back(c);
            if (!all)
                std::copy(next_.pixels.begin() + size_t(top) * w, next_.pixels.begin() + size_t(bottom) * w,
                          work_.pixels.begin() + size_t(top) * w);
        }
        // Rows of next_ matter only while handed over and not yet taken:
        // a whole picture is taken by exchange, not copied.
        if (all) work_.pixels.swap(next_.pixels);
    }
    work_.border = next_.border;
    nextRows_.clear();
    have_ = full_ = false;
    return full;
}

// After the first frame only the rectangles that changed are scaled and sent.
void SurfaceSender::draw(const frame::Picture& p, bool full, const std::vector<frame::Rect>& changed) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    unshown_ = !s;  // what was taken is sent whole with the next frame
    if (!s) return;
    if (!full && changed.empty()) return;
    bool direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 && s->format->Gmask == 0xFF00 &&
                  s->format->Bmask == 0xFF;
    int pitch = direct ? s->pitch / 4 : s->w;
    if (s->w != surfW_ || s->h != surfH_) full = true;
    surfW_ = s->w;
    surfH_ = s->h;
    frame::Rect dest = p.width > 0 ? frame::fit(p.width, p.height, s->w, s->h, square_) : frame::Rect{};
    if (scaler_.setUp(p.width, p.height, dest)) full = true;
    if (!direct) composed_.resize(size_t(s->w) * s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    uint32_t* px = direct ? static_cast<uint32_t*>(s->pixels) : composed_.data();
    rects_.clear();
    if (full) {
        for (int y = 0; y < s->h; ++y) std::fill_n(px + size_t(y) * pitch, s->w, p.border);
        if (p.width > 0) scaler_.scale(p.pixels.data(), px, pitch, 0, 0, p.width, p.height);
        rects_.push_back(SDL_Rect{0, 0, s->w, s->h});
    } else {
        for (const frame::Rect& c : changed) {
            frame::Rect r = scaler_.scale(p.pixels.data(), px, pitch, c.x, c.y, c.x + c.w, c.y + c.h);
            if (r.w > 0 && r.h > 0) rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!direct) {
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(composed_.data(), s->w, s->h, 32, s->w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (from) {
            for (SDL_Rect r : rects_) SDL_BlitSurface(from, &r, s, &r);
            SDL_FreeSurface(from);
        }
    }
    if (full) SDL_UpdateWindowSurface(window_);
    else if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

}  // namespace pc::sdl
