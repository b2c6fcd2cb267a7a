// Host names in the launcher's messages. A folder or file name is any run
// of bytes but a slash and NUL: printed as it stands, an issue's name
// could move the cursor, set the window title or hide text on the
// reader's terminal.
#pragma once
#include <string>
#include <string_view>

namespace launcher {

// text with every control character (C0, DEL, and C1 in UTF-8) and every
// byte that is no part of valid UTF-8 written as \xNN; the rest as it is.
std::string shown(std::string_view text);

}  // namespace launcher
