// Screenshots: where they go.
#pragma once
#include <string>

namespace pc::frame {

// A new file name in the screenshot folder ($XDG_PICTURES_DIR, else
// ~/Pictures when it exists, else the data folder), created as needed.
std::string screenshotPath();

}  // namespace pc::frame
