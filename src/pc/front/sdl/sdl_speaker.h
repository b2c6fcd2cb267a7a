// The PC speaker as a square wave on the host's sound device.
#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>

#include "pc/front/square_wave.h"

namespace pc::sdl {

class Speaker {
public:
    // The sound device is opened at the first tone and closed again after
    // a few seconds of silence, so a quiet program wakes nothing up.
    bool open();
    void close();
    void setTone(unsigned hz);
    void setMuted(bool m);
    bool muted() const { return muted_.load(); }
    // Stops the device once it has faded to silence (saves waking up for
    // nothing); call now and then.
    void idle();

private:
    static void callback(void* self, Uint8* stream, int len);
    void fill(float* out, int n);

    SDL_AudioDeviceID dev_ = 0;
    int rate_ = 48000;
    std::atomic<unsigned> hz_{0};
    std::atomic<bool> muted_{false};
    std::atomic<bool> silent_{true};
    bool paused_ = true;
    bool failed_ = false;
    uint32_t silentSince_ = 0;
    std::unique_ptr<sound::SquareWave> wave_;  // used by the callback only
};

}  // namespace pc::sdl
