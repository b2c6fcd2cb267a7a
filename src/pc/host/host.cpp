// The host side of one screen for the whole chain: the machine in shared
// memory, the real front-end, and the loop that serves a program started on
// that machine until it ends.
#include "pc/host/host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "pc/host/link.h"
#include "pc/host/power_on.h"
#include "pc/host/self.h"
#include "pc/front/wakeable.h"
#include "pc/settings.h"

extern char** environ;

namespace pc {

namespace {

int pidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

int statusCode(int st) {
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
    return -1;
}

}  // namespace

struct Host::Impl {
    hostlink::Shared* shared = nullptr;
    int memfd = -1;
    std::unique_ptr<Front> front;
    Wakeable* wakeable = nullptr;
    std::string error;

    // What the helper thread has read from the running program.
    struct Request { uint8_t type; std::string bytes; };
    std::mutex mu;
    std::condition_variable cv;
    bool presentPending = false;
    std::vector<unsigned> tones;
    bool titlePending = false;
    std::string title;
    std::deque<Request> requests;
    bool ended = false;
    int endStatus = -1;
    int endSignal = 0;    // the signal that ended the last program, 0 if it exited

    // Ctrl+F9 or a closed window, seen here or told by the program.
    std::atomic<bool> endAsked{false};

    int sock = -1;        // host end of the running program's socketpair
    pid_t child = -1;

    Machine& machine() { return shared->machine; }

    void notify() {
        cv.notify_all();
        if (wakeable) wakeable->wakeUp();
    }

    // Front-end input into the machine's ring, where the running program
    // (or the next one) reads it. Returns how many events went in.
    int pumpInput(int* quits = nullptr) {
        int n = 0;
        HostEvent e;
        while (front->pollEvent(e)) {
            if (e.type == HostEvent::Quit) {
                endAsked = true;
                if (quits) ++*quits;
            }
            if (hostlink::ringPush(machine().input, e)) ++n;
        }
        return n;
    }

