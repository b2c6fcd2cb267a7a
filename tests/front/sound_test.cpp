// The speaker's square wave: no clicks at start, stop or a change of tone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pc/front/square_wave.h"

using pc::sound::SquareWave;

namespace {

constexpr int RATE = 48000;
constexpr int WINDOW = RATE / 2000;  // 0.5 ms

std::vector<float> peaks(const std::vector<float>& s) {
    std::vector<float> p;
    for (size_t i = 0; i + WINDOW <= s.size(); i += WINDOW) {
        float m = 0;
        for (size_t k = i; k < i + WINDOW; ++k) m = std::max(m, std::fabs(s[k]));
        p.push_back(m);
    }
    return p;
}

std::vector<float> play(SquareWave& w, int ms, unsigned hz, bool muted = false) {
    std::vector<float> s(size_t(RATE) * ms / 1000);
    w.fill(s.data(), int(s.size()), hz, muted);
    return s;
}

int signChanges(const std::vector<float>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(SquareWave, FadesInAndOutInsteadOfClicking) {
    SquareWave w(RATE);
    auto start = peaks(play(w, 20, 440));
    // No jump to full level: several half-millisecond steps on the way up.
    EXPECT_LT(start[0], SquareWave::VOLUME * 0.2f);
    EXPECT_LT(start[2], SquareWave::VOLUME * 0.5f);
    for (size_t i = 1; i < 8; ++i) EXPECT_GE(start[i], start[i - 1]) << i;
    EXPECT_NEAR(start.back(), SquareWave::VOLUME, 0.01f);
    auto stop = peaks(play(w, 20, 0));
    EXPECT_GT(stop[2], SquareWave::VOLUME * 0.4f);  // still fading, not cut
    for (size_t i = 1; i < 8; ++i) EXPECT_LE(stop[i], stop[i - 1] + 1e-6f) << i;
    EXPECT_LT(stop[12], 1e-3f);
    EXPECT_TRUE(w.silent());
}

TEST(SquareWave, ChangesTuneWithoutADip) {
    SquareWave w(RATE);
    play(w, 20, 440);
    auto before = play(w, 100, 440);
    auto after = play(w, 100, 880);
    EXPECT_NEAR(signChanges(before), 88, 2);
    EXPECT_NEAR(signChanges(after), 176, 2);
    // Full level through the change: the tone is not stopped and restarted.
    auto p = peaks(after);
    for (size_t i = 0; i < 10; ++i) EXPECT_NEAR(p[i], SquareWave::VOLUME, 0.01f) << i;
}

TEST(SquareWave, MutedAndInaudibleTonesAreSilent) {
    SquareWave w(RATE);
    play(w, 20, 440);
    auto muted = peaks(play(w, 20, 440, true));
    EXPECT_LT(muted.back(), 1e-3f);
    // Above what the rate carries (1193180 Hz: timer divisor 1): silence, not a steady level.
    for (unsigned hz : {unsigned(RATE / 2), 1193180u}) {
        play(w, 20, 440);
        auto high = peaks(play(w, 20, hz));
        EXPECT_LT(high.back(), 1e-3f) << hz;
        EXPECT_TRUE(w.silent()) << hz;
    }
}

}  // namespace
