// One screen for a whole chain of programs. A hosting process (the
// launcher, the demo) owns the front-end and the machine in shared memory;
// every program it starts attaches to that machine instead of opening a
// front-end of its own, and leaves it as it stood when the program ends.
#pragma once
#include <memory>

#include "pc/front.h"
#include "pc/machine.h"

namespace pc {

// Called by boot(): when this process was started by a host, maps the
// host's machine, sets `front` to a front-end that talks to the host and
// returns the machine; otherwise returns nullptr and leaves `front` alone.
Machine* attachToHost(std::unique_ptr<Front>& front);

}  // namespace pc
