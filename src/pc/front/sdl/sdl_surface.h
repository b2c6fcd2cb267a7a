// The picture scaled by the CPU into the window's own surface and sent to
// the server, on a thread of its own: the program's thread only renders
// the picture at the PC's size and hands it over, so a frame costs it a
// copy. A frame handed over before the last was sent replaces it. A few
// changed rows (a blinking line, the cursor) the caller sends itself,
// which costs less than waking the thread.
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "pc/front/frame.h"
#include "pc/front/scaler.h"

namespace pc::sdl {

class SurfaceSender {
public:
    ~SurfaceSender() { stop(); }
    void start(SDL_Window* window, bool squarePixels);
    // Joins the thread; nothing is sent after it.
    void stop();
    // The picture to show; `full` sends the whole window (exposed, resized).
    // Only its rows in `rows` are new (the rest as last sent), and only
    // those are copied, compared, scaled and sent.
    void send(const frame::Picture& p, bool full, const frame::RowSpans& rows);
    void send(const frame::Picture& p, bool full) {
        frame::RowSpans all;
        all.add(0, p.height);
        send(p, full, all);
    }
    // Returns once what was handed over is on the window.
    void wait();

private:
    void run();
    bool take();
    static constexpr int SMALL = 8;  // rows up to 1/SMALL of the picture are sent by the caller
    void draw(const frame::Picture& p, bool full, const std::vector<frame::Rect>& changed);

    SDL_Window* window_ = nullptr;
    bool square_ = false;
    std::thread thread_;
    std::mutex mu_;
    std::condition_variable cv_, done_;
    frame::Picture next_;
    frame::RowSpans nextRows_;  // the rows of next_ not yet taken (its others are stale)
    bool have_ = false, full_ = false, stop_ = false, busy_ = false;
    // The thread's own: the picture as last taken, which is what the
    // window shows (unless `unshown_`), and the source rectangles taken
    // that differed from it.
    frame::Picture work_;
    std::vector<frame::Rect> changed_;
    bool unshown_ = false;
    std::vector<uint32_t> composed_;
    std::vector<SDL_Rect> rects_;
    frame::Scaler scaler_;
    int surfW_ = 0, surfH_ = 0;
};

}  // namespace pc::sdl
