// The front-end of a program whose standard output is redirected while its
// standard input is a terminal (`vexum /P > list.txt`): the output goes to
// the file and nothing is shown, but the keys typed at the terminal reach
// the program in real time, so a wait for a key waits for the person.
// The terminal is taken only once the program first waits: one that never
// does (`vexum | more`) leaves it, and its keys, to the reader after it.
// A chain in that case draws its one screen on that terminal instead.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/front.h"
#include "pc/front/term/term_front.h"

namespace pc {

namespace {

class KeyboardFront final : public Front {
public:
    bool start() { return isatty(0) && tcgetattr(0, &saved_) == 0; }
    ~KeyboardFront() override { restore(); }

    const char* name() const override { return "keyboard"; }
    void present(const Machine&) override {}
    void tone(unsigned) override {}

    bool pollEvent(HostEvent& e) override {
        if (raw_) readWaiting(0);
        decoder_.expire(term::nowMs());
        return decoder_.next(e);
    }

    void waitEvent(int timeoutMs) override {
        if (!raw_ && !closed_) takeOver();
        int64_t now = term::nowMs();
        int expiry = decoder_.msUntilExpiry(now);
        if (expiry >= 0 && expiry < timeoutMs) timeoutMs = expiry;
        readWaiting(timeoutMs < 0 ? 0 : timeoutMs);
    }

    // Safe from a signal handler: one system call.
    void restore() override {
        if (raw_) tcsetattr(0, TCSANOW, &saved_);
        raw_ = false;
    }

private:
    // One key at a time and no echo; Ctrl+C still interrupts.
    void takeOver() {
        termios raw = saved_;
        raw.c_lflag &= tcflag_t(~(ICANON | ECHO | IEXTEN));
        raw.c_iflag &= tcflag_t(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(0, TCSANOW, &raw) == 0) raw_ = true;
        else closed_ = true;   // not ours to use: wait on the clock alone
    }

    // Feeds what the terminal has, waiting up to ms for the first byte.
    void readWaiting(int ms) {
        if (closed_) {
            if (ms > 0) poll(nullptr, 0, ms);
            return;
        }
        pollfd p{0, POLLIN, 0};
        int r = poll(&p, 1, ms);
        if (r <= 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) return;
        char buf[256];
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n > 0) decoder_.feed(buf, size_t(n), term::nowMs());
        else if (n == 0 || (errno != EINTR && errno != EAGAIN)) closed_ = true;   // the terminal went away
    }

    termios saved_{};
    bool raw_ = false;
    bool closed_ = false;
    term::InputDecoder decoder_;
};

}  // namespace

std::unique_ptr<Front> createKeyboardFront() {
    auto f = std::make_unique<KeyboardFront>();
    if (!f->start()) return nullptr;
    return f;
}

// The front-end draws on standard output, so that becomes the terminal from
// here on; the file keeps what was written before.
std::unique_ptr<Front> createTermFrontOnInputTerminal() {
    if (!isatty(0) || isatty(1)) return nullptr;
    int tty = (fcntl(0, F_GETFL) & O_ACCMODE) == O_RDWR ? fcntl(0, F_DUPFD_CLOEXEC, 3) : -1;
    if (tty < 0)
        if (const char* name = ttyname(0)) tty = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return nullptr;
    std::fflush(stdout);
    int saved = fcntl(1, F_DUPFD_CLOEXEC, 3);
    std::unique_ptr<Front> f;
    if (dup2(tty, 1) == 1) f = createTermFront();
    ::close(tty);
    if (!f) {
        if (saved >= 0) dup2(saved, 1);
        else ::close(1);
    }
    if (saved >= 0) ::close(saved);
    return f;
}

}  // namespace pc
