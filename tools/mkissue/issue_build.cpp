/*
 * Takes an issue from its source folder to disks: it is loaded, completed with program links and
 * standard pictures, checked and planned, and written only when no error was found. The steps
 * share one Diagnostics, which also supplies the report.
 */
#include "issue_build.h"

#include "formats/program_link.h"
#include "issue_pictures.h"
#include "issue_text.h"

namespace mkissue {

void addMagazineLinks(Issue& issue) {
    for (std::string_view program : formats::LINKABLE_PROGRAMS) {
        std::string name = upper(program);
        // VIDEZO gets its link even when no menu entry runs it.
        bool named = name == "VIDEZO";
        for (const MenuItem& e : issue.entries) named |= e.runnable && commandProgram(e.command) == name;
        // The issue's own program of that name wins, under whichever of the three extensions.
        if (!named || issue.find(name + ".COM") || issue.find(name + ".EXE") || issue.find(name + ".BAT")) continue;
        issue.files.push_back({name + ".EXE", "a link to " + std::string(program), formats::programLink(program), false, true});
    }
}

BuildResult buildIssue(const BuildRequest& r) {
    Issue issue;
    Diagnostics diag;
    loadIssue(r.source, r.programs, issue, diag);
    addMagazineLinks(issue);
    addStandardPictures(standardPicturePlaces(r.binDir), issue, diag);
    checkIssue(issue, diag);
    std::vector<Disk> disks = planDisks(issue, r.layout, diag);
    BuildResult result;
    result.ok = diag.errorCount() == 0;
    if (result.ok && !r.checkOnly) result.ok = writeDisks(disks, r.layout, r.out, diag);
    // For the report, "src//" becomes "src", while a lone "/" stays.
    std::string source = r.source;
    while (source.size() > 1 && source.back() == '/') source.pop_back();
    result.report = diag.report(source);
    result.errors = diag.errorCount();
    result.disks = disks.size();
    for (const Disk& d : disks) result.files += d.files.size();
    result.entries = issue.entries;
    return result;
}

}  // namespace mkissue