    void readMessages(int fd, bool& closed) {
        uint8_t buf[hostlink::MAX_MESSAGE + 16];
        for (;;) {
            ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0) { closed = true; return; }
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) closed = true;
                return;
            }
            std::lock_guard<std::mutex> lock(mu);
            switch (buf[0]) {
            case hostlink::MSG_PRESENT: presentPending = true; break;
            case hostlink::MSG_END_CHAIN: endAsked = true; break;
            case hostlink::MSG_TONE:
                if (n >= 5) { uint32_t hz; std::memcpy(&hz, buf + 1, 4); tones.push_back(hz); }
                break;
            case hostlink::MSG_TITLE:
                title.assign(reinterpret_cast<char*>(buf + 1), size_t(n - 1));
                titlePending = true;
                break;
            case hostlink::MSG_WRITE_CONSOLE:
            case hostlink::MSG_CONSOLE_SIZE:
                requests.push_back({buf[0], std::string(reinterpret_cast<char*>(buf + 1), size_t(n - 1))});
                break;
            default: break;
            }
        }
    }

    // Runs on a thread of its own while a program runs: reads its messages
    // and notices its end, waking the main loop for each.
    void watch(pid_t pid, int fd) {
        int pidfd = pidfdOpen(pid);
        bool closed = false;
        for (;;) {
            pollfd p[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
            int np = pidfd >= 0 ? 2 : 1;
            if (closed) { p[0].fd = -1; }
            if (closed && pidfd < 0) break;
            int r = poll(p, nfds_t(np), -1);
            if (r < 0 && errno != EINTR) break;
            if (!closed && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) readMessages(fd, closed);
            if (np == 2 && (p[1].revents & POLLIN)) break;
            notify();
        }
        if (!closed) readMessages(fd, closed);
        int st = 0;
        pid_t w;
        do w = waitpid(pid, &st, 0); while (w < 0 && errno == EINTR);
        if (pidfd >= 0) close(pidfd);
        {
            std::lock_guard<std::mutex> lock(mu);
            ended = true;
            endStatus = w == pid ? statusCode(st) : -1;
            endSignal = w == pid && WIFSIGNALED(st) ? WTERMSIG(st) : 0;
        }
        notify();
    }

    void answer(const Request& r) {
        uint8_t out[16];
        size_t n = 0;
        if (r.type == hostlink::MSG_WRITE_CONSOLE) {
            out[0] = hostlink::MSG_REPLY_BOOL;
            out[1] = front->writeConsole(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size()) ? 1 : 0;
            n = 2;
        } else {
            int32_t c = 0, rows = 0;
            int ci = 0, ri = 0;
            front->consoleSize(ci, ri);
            c = ci;
            rows = ri;
            out[0] = hostlink::MSG_REPLY_SIZE;
            std::memcpy(out + 1, &c, 4);
            std::memcpy(out + 5, &rows, 4);
            n = 9;
        }
        while (send(sock, out, n, MSG_NOSIGNAL) < 0 && errno == EINTR) {}
    }

    void wakeChild() {
        uint8_t m = hostlink::MSG_WAKE;
        send(sock, &m, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    }

    int serve(pid_t pid) {
        {
            std::lock_guard<std::mutex> lock(mu);
            presentPending = titlePending = ended = false;
            tones.clear();
            requests.clear();
            endStatus = -1;
            endSignal = 0;
        }
        std::thread watcher([this, pid, fd = sock] { watch(pid, fd); });
        using Clock = std::chrono::steady_clock;
        int quits = 0;
        Clock::time_point firstQuit{};
        bool terminated = false;
        // Anything typed before the program started is already waiting.
        if (!hostlink::ringEmpty(machine().input)) wakeChild();
        for (;;) {
            int before = quits;
            if (pumpInput(&quits) > 0) wakeChild();
            if (quits > before) {
                // A program that ignores Quit is ended for it on the second
                // request a moment later, so the host never hangs on it.
                if (before == 0) firstQuit = Clock::now();
                else if (Clock::now() - firstQuit > std::chrono::seconds(1)) {
                    kill(pid, terminated ? SIGKILL : SIGTERM);
                    terminated = true;
                    firstQuit = Clock::now();
                }
            }
            bool present, titleNow, done;
            std::vector<unsigned> t;
            std::deque<Request> reqs;
            std::string ttl;
            {
                std::lock_guard<std::mutex> lock(mu);
                present = presentPending;
                presentPending = false;
                t.swap(tones);
                reqs.swap(requests);
                titleNow = titlePending;
                titlePending = false;
                ttl = title;
                done = ended;
            }
            for (const auto& r : reqs) answer(r);
            for (unsigned hz : t) front->tone(hz);
            if (titleNow) front->setTitle(ttl.c_str());
            if (present) front->present(machine());
            if (done) break;
            if (wakeable) {
                front->waitEvent(100);
            } else {
                std::unique_lock<std::mutex> lock(mu);
                cv.wait_for(lock, std::chrono::milliseconds(100), [this] {
                    return presentPending || !tones.empty() || titlePending || !requests.empty() || ended;
                });
            }
        }
        watcher.join();
        int status;
        {
            std::lock_guard<std::mutex> lock(mu);
            status = endStatus;
        }
        // The screen as the program left it, and no tone left sounding by
        // a program that died with the speaker on.
        if (machine().speakerHz != 0) machine().speakerHz = 0;
        front->tone(0);
        front->present(machine());
        // Drawn now, not waited for: the next program starts while it is sent.
        if (wakeable) wakeable->flush(false);
        return status;
    }
};

namespace {

Host::Impl* gHost = nullptr;

// While a program runs, an end signal sent to the host alone (kill, not
// the terminal's Ctrl+C, which reaches the program too) is passed on to the
// program, so it ends through its own exit chain and the host follows.
volatile sig_atomic_t gRunningChild = 0;
struct sigaction gOldEnd[3];
constexpr int END_SIGNALS[3] = {SIGINT, SIGTERM, SIGHUP};

void onEndSignal(int sig, siginfo_t* info, void* context) {
    pid_t child = gRunningChild;
    if (child > 0 && info && info->si_code <= 0) kill(child, sig);
    for (int i = 0; i < 3; ++i) {
        if (END_SIGNALS[i] != sig) continue;
        const struct sigaction& old = gOldEnd[i];
        if (old.sa_flags & SA_SIGINFO) {
            if (old.sa_sigaction) old.sa_sigaction(sig, info, context);
        } else if (old.sa_handler == SIG_DFL) {
            if (gHost) gHost->front->restore();
            signal(sig, SIG_DFL);
            raise(sig);
        } else if (old.sa_handler != SIG_IGN && old.sa_handler) {
            old.sa_handler(sig);
        }
    }
}

struct ForwardSignals {
    explicit ForwardSignals(pid_t child) {
        gRunningChild = child;
        struct sigaction sa{};
        sa.sa_sigaction = onEndSignal;
        sa.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < 3; ++i) sigaction(END_SIGNALS[i], &sa, &gOldEnd[i]);
    }
    ~ForwardSignals() {
        for (int i = 0; i < 3; ++i) sigaction(END_SIGNALS[i], &gOldEnd[i], nullptr);
        gRunningChild = 0;
    }
};

// What a program's process needs between its vfork and its exec.
struct ChildStart {
    const char* dir;   // nullptr: the host's
    int sock, memfd, programFd, errFd;
    char** argv;
    char** envp;
    sigset_t mask;     // the host's, for the program
};

// The child's side of Host::run, on the host's stack: its directory and
// the two descriptors it keeps, then the program; the errno of what failed
// goes to errFd.
[[noreturn]] void startChild(const ChildStart& c) {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction sa;
        if (sigaction(sig, nullptr, &sa) == 0 && sa.sa_handler != SIG_DFL && sa.sa_handler != SIG_IGN) {
            sa.sa_handler = SIG_DFL;
            sa.sa_flags = 0;
            sigaction(sig, &sa, nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &c.mask, nullptr);
    int err = 0;
    if (c.dir && chdir(c.dir) != 0) err = errno;
    if (!err) {
        fcntl(c.sock, F_SETFD, 0);
        fcntl(c.memfd, F_SETFD, 0);
        if (c.programFd >= 0) syscall(SYS_execveat, c.programFd, "", c.argv, c.envp, AT_EMPTY_PATH);
        else execve(c.argv[0], c.argv, c.envp);
        err = errno;
    }
    ssize_t ignored = write(c.errFd, &err, sizeof err);
    (void)ignored;
    _exit(127);
}

}  // namespace

Host::Impl* hostlink::selfHost() { return gHost; }
Front& hostlink::selfFront(Host::Impl* h) { return *h->front; }
Machine& hostlink::selfMachine(Host::Impl* h) { return h->machine(); }
int hostlink::selfPump(Host::Impl* h) { return h->pumpInput(); }
void hostlink::selfEndChain(Host::Impl* h) { h->endAsked = true; }

Host::Host(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Host::~Host() {
    if (gHost == impl_.get()) gHost = nullptr;
    if (impl_->front) impl_->front->restore();
    impl_->front.reset();
    // The mapping stays: the run time of this process may still look at
    // the machine on its way out.
}

std::unique_ptr<Host> Host::create(const char* title, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Host> {
        if (error) *error = why;
        return nullptr;
    };
    if (gHost) return fail("a host is already running in this process");
    auto impl = std::make_unique<Impl>();
    settings::Settings s;
    std::string why;
    if (!settings::read(s, why)) return fail(why);
    // The chain's programs run in other folders: they dump where we do.
    if (!s.dumpDir.empty()) setenv("PELLAVON_DUMP", s.dumpDir.c_str(), 1);
    impl->front = settings::openFront(s, title ? title : "Pellavon", why, settings::Output::SharedScreen);
    if (!impl->front) return fail(why);
    impl->wakeable = dynamic_cast<Wakeable*>(impl->front.get());

    int fd = memfd_create("pellavon-machine", MFD_CLOEXEC);
    if (fd < 0) return fail(std::string("cannot create shared memory: ") + strerror(errno));
    size_t size = sizeof(hostlink::Shared);
    if (ftruncate(fd, off_t(size)) != 0) {
        close(fd);
        return fail(std::string("cannot size shared memory: ") + strerror(errno));
    }
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        close(fd);
        return fail(std::string("cannot map shared memory: ") + strerror(errno));
    }
    impl->memfd = fd;
    impl->shared = new (p) hostlink::Shared();
    impl->shared->virtualTime = impl->front->virtualTime() ? 1 : 0;

    // The machine of the whole chain, set up as a program on its own sets
    // up its own.
    Machine& m = impl->shared->machine;
    if (!hostlink::powerOnForChain(m, s, *impl->front, why)) {
        impl->front->restore();
        return fail(why);
    }
    gHost = impl.get();
    return std::unique_ptr<Host>(new Host(std::move(impl)));
}

Machine& Host::machine() { return impl_->machine(); }
bool Host::endRequested() const { return impl_->endAsked || (impl_->wakeable && impl_->wakeable->closed()); }
Front& Host::front() { return *impl_->front; }
const std::string& Host::lastError() const { return impl_->error; }

int Host::lastSignal() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->endSignal;
}

