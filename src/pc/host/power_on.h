// A machine powered on as a host or a program on its own powers its own
// on, for tests and benchmarks of the front-ends that need one in hand.
#pragma once
#include "pc/machine.h"

namespace pc::hostlink {

// Mode 3 (7 on mda/hercules) with blank text memory, the data area
// filled, the clock started from local midnight.
void powerOn(Machine& m, MachineKind kind, MouseKind mouse);

}  // namespace pc::hostlink
