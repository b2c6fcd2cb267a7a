// The game's display module with one line planted that breaks the rules of
// pc/program_rules.h. The layering tests compile it as program code once
// for each PLANT_* and expect the rule's own error; with none it compiles,
// so the error comes from the planted line and nothing else.
#include "game/display.cpp"

#if defined(PLANT_MACHINE_RECORD)
// The machine record itself, through the run time's accessor.
int planted() { return pc::machine().planes[0][0]; }
#elif defined(PLANT_MACHINE_HEADER)
// A header that brings the machine record in on the way (the front-end
// interface includes pc/machine.h).
#include "pc/front.h"
#elif defined(PLANT_HOST_ENVIRONMENT)
const char* planted() { return std::getenv("HOME"); }
#elif defined(PLANT_HOST_CLOCK)
long planted() { return long(::time(nullptr)); }
#elif defined(PLANT_HOST_STREAM)
#include <fstream>
bool planted() { return std::ifstream("/etc/passwd").good(); }
#endif
