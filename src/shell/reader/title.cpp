#include "shell/reader/title.h"

#include "pc/clock.h"
#include "pc/pc.h"
#include "shell/screen/input.h"

namespace qrx::reader {

const TitleOps* titleOps = nullptr;

void TitlePause::pause(unsigned ms) {
    if (keyPressed) return;
    uint32_t ticks = (ms * 182 + 5000) / 10000;
    if (ticks == 0) ticks = 1;
    uint32_t start = pc::biosTicks();
    for (;;) {
        if (screen::pollInput()) {
            keyPressed = true;
            return;
        }
        if (pc::biosTicks() - start >= ticks) return;
        pc::pollWait();
    }
}

}  // namespace qrx::reader
