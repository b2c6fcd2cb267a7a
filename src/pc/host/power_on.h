// A machine powered on as a host or a program on its own powers its own
// on, for tests and benchmarks of the front-ends that need one in hand.
#pragma once
#include <string>

#include "pc/machine.h"

namespace pc {
class Front;
namespace settings { struct Settings; }
}  // namespace pc

namespace pc::hostlink {

// Mode 3 (7 on mda/hercules) with blank text memory, the data area
// filled, the clock started from local midnight.
void powerOn(Machine& m, MachineKind kind, MouseKind mouse);

// The machine of a whole chain, powered on from the reader's settings as a
// program on its own powers its own, with the key script loaded. False with
// the reason when the script cannot be read.
bool powerOnForChain(Machine& m, const settings::Settings& s, Front& front, std::string& why);

}  // namespace pc::hostlink
