// The PC speaker: the front-end plays the tone; a headless run keeps a log
// of every tone with its length on the virtual clock.
#include "pc/speaker.h"

#include "pc/clock.h"
#include "pc/dump.h"
#include "pc/pc.h"
#include "pc/runtime_internal.h"

namespace pc::speaker {

namespace {

int64_t gToneStartNs = 0;

void endTone(Machine& m) {
    if (rt::virtualTime() && *rt::dumpDir()) {
        int64_t ms = (rt::elapsedNs(m) - gToneStartNs) / 1000000;
        dump::appendSpeakerLog(rt::dumpDir(), m.speakerHz, unsigned(ms < 0 ? 0 : ms));
    }
    m.speakerHz = 0;
}

}  // namespace

void sound(unsigned hz) {
    if (hz == 0) {
        noSound();
        return;
    }
    if (hz > 65535) hz = 65535;
    Machine& m = machine();
    if (m.speakerHz == hz) return;
    if (m.speakerHz) endTone(m);
    m.speakerHz = uint16_t(hz);
    gToneStartNs = rt::elapsedNs(m);
    if (Front* f = rt::front()) f->tone(hz);
}

void noSound() {
    Machine& m = machine();
    if (!m.speakerHz) return;
    endTone(m);
    if (Front* f = rt::front()) f->tone(0);
}

void beep(unsigned hz, unsigned ms) {
    sound(hz);
    delayMs(ms);
    noSound();
}

}  // namespace pc::speaker
