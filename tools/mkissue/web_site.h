// The web edition's site of an issue: the page, the module and the
// issue's disks as files a static web server hands out.
#pragma once
#include <string>
#include <vector>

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

// Where the engine is looked for when --web-engine is not given, from the
// folder of the running program: an installed tree (share/pellavon/web),
// then a build tree beside the web preset's (build/web/engine).
std::vector<std::string> webEnginePlaces(const std::string& binDir);
// The engine's folder when --web-engine is not given: PELLAVON_WEB_ENGINE,
// else the first of the places that holds the page; "" when none does.
std::string defaultWebEngine(const std::string& binDir);
// What to tell someone whose mkissue found no engine in those places.
std::string noWebEngineHelp(const std::string& binDir);

}  // namespace mkissue
