// The headless front-end: nothing to show, nothing to hear. Its clock is
// virtual; the run time does the rest (the script, dumps, the speaker log).
#include "pc/front.h"

namespace pc {

namespace {

class HeadlessFront final : public Front {
public:
    const char* name() const override { return "headless"; }
    void present(const Machine&) override {}
    bool pollEvent(HostEvent&) override { return false; }
    void waitEvent(int) override {}
    void tone(unsigned) override {}
    bool virtualTime() const override { return true; }
};

}  // namespace

std::unique_ptr<Front> createHeadlessFront() { return std::make_unique<HeadlessFront>(); }

}  // namespace pc
