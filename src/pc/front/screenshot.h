// Screenshots: where they go.
#pragma once
#include <string>

namespace pc::frame {

// A new file name in the screenshot folder (the pictures folder when it
// exists, else Pellavon's data folder, created as needed).
std::string screenshotPath();

}  // namespace pc::frame
