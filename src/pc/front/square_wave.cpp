#include "pc/front/square_wave.h"

namespace pc::sound {

void SquareWave::fill(float* out, int n, unsigned hz, bool muted) {
    // A tone the sample rate cannot carry (a timer divisor of 1 gives over
    // a megahertz) is as inaudible as the PC's was, not an alias or a
    // steady offset.
    bool on = hz != 0 && !muted && hz < unsigned(rate_) / 2;
    float target = on ? VOLUME : 0.0f;
    float step = VOLUME / (FADE_SECONDS * float(rate_));
    double inc = on ? double(hz) / rate_ : 0;
    for (int i = 0; i < n; ++i) {
        if (level_ < target) level_ = level_ + step > target ? target : level_ + step;
        else if (level_ > target) level_ = level_ - step < target ? target : level_ - step;
        // While fading out the wave runs on at its last speed.
        if (inc > 0) lastInc_ = inc;
        if (level_ > 0) {
            phase_ += lastInc_;
            if (phase_ >= 1) phase_ -= 1;
        } else {
            phase_ = 0;
        }
        float v = (phase_ < 0.5 ? 1.0f : -1.0f) * level_;
        // A gentle low-pass takes the edge off, as a small cone would.
        smooth_ += (v - smooth_) * 0.5f;
        out[i] = smooth_;
    }
}

}  // namespace pc::sound
