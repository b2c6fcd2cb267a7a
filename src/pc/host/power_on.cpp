/*
 * Both functions start the machine through rt::startMachine; the chain's one also loads a key
 * script.
 */
#include "pc/host/power_on.h"

#include "pc/runtime_internal.h"
#include "pc/script.h"
#include "pc/settings.h"

namespace pc::hostlink {

void powerOn(Machine& m, MachineKind kind, MouseKind mouse) { rt::startMachine(m, kind, mouse, nullptr); }

bool powerOnForChain(Machine& m, const settings::Settings& s, Front& front, std::string& why) {
    // Ticks go by pointer, so a given 0 differs from none given.
    rt::startMachine(m, settings::machineFor(s, front), s.mouse, s.ticksGiven ? &s.ticks : nullptr);
    if (script::load(m, s.keys.empty() ? nullptr : s.keys.c_str(), why)) return true;
    why = "PELLAVON_KEYS: " + why;
    // m stays started here; Host::create restores the front-end.
    return false;
}

}  // namespace pc::hostlink
