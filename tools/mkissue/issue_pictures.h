// The picture libraries of an issue: ISSUEIMG.QRX packed from the PNG
// files of the source's pictures/ folder, and the shell's own STANDARD.QRX
// for an issue that brings none.
//
//   pictures/groups.txt   one line per group, in order: its name, then its
//                         PNG files (paths from pictures/); "@TABLE" in
//                         place of the files takes the menu's pictures from
//                         TABLE, "TITLE = FILE" lines, in the order of the
//                         top-level entries of menu.qry
#pragma once
#include <string>
#include <vector>

#include "issue_model.h"

namespace mkissue {

// Packs ISSUEIMG.QRX from sourceDir/pictures/groups.txt and adds it to the
// issue's files, when the folder is there; problems go to diag with the
// line of groups.txt or of the menu table that causes them. Reads the
// menu's entries, so it runs after parseMenu.
void addIssuePictures(const std::string& sourceDir, Issue& issue, Diagnostics& diag);

// Adds the first of the candidate files that exists as STANDARD.QRX, unless
// the issue has one of its own; warns when there is none to add.
void addStandardPictures(const std::vector<std::string>& candidates, Issue& issue, Diagnostics& diag);

// Where the shell's STANDARD.QRX is found from a program in binDir: in a
// build tree (bin/../pictures) or an installed one (bin/../share/pellavon).
std::vector<std::string> standardPicturePlaces(const std::string& binDir);

}  // namespace mkissue
