// A host's own process attaching to its machine (see attachToHost).
#pragma once
#include "pc/host/host.h"

namespace pc::hostlink {

Host::Impl* selfHost();
Front& selfFront(Host::Impl* h);
Machine& selfMachine(Host::Impl* h);
int selfPump(Host::Impl* h);
void selfEndChain(Host::Impl* h);

}  // namespace pc::hostlink
