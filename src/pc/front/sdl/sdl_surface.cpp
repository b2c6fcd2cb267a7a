#include "pc/front/sdl/sdl_surface.h"

#include <algorithm>

namespace pc::sdl {

void SurfaceSender::start(SDL_Window* window, bool squarePixels) {
    stop();
    window_ = window;
    square_ = squarePixels;
    stop_ = false;
    have_ = false;
    shown_.clear();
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

void SurfaceSender::send(const frame::Picture& p, bool full, int top, int bottom) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        top = std::max(top, 0);
        bottom = std::min(bottom, p.height);
        bool sameSize = next_.width == p.width && next_.height == p.height && next_.pixels.size() == p.pixels.size();
        next_.border = p.border;
        if (!sameSize) {
            next_.width = p.width;
            next_.height = p.height;
            top = 0;
            bottom = p.height;
        }
        if (!sameSize || (top == 0 && bottom == p.height)) {
            next_.pixels.assign(p.pixels.begin(), p.pixels.end());
        } else if (top < bottom) {
            size_t w = size_t(p.width);
            std::copy(p.pixels.begin() + top * w, p.pixels.begin() + bottom * w, next_.pixels.begin() + top * w);
        }
        if (!sameSize) {
            nextTop_ = 0;  // rows of another size handed over before mean nothing now
            nextBottom_ = p.height;
        } else if (top < bottom) {
            if (nextTop_ >= nextBottom_) {
                nextTop_ = top;
                nextBottom_ = bottom;
            } else {
                nextTop_ = std::min(nextTop_, top);
                nextBottom_ = std::max(nextBottom_, bottom);
            }
        }
        full_ = full_ || full || !sameSize;
        have_ = true;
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
        // Only the rows handed over since the last frame are taken.
        int top = std::max(nextTop_, 0), bottom = std::min(nextBottom_, next_.height);
        bool full = full_;
        if (work_.pixels.size() != next_.pixels.size() || work_.width != next_.width) {
            work_ = next_;
            top = 0;
            bottom = next_.height;
            full = true;
        } else if (top < bottom) {
            size_t w = size_t(next_.width);
            std::copy(next_.pixels.begin() + top * w, next_.pixels.begin() + bottom * w, work_.pixels.begin() + top * w);
        }
        work_.border = next_.border;
        nextTop_ = nextBottom_ = 0;
        have_ = full_ = false;
        busy_ = true;
        lock.unlock();
        draw(work_, full, top, bottom);
        lock.lock();
        busy_ = false;
        done_.notify_all();
    }
    busy_ = false;
    done_.notify_all();
    SDL_TLSCleanup();  // SDL's per-thread data (its error text) of a thread it did not start
}

// After the first frame only the rectangle that changed is scaled and sent.
void SurfaceSender::draw(const frame::Picture& p, bool full, int top, int bottom) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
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
    SDL_Rect changed{0, 0, s->w, s->h};
    if (full) {
        for (int y = 0; y < s->h; ++y) std::fill_n(px + size_t(y) * pitch, s->w, p.border);
        if (p.width > 0) scaler_.scale(p.pixels.data(), px, pitch, 0, 0, p.width, p.height);
    } else {
        int x0, y0, x1, y1;
        if (!frame::changedRectInRows(shown_, p.pixels, p.width, p.height, top, bottom, x0, y0, x1, y1)) {
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
            return;
        }
        frame::Rect r = scaler_.scale(p.pixels.data(), px, pitch, x0, y0, x1, y1);
        changed = SDL_Rect{r.x, r.y, r.w, r.h};
    }
    if (full || shown_.size() != p.pixels.size()) {
        shown_.assign(p.pixels.begin(), p.pixels.end());
    } else if (top < bottom) {
        size_t w = size_t(p.width);
        std::copy(p.pixels.begin() + top * w, p.pixels.begin() + bottom * w, shown_.begin() + top * w);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (!direct) {
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(composed_.data(), s->w, s->h, 32, s->w * 4, SDL_PIXELFORMAT_ARGB8888);
        if (from) {
            SDL_Rect r = changed;
            SDL_BlitSurface(from, &r, s, &r);
            SDL_FreeSurface(from);
        }
    }
    if (full) SDL_UpdateWindowSurface(window_);
    else SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
}

}  // namespace pc::sdl
