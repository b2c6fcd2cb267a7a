#include "pc/front/sdl/sdl_speaker.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>

namespace pc::sdl {

namespace {

void alsaSaysNothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports every card it looks for and cannot find on standard error,
// a screenful on a machine without sound. SDL loads the same libasound:
// its messages are turned off there before SDL asks, and the reader gets
// one line of ours instead.
void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;   // kept loaded: SDL takes it from here
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(alsaSaysNothing);
}

bool noSound() {
    std::fprintf(stderr, "%s: no sound: %s\n", program_invocation_short_name, SDL_GetError());
    return false;
}

}  // namespace

bool Speaker::open() {
    if (dev_) return true;
    if (failed_) return false;
    failed_ = true;  // tried once; a machine without sound stays quiet
    quietAlsa();
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return noSound();
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &Speaker::callback;
    want.userdata = this;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!dev_) return noSound();
    rate_ = have.freq;
    failed_ = false;
    paused_ = true;
    wave_ = std::make_unique<sound::SquareWave>(rate_);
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

void Speaker::fill(float* out, int n) {
    wave_->fill(out, n, hz_.load(), muted_.load());
    silent_.store(wave_->silent() && (hz_.load() == 0 || muted_.load()));
}

}  // namespace pc::sdl
