// What the working-copy tests share: an issue's status file and what DOS
// reads through drive A of a working copy.
#pragma once
#include <string>

#include "launcher/issue_place.h"
#include "pc/dos.h"

namespace workingcopytest {

inline const std::string STATUS = "Status file for ZENTROVA PUBLISHING\r\nZ\r\n7\r\nX\r\n1\r\n0\r\n0\r\n0\r\nD\r\n";

// What DOS reads of a file on drive A of a working copy ("error N").
inline std::string readOnA(const launcher::IssuePlace& p, const char* path) {
    std::string drives = launcher::drivesSetting(p, "/nonexistent-c");
    if (!pc::dos::configure(drives.c_str(), "A:\\")) return "bad drives " + drives;
    pc::dos::Handle h;
    if (uint16_t e = pc::dos::open(path, pc::dos::OPEN_READ, h)) return "error " + std::to_string(e);
    std::string s;
    char buf[256];
    uint32_t got = 0;
    while (pc::dos::read(h, buf, sizeof buf, got) == 0 && got) s.append(buf, got);
    pc::dos::close(h);
    return s;
}

}  // namespace workingcopytest
