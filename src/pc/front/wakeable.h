// What a host needs of its front-end beyond Front: another thread can wake
// it while it sits in waitEvent (the host waits for input and for its
// program's messages at once), a frame held back by the rate limit can be
// shown at once (the end of a program), and it tells when the person has
// closed it.
#pragma once

namespace pc {

class Wakeable {
public:
    virtual ~Wakeable() = default;
    // Thread-safe; makes the current or the next waitEvent return.
    virtual void wakeUp() = 0;
    // Shows a frame that present() held back; with wait, returns once it is
    // on the screen.
    virtual void flush(bool wait = true) { (void)wait; }
    // The window was closed (or the terminal hung up).
    virtual bool closed() const { return false; }
};

}  // namespace pc
