// How often a window draws: at most one frame a `frameMs` on average, but
// up to `burst` frames that come together after a pause are drawn as they
// come. A hand-over is the last screen of one program and the first two of
// the next (its mode set, its picture) within a few milliseconds; holding
// the picture back for the rest of a frame's time would be most of what
// the reader waits for. Times are milliseconds of a clock that may wrap.
#pragma once
#include <algorithm>
#include <cstdint>

namespace pc::pacing {

class FramePacer {
public:
    FramePacer(uint32_t frameMs, uint32_t burst) : frame_(frameMs), most_(frameMs * burst), saved_(frameMs * burst) {}

    bool mayDraw(uint32_t now) const { return saved(now) >= frame_; }
    // A frame was drawn at now (also one drawn without asking: it counts).
    void drew(uint32_t now) {
        uint32_t s = saved(now);
        saved_ = s >= frame_ ? s - frame_ : 0;
        last_ = now;
    }
    // Milliseconds from now until a frame may be drawn (0: at once).
    uint32_t wait(uint32_t now) const { return mayDraw(now) ? 0 : frame_ - saved(now); }

private:
    // Frame time saved up by now: what the last draw left, and the time since.
    uint32_t saved(uint32_t now) const {
        uint32_t since = now - last_;
        return since >= most_ ? most_ : std::min(saved_ + since, most_);
    }

    uint32_t frame_, most_, saved_;
    uint32_t last_ = 0;
};

}  // namespace pc::pacing
