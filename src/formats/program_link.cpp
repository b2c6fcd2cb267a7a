#include "formats/program_link.h"

namespace formats {

bool validLinkTarget(std::string_view program) {
    for (std::string_view p : LINKABLE_PROGRAMS)
        if (program == p) return true;
    return false;
}

std::string programLink(std::string_view program) {
    return std::string(PROGRAM_LINK_MAGIC) + std::string(program) + "\r\n";
}

bool readProgramLink(std::string_view head, std::string& program) {
    if (head.substr(0, PROGRAM_LINK_MAGIC.size()) != PROGRAM_LINK_MAGIC) return false;
    std::string_view rest = head.substr(PROGRAM_LINK_MAGIC.size());
    std::string_view name = rest.substr(0, rest.find_first_of("\r\n"));
    if (!validLinkTarget(name)) return false;
    program = std::string(name);
    return true;
}

}  // namespace formats
