// The web edition's site of an issue: the page, the module and the
// issue's disks as files a static web server hands out.
#pragma once
#include <string>

namespace mkissue {

// Writes siteDir: index.html (the engine's page with the list of the
// issue's files), pellavon.js and pellavon.wasm from engineDir, and the
// disks of the built issue in issueDir (one disk holding STATUS.QRY, or
// the folders DISK1, DISK2, ...) under siteDir/issue. False with the
// reason when something is missing or cannot be written.
bool writeWebSite(const std::string& issueDir, const std::string& engineDir, const std::string& siteDir,
                  std::string& error);

// True when dir is a built issue (a disk with STATUS.QRY, or DISK1, ...)
// rather than an issue's sources.
bool isBuiltIssue(const std::string& dir);

// Where the engine lies when --web-engine is not given: PELLAVON_WEB_ENGINE,
// else share/pellavon/web beside the folder of the running program.
std::string defaultWebEngine();

}  // namespace mkissue
