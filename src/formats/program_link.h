// A program link: a small file that stands on an issue's disk for one of
// the programs the launcher carries (found beside it), so a disk holds the
// few bytes of a link instead of a host executable far larger than the
// floppy it stands for. The issue builder writes links; the launcher runs
// the program a link names.
#pragma once
#include <string>
#include <string_view>

namespace formats {

constexpr std::string_view PROGRAM_LINK_MAGIC = "PELLAVON-LINK ";
// The programs a link may name: the issue programs of the magazine, never
// whatever else lies beside the launcher (an installed launcher's folder
// is the host's /usr/bin).
constexpr std::string_view LINKABLE_PROGRAMS[] = {"vexum", "videzo", "glyfall"};
bool validLinkTarget(std::string_view program);

// The bytes of a link to program: the magic, the name, CR LF.
std::string programLink(std::string_view program);
// The program the link in the first bytes of a file names; false when
// they are no link, or name a program a link may not name.
bool readProgramLink(std::string_view head, std::string& program);

}  // namespace formats
