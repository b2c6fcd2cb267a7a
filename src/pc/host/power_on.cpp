#include "pc/host/power_on.h"

#include "pc/runtime_internal.h"

namespace pc::hostlink {

void powerOn(Machine& m, MachineKind kind, MouseKind mouse) { rt::startMachine(m, kind, mouse, nullptr); }

}  // namespace pc::hostlink
