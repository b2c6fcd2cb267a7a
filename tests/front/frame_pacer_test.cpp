// The window's frame rate: a burst after a pause is drawn at once, a
// steady stream of presents is held to one frame a period.
#include <gtest/gtest.h>

#include <string>

#include "pc/front/frame_pacer.h"

namespace {

// Presents at the times given (ms), each drawn when the pacer lets it, or
// as soon after as it lets (as the window's wait does); which were drawn at
// once ("D") and which later ("h").
std::string drawnAtOnce(pc::pacing::FramePacer& p, std::initializer_list<uint32_t> times) {
    std::string out;
    uint32_t heldUntil = 0;
    bool held = false;
    for (uint32_t t : times) {
        if (held && t >= heldUntil) {
            p.drew(heldUntil);
            held = false;
        }
        if (held) {
            out += 'h';   // replaces the frame waiting to be drawn
        } else if (p.mayDraw(t)) {
            p.drew(t);
            out += 'D';
        } else {
            heldUntil = t + p.wait(t);
            held = true;
            out += 'h';
        }
    }
    return out;
}

}  // namespace

TEST(FramePacer, ABurstAfterAPauseIsDrawnAtOnceASteadyStreamIsHeld) {
    struct Case { const char* what; std::initializer_list<uint32_t> times; const char* want; };
    const Case cases[] = {
        {"a hand-over: three screens in 5 ms", {1000, 1003, 1005}, "DDD"},
        {"four at once, the fifth waits", {1000, 1001, 1002, 1003, 1004}, "DDDDh"},
        {"after a pause the burst is back", {1000, 1001, 1002, 1003, 1004, 2000, 2001, 2002}, "DDDDhDDD"},
        {"one a frame's time is never held", {1000, 1016, 1032, 1048, 1064, 1080, 1096}, "DDDDDDD"},
    };
    for (const Case& c : cases) {
        pc::pacing::FramePacer p(16, 4);
        EXPECT_EQ(drawnAtOnce(p, c.times), c.want) << c.what;
    }
    // Presents every millisecond for a second: about 60 frames, never more
    // than one a frame's time past the burst.
    pc::pacing::FramePacer p(16, 4);
    int drawn = 0;
    for (uint32_t t = 5000; t < 6000; ++t)
        if (p.mayDraw(t)) {
            p.drew(t);
            ++drawn;
        }
    EXPECT_GE(drawn, 60);
    EXPECT_LE(drawn, 1000 / 16 + 4);
    // The clock wraps (SDL's, after 49 days): the time since the last frame
    // is what counts.
    pc::pacing::FramePacer w(16, 4);
    w.drew(0xFFFFFFF0u);
    w.drew(0xFFFFFFF1u);
    w.drew(0xFFFFFFF2u);
    w.drew(0xFFFFFFF3u);
    EXPECT_FALSE(w.mayDraw(0xFFFFFFF4u));
    EXPECT_EQ(w.wait(0xFFFFFFF4u), 12u);
    EXPECT_TRUE(w.mayDraw(0x00000010u));
}
