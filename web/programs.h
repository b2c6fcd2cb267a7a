// The programs of the issue, linked into the page's module.
#pragma once
#include <vector>

#include "pc/host/in_process.h"

namespace web {

const std::vector<pc::inprocess::Program>& programs();

}  // namespace web
