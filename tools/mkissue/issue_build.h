// One run of the builder over a source folder: read, check, lay out and
// (unless only checking) write the disks. The command line, the preview
// and the renderer all build this way.
#pragma once
#include <string>
#include <vector>

#include "issue_layout.h"
#include "issue_model.h"

namespace mkissue {

struct BuildRequest {
    std::string source, out;          // out is unused when only checking
    Layout layout = Layout::OneDisk;
    std::vector<ProgramArg> programs;
    bool checkOnly = false;
    std::string binDir;               // where the shell's STANDARD.QRX is found from
};

struct BuildResult {
    bool ok = false;
    std::string report;               // the messages, a line each
    int errors = 0;
    size_t disks = 0, files = 0;
    std::vector<MenuItem> entries;    // the menu as read, for finding an article
};

BuildResult buildIssue(const BuildRequest& r);

// The magazine's own programs (Vexum, Glyfall, and Videzo, which quitting
// runs) that the issue's entries name and that no file or option gives:
// they go on the disks as links, as the launcher carries them.
void addMagazineLinks(Issue& issue);

}  // namespace mkissue
