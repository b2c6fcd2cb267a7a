// The PC speaker's sound: a square wave whose level fades in and out over a
// few milliseconds and whose phase runs on across a change of frequency, so
// starting, stopping and changing the tone never clicks.
#pragma once

namespace pc::sound {

class SquareWave {
public:
    static constexpr float VOLUME = 0.12f;       // well below full scale: a square wave is loud
    static constexpr float FADE_SECONDS = 0.004f;

    explicit SquareWave(int rate) : rate_(rate) {}
    // hz 0 (or muted) fades to silence.
    void fill(float* out, int n, unsigned hz, bool muted);
    bool silent() const { return level_ == 0; }

private:
    int rate_;
    double phase_ = 0;
    double lastInc_ = 0;
    float level_ = 0;
    float smooth_ = 0;
};

}  // namespace pc::sound
