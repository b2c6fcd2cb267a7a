// Destination paths as the reader types them: characters DOS would refuse
// in a directory name are taken out before the path is used.
#pragma once
#include <string_view>

#include "pc/pstring.h"

namespace qrx::disk {

// The characters that may not appear in a destination path. The dot is
// among them: destinations are plain directories, never names with an
// extension.
inline constexpr std::string_view BAD_PATH_CHARS = ";[]<>|/:.*?, \"";

// Cleans path in place: a final backslash is added to a non-empty path,
// bad characters are deleted (the drive letter and colon are kept) and
// doubled backslashes become one. Returns true when anything was deleted;
// adding the final backslash alone does not count.
bool cleanPath(pc::String255& path);

}  // namespace qrx::disk
