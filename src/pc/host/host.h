// One screen for a whole chain of programs. A hosting process (the
// launcher, the demo) owns the front-end and the machine in shared memory;
// every program it starts attaches to that machine instead of opening a
// front-end of its own, and leaves it as it stood when the program ends.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "pc/front.h"
#include "pc/machine.h"

namespace pc {

// Called by boot(): when this process was started by a host, maps the
// host's machine, sets `front` to a front-end that talks to the host and
// returns the machine; otherwise returns nullptr and leaves `front` alone.
// A process that has created a Host and then boots attaches to its own
// host the same way (the launcher writes its console lines on the one
// screen).
Machine* attachToHost(std::unique_ptr<Front>& front);

// True when this process runs attached to a host (after boot).
bool hosted();
// Ctrl+F9 or a closed window: tells the host that the person wants the
// whole chain to end, so it starts nothing after the running program.
// Nothing happens when this process is not hosted.
void endChain();

// The host side. One per process.
class Host {
public:
    // Opens the front-end that PELLAVON_VIDEO names and a fresh machine in
    // shared memory, set up from the settings (pc/settings.h: the machine,
    // the mouse, the start ticks) the way a program on its own sets up its
    // own, with PELLAVON_KEYS loaded as the key script of the whole chain.
    // nullptr when that cannot be done; `error` then says why (for a bad
    // setting, the message a program on its own gives).
    static std::unique_ptr<Host> create(const char* title, std::string* error = nullptr);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Machine& machine();
    Front& front();

    // Starts the program argv[0] (a host path) with argv, in cwd (empty:
    // the host's own), with the host's environment plus envAdditions
    // ("NAME=VALUE"; "NAME=" removes NAME), attached to this machine.
    // Services it until it ends: presents its frames, forwards input and
    // tones. Returns its exit status, 128 + signal when it was killed, -1
    // when it could not be started (lastError says why; 127 when the
    // program file could not be executed). With programFd (a descriptor
    // of the program file), that file is run, whatever argv[0] names now:
    // what was checked is what runs.
    int run(const std::vector<std::string>& argv, const std::vector<std::string>& envAdditions = {},
            const std::string& cwd = {}, int programFd = -1);
    const std::string& lastError() const;
    // The signal that killed the program of the last run, 0 when it ended
    // by itself (or never started): a status of 128 + n from run() may be
    // a program's own exit code as well.
    int lastSignal() const;
    // The person has asked to end (Ctrl+F9, the window closed, the
    // terminal gone), in this process or in a program it ran: a chain of
    // programs ends rather than start the next one.
    bool endRequested() const;

    struct Impl;

private:
    explicit Host(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pc
