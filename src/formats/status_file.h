// STATUS.QRY, the status file: the shell writes it, the launcher
// checks a disk by it and by whether it can be written, the closing program
// and the issue builder read and write its first lines. Its first line says
// it is one of this magazine.
#pragma once

namespace formats {

constexpr const char STATUS_FILE[] = "STATUS.QRY";
constexpr const char STATUS_HEADER[] = "Status file for ZENTROVA PUBLISHING";
// The file the shell creates and deletes beside it to see whether the disk
// can be written.
constexpr const char WRITE_TEST_FILE[] = "--------.100";

}  // namespace formats
