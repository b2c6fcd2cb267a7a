#include "pc/front/sdl/sdl_speaker.h"

namespace pc::sdl {

namespace {
constexpr float VOLUME = 0.12f;     // a square wave is loud; keep it well below full scale
constexpr float FADE_SECONDS = 0.004f;
}  // namespace

bool Speaker::open() {
    if (dev_) return true;
    if (failed_) return false;
    failed_ = true;  // tried once; a machine without sound stays quiet
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::callback;
    want.userdata = this;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!dev_) return false;
    rate_ = have.freq;
    failed_ = false;
    paused_ = true;
    phase_ = 0;
    level_ = smooth_ = 0;
    return true;
}

void Speaker::close() {
    if (dev_) SDL_CloseAudioDevice(dev_);
    dev_ = 0;
    paused_ = true;
}

void Speaker::setTone(unsigned hz) {
    hz_.store(hz);
    if (hz && !muted_.load()) open();
    if (hz && dev_ && paused_ && !muted_.load()) {
        silent_.store(false);
        SDL_PauseAudioDevice(dev_, 0);
        paused_ = false;
    }
}

void Speaker::setMuted(bool m) { muted_.store(m); }

void Speaker::idle() {
    if (!dev_) return;
    if (!paused_ && silent_.load()) {
        SDL_PauseAudioDevice(dev_, 1);
        paused_ = true;
        silentSince_ = SDL_GetTicks();
    }
    if (paused_ && SDL_GetTicks() - silentSince_ > 3000) close();
}

void Speaker::callback(void* self, Uint8* stream, int len) {
    static_cast<Speaker*>(self)->fill(reinterpret_cast<float*>(stream), len / int(sizeof(float)));
}

// The level fades in and out over a few milliseconds and the phase runs on
// across a change of frequency, so starting, stopping and changing the tone
// never clicks.
void Speaker::fill(float* out, int n) {
    unsigned hz = hz_.load();
    bool on = hz != 0 && !muted_.load();
    float target = on ? VOLUME : 0.0f;
    float step = VOLUME / (FADE_SECONDS * float(rate_));
    double inc = on ? double(hz) / rate_ : 0;
    for (int i = 0; i < n; ++i) {
        if (level_ < target) level_ = level_ + step > target ? target : level_ + step;
        else if (level_ > target) level_ = level_ - step < target ? target : level_ - step;
        if (inc > 0) {
            phase_ += inc;
            if (phase_ >= 1) phase_ -= 1;
        }
        float v = (phase_ < 0.5 ? 1.0f : -1.0f) * level_;
        // A gentle low-pass takes the edge off, as a small cone would.
        smooth_ += (v - smooth_) * 0.5f;
        out[i] = smooth_;
    }
    silent_.store(level_ == 0 && !on);
}

}  // namespace pc::sdl
