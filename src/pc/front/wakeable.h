// A front-end that another thread can wake while it sits in waitEvent: the
// host waits for its front-end's input and its program's messages at once.
#pragma once

namespace pc {

class Wakeable {
public:
    virtual ~Wakeable() = default;
    // Thread-safe; makes the current or the next waitEvent return.
    virtual void wakeUp() = 0;
};

}  // namespace pc
