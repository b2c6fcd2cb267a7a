// The in-process host: one machine, the real front-end, and the chain's
// programs called on this thread one after another. Each program attaches
// to the host as a program of its own process would (attachToHost finds
// the host here and gives it the front-end that passes to the host's), and
// the run time puts the caller's state aside while it runs (rt::runHere).
#include "pc/host/in_process.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/host/link.h"
#include "pc/host/power_on.h"
#include "pc/host/self.h"
#include "pc/host/host.h"
#include "pc/runtime_internal.h"
#include "pc/settings.h"

namespace pc {

namespace {

const inprocess::Program* gPrograms = nullptr;
size_t gProgramCount = 0;
inprocess::FrontFactory gFrontFactory = nullptr;

const inprocess::Program* programFor(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (size_t i = 0; i < gProgramCount; ++i)
        if (name == gPrograms[i].name) return &gPrograms[i];
    return nullptr;
}

// The environment a program runs with: the host's plus the additions, put
// back as it was when the program has ended.
class EnvironmentFor {
public:
    explicit EnvironmentFor(const std::vector<std::string>& additions) {
        for (const std::string& a : additions) {
            size_t eq = a.find('=');
            std::string name = a.substr(0, eq);
            const char* old = std::getenv(name.c_str());
            saved_.push_back({name, old ? old : "", old != nullptr});
            if (eq == std::string::npos || eq + 1 == a.size()) unsetenv(name.c_str());
            else setenv(name.c_str(), a.c_str() + eq + 1, 1);
        }
    }
    ~EnvironmentFor() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->was) setenv(it->name.c_str(), it->value.c_str(), 1);
            else unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved { std::string name, value; bool was; };
    std::vector<Saved> saved_;
};

}  // namespace

void inprocess::setPrograms(const Program* table, size_t count) {
    gPrograms = table;
    gProgramCount = count;
}

void inprocess::setFrontFactory(FrontFactory factory) { gFrontFactory = factory; }

struct Host::Impl {
    Machine machine;
    std::unique_ptr<Front> front;
    std::string error;
    bool endAsked = false;

    int pumpInput() {
        int n = 0;
        HostEvent e;
        while (front->pollEvent(e)) {
            if (e.type == HostEvent::Quit) endAsked = true;
            if (hostlink::ringPush(machine.input, e)) ++n;
        }
        return n;
    }
};

namespace {
Host::Impl* gHost = nullptr;
}  // namespace

Host::Impl* hostlink::selfHost() { return gHost; }
Front& hostlink::selfFront(Host::Impl* h) { return *h->front; }
Machine& hostlink::selfMachine(Host::Impl* h) { return h->machine; }
int hostlink::selfPump(Host::Impl* h) { return h->pumpInput(); }
void hostlink::selfEndChain(Host::Impl* h) { h->endAsked = true; }

Host::Host(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Host::~Host() {
    if (gHost == impl_.get()) gHost = nullptr;
    if (impl_->front) impl_->front->restore();
    impl_->front.reset();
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
    if (gFrontFactory) impl->front = gFrontFactory();
    if (!impl->front) impl->front = settings::openFront(s, title ? title : "Pellavon", why, settings::Output::SharedScreen);
    if (!impl->front) return fail(why);
    Machine& m = impl->machine;
    if (!hostlink::powerOnForChain(m, s, *impl->front, why)) {
        impl->front->restore();
        return fail(why);
    }
    gHost = impl.get();
    return std::unique_ptr<Host>(new Host(std::move(impl)));
}

Machine& Host::machine() { return impl_->machine; }
bool Host::endRequested() const { return impl_->endAsked; }
Front& Host::front() { return *impl_->front; }
const std::string& Host::lastError() const { return impl_->error; }
// Nothing here is killed by a signal: a program ends through its exit chain.
int Host::lastSignal() const { return 0; }

// Only the programs linked in run here: a host executable on a drive
// (programFd) is no program of this process, and is refused as a file
// that cannot be executed.
int Host::run(const std::vector<std::string>& argv, const std::vector<std::string>& envAdditions,
              const std::string& cwd, int programFd) {
    Impl& h = *impl_;
    h.error.clear();
    if (argv.empty()) {
        h.error = "no program to run";
        return -1;
    }
    const inprocess::Program* p = programFd >= 0 ? nullptr : programFor(argv[0]);
    if (!p) {
        h.error = "cannot run " + argv[0] + ": no such program here";
        return 127;
    }
    (void)cwd;   // the program's folder is its DOS current directory, given in the environment
    EnvironmentFor env(envAdditions);
    // A program of its own process starts with a DOS of its own: no file
    // open, the drives and folders of its environment.
    dos::configure(settings::drives(), settings::startDirectory(), settings::printer());
    if (p->reset) p->reset();
    std::vector<std::string> args(argv);
    std::vector<char*> cargv;
    for (std::string& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    int status = rt::runHere(p->entry, int(args.size()), cargv.data());
    // No tone left sounding, and the screen as the program left it.
    h.machine.speakerHz = 0;
    h.front->tone(0);
    h.front->present(h.machine);
    return status;
}

}  // namespace pc
