// Screenshots: the shown picture as a PNG file in the 4:3 shape the
// monitor gives it.
#pragma once
#include <string>

#include "pc/front/frame.h"

namespace pc::frame {

// The picture resampled to width x (width * 3 / 4), or kept as it is with
// square pixels.
Picture monitorShape(const Picture& p, bool squarePixels);
bool writePng(const Picture& p, const std::string& path);
// A new file name in the screenshot folder ($XDG_PICTURES_DIR, else
// ~/Pictures when it exists, else the data folder), created as needed.
std::string screenshotPath();

}  // namespace pc::frame
