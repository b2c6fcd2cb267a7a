// Stand-in until hosting lands: no program is ever hosted.
#include "pc/host.h"

namespace pc {
Machine* attachToHost(std::unique_ptr<Front>&) { return nullptr; }
}  // namespace pc