int Host::run(const std::vector<std::string>& argv, const std::vector<std::string>& envAdditions,
              const std::string& cwd, int programFd) {
    Impl& h = *impl_;
    h.error.clear();
    h.endSignal = 0;
    if (argv.empty()) { h.error = "no program to run"; return -1; }

    // Everything the child needs is built before the vfork: between it and
    // the exec only async-signal-safe calls are made.
    std::vector<std::string> env;
    auto named = [](const std::string& kv, const std::string& name) {
        return kv.size() > name.size() && kv.compare(0, name.size(), name) == 0 && kv[name.size()] == '=';
    };
    std::vector<std::string> removed = {hostlink::ENV_SOCKET, hostlink::ENV_MEMORY};
    for (const auto& a : envAdditions) {
        size_t eq = a.find('=');
        removed.push_back(eq == std::string::npos ? a : a.substr(0, eq));
    }
    for (char** e = environ; e && *e; ++e) {
        std::string kv = *e;
        bool drop = false;
        for (const auto& r : removed) drop = drop || named(kv, r);
        if (!drop) env.push_back(kv);
    }
    for (const auto& a : envAdditions) {
        size_t eq = a.find('=');
        if (eq != std::string::npos && eq + 1 < a.size()) env.push_back(a);
    }

    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
        h.error = std::string("cannot create a socket pair: ") + strerror(errno);
        return -1;
    }
    env.push_back(std::string(hostlink::ENV_SOCKET) + "=" + std::to_string(sv[1]));
    env.push_back(std::string(hostlink::ENV_MEMORY) + "=" + std::to_string(h.memfd));

    std::vector<char*> cargv, cenv;
    for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    for (const auto& e : env) cenv.push_back(const_cast<char*>(e.c_str()));
    cenv.push_back(nullptr);

    int errPipe[2];
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(sv[0]);
        close(sv[1]);
        h.error = std::string("cannot create a pipe: ") + strerror(errno);
        return -1;
    }
    // The child borrows the host's memory until its exec (vfork): copying
    // the page tables of a host with a window's buffers for a process that
    // execs at once would be most of a millisecond of every hand-over. It
    // runs with every signal blocked and the host's handlers reset (its
    // table of handlers is its own), so no handler of the host runs on the
    // borrowed stack, and it only calls what is safe there.
    ChildStart start{cwd.empty() ? nullptr : cwd.c_str(), sv[1], h.memfd, programFd, errPipe[1],
                     cargv.data(), cenv.data(), {}};
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &start.mask);
    pid_t pid = vfork();
    if (pid == 0) startChild(start);
    const int forkErr = errno;
    pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
    close(sv[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(sv[0]);
        close(errPipe[0]);
        h.error = std::string("cannot start a process: ") + strerror(forkErr);
        return -1;
    }
    int err = 0;
    ssize_t n;
    do n = read(errPipe[0], &err, sizeof err); while (n < 0 && errno == EINTR);
    close(errPipe[0]);
    if (n == ssize_t(sizeof err)) {
        int st;
        while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
        close(sv[0]);
        h.error = (!cwd.empty() && err == ENOENT ? std::string("cannot run ") + argv[0] + " in " + cwd
                                                 : std::string("cannot run ") + argv[0]) + ": " + strerror(err);
        return 127;
    }
    h.sock = sv[0];
    h.child = pid;
    int status;
    {
        ForwardSignals forward(pid);
        status = h.serve(pid);
    }
    close(h.sock);
    h.sock = -1;
    h.child = -1;
    return status;
}

}  // namespace pc
