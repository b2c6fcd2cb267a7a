// The program side of hosting: attaching to the host's machine and the
// front-end that talks to the host instead of a screen of its own.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/dos.h"
#include "pc/host/link.h"
#include "pc/host/self.h"
#include "pc/host/host.h"

namespace pc {

namespace {

bool gHosted = false;
class ClientFront;
ClientFront* gClient = nullptr;

bool sendAll(int fd, const uint8_t* p, size_t n) {
    for (;;) {
        if (send(fd, p, n, MSG_NOSIGNAL) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

// A program started by a host.
class ClientFront : public Front {
public:
    ClientFront(int sock, hostlink::Shared* shared) : sock_(sock), shared_(shared) { gClient = this; }
    ~ClientFront() override {
        if (gClient == this) gClient = nullptr;
        close(sock_);
    }

    void endChain() {
        uint8_t m = hostlink::MSG_END_CHAIN;
        if (!gone_ && !sendAll(sock_, &m, 1)) gone_ = true;
    }

    const char* name() const override { return "hosted"; }

    void present(const Machine&) override {
        uint8_t m = hostlink::MSG_PRESENT;
        // A full socket means presents are already waiting: one is enough.
        if (!gone_ && send(sock_, &m, 1, MSG_DONTWAIT | MSG_NOSIGNAL) < 0 && errno != EAGAIN &&
            errno != EWOULDBLOCK)
            gone_ = true;
    }

    bool pollEvent(HostEvent& e) override {
        drain(0);
        if (hostlink::ringPop(shared_->machine.input, e)) return true;
        if (gone_ && !quitSent_) {
            // The host is gone: end the program the way the person would.
            quitSent_ = true;
            e = HostEvent{};
            e.type = HostEvent::Quit;
            return true;
        }
        return false;
    }

    void waitEvent(int timeoutMs) override {
        if (!hostlink::ringEmpty(shared_->machine.input) || gone_) return;
        drain(timeoutMs);
    }

    void tone(unsigned hz) override {
        uint8_t m[5] = {hostlink::MSG_TONE};
        uint32_t v = hz;
        std::memcpy(m + 1, &v, 4);
        if (!gone_ && !sendAll(sock_, m, sizeof m)) gone_ = true;
    }

    bool virtualTime() const override { return shared_->virtualTime != 0; }

    bool writeConsole(const uint8_t* bytes, size_t n) override {
        bool shown = true;
        do {
            size_t k = n < hostlink::MAX_MESSAGE ? n : hostlink::MAX_MESSAGE;
            uint8_t m[hostlink::MAX_MESSAGE + 1];
            m[0] = hostlink::MSG_WRITE_CONSOLE;
            std::memcpy(m + 1, bytes, k);
            uint8_t reply[16];
            if (!request(m, k + 1, hostlink::MSG_REPLY_BOOL, reply)) return false;
            shown = shown && reply[1] != 0;
            if (!shown) return false;
            bytes += k;
            n -= k;
        } while (n > 0);
        return shown;
    }

    void consoleSize(int& columns, int& rows) override {
        columns = rows = 0;
        uint8_t m = hostlink::MSG_CONSOLE_SIZE;
        uint8_t reply[16];
        if (!request(&m, 1, hostlink::MSG_REPLY_SIZE, reply)) return;
        int32_t c, r;
        std::memcpy(&c, reply + 1, 4);
        std::memcpy(&r, reply + 5, 4);
        columns = c;
        rows = r;
    }

    void setTitle(const char* title) override {
        uint8_t m[256] = {hostlink::MSG_TITLE};
        size_t n = strnlen(title ? title : "", 254);
        std::memcpy(m + 1, title, n);
        if (!gone_ && !sendAll(sock_, m, n + 1)) gone_ = true;
    }

private:
    // Reads wake-ups (waiting up to timeoutMs for the first).
    void drain(int timeoutMs) {
        if (gone_) return;
        pollfd p{sock_, POLLIN, 0};
        int r = poll(&p, 1, timeoutMs);
        if (r <= 0) return;
        uint8_t buf[64];
        for (;;) {
            ssize_t n = recv(sock_, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) gone_ = true;
            if (n < 0 && errno == EINTR) continue;
            return;
        }
    }

    // Sends a request and waits for its answer, skipping wake-ups.
    bool request(const uint8_t* m, size_t n, uint8_t replyType, uint8_t reply[16]) {
        if (gone_ || !sendAll(sock_, m, n)) { gone_ = true; return false; }
        for (;;) {
            ssize_t k = recv(sock_, reply, 16, 0);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) { gone_ = true; return false; }
            if (reply[0] == replyType) return true;
        }
    }

    int sock_;
    hostlink::Shared* shared_;
    bool gone_ = false;
    bool quitSent_ = false;
};

// The host's own process on its machine: the real front-end, with input
// going through the ring like everyone else's.
class SelfFront : public Front {
public:
    explicit SelfFront(Host::Impl* h) : h_(h) {}
    const char* name() const override { return live() ? hostlink::selfFront(h_).name() : "hosted"; }
    MachineKind defaultMachine() const override {
        return live() ? hostlink::selfFront(h_).defaultMachine() : Front::defaultMachine();
    }
    bool textOnly() const override { return live() && hostlink::selfFront(h_).textOnly(); }
    void present(const Machine& m) override { if (live()) hostlink::selfFront(h_).present(m); }
    bool pollEvent(HostEvent& e) override {
        if (!live()) return false;
        hostlink::selfPump(h_);
        return hostlink::ringPop(hostlink::selfMachine(h_).input, e);
    }
    void waitEvent(int timeoutMs) override {
        if (!live() || !hostlink::ringEmpty(hostlink::selfMachine(h_).input)) return;
        hostlink::selfFront(h_).waitEvent(timeoutMs);
    }
    void tone(unsigned hz) override { if (live()) hostlink::selfFront(h_).tone(hz); }
    bool virtualTime() const override { return live() && hostlink::selfFront(h_).virtualTime(); }
    bool writeConsole(const uint8_t* b, size_t n) override {
        return live() && hostlink::selfFront(h_).writeConsole(b, n);
    }
    void consoleSize(int& c, int& r) override {
        if (live()) hostlink::selfFront(h_).consoleSize(c, r);
        else c = r = 0;
    }
    void restore() override { if (live()) hostlink::selfFront(h_).restore(); }
    void setTitle(const char* t) override { if (live()) hostlink::selfFront(h_).setTitle(t); }

private:
    bool live() const { return hostlink::selfHost() == h_; }
    Host::Impl* h_;
};

int envFd(const char* name) {
    const char* s = getenv(name);
    if (!s || !*s) return -1;
    char* end;
    long v = strtol(s, &end, 10);
    if (*end || v < 0 || v > 1 << 20) return -1;
    return int(v);
}

}  // namespace

bool hosted() { return gHosted; }

void endChain() {
    if (Host::Impl* h = hostlink::selfHost()) hostlink::selfEndChain(h);
    else if (gClient) gClient->endChain();
}

Machine* attachToHost(std::unique_ptr<Front>& front) {
    if (Host::Impl* h = hostlink::selfHost()) {
        front = std::make_unique<SelfFront>(h);
        gHosted = true;
        return &hostlink::selfMachine(h);
    }
    int sock = envFd(hostlink::ENV_SOCKET);
    int mem = envFd(hostlink::ENV_MEMORY);
    // Programs this one starts are not hosted.
    unsetenv(hostlink::ENV_SOCKET);
    unsetenv(hostlink::ENV_MEMORY);
    if (sock < 0 || mem < 0) return nullptr;
    fcntl(sock, F_SETFD, FD_CLOEXEC);
    void* p = mmap(nullptr, sizeof(hostlink::Shared), PROT_READ | PROT_WRITE, MAP_SHARED, mem, 0);
    close(mem);
    if (p == MAP_FAILED) { close(sock); return nullptr; }
    auto* shared = static_cast<hostlink::Shared*>(p);
    if (shared->magic != hostlink::Shared::MAGIC || shared->version != hostlink::Shared::VERSION ||
        shared->machineSize != sizeof(Machine) || shared->machine.magic != Machine::MAGIC ||
        shared->machine.version != Machine::VERSION) {
        munmap(p, sizeof(hostlink::Shared));
        close(sock);
        return nullptr;
    }
    front = std::make_unique<ClientFront>(sock, shared);
    gHosted = true;
    // The chain waits for what this program's writes left to be committed
    // behind it before the next shell reads them (pc/dos.h: Flush::Behind).
    dos::setWritesBehind(true);
    return &shared->machine;
}

}  // namespace pc
