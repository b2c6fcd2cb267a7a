// Seeing an issue while making it: `render` writes an article's screens as
// PNG files from a headless run of the launcher, `preview` opens the issue
// in the window and builds and opens it again when a source file changes.
// Both build into a temporary folder and leave the source alone.
#pragma once
#include <string>
#include <vector>

#include "issue_build.h"

namespace mkissue {

// The entry an article name means: its file name in any case, with or
// without ".TXT", or its title; nullptr when none does.
const MenuItem* findArticle(const std::vector<MenuItem>& entries, const std::string& name);

// The keys that take the graphics shell from its opening title to the
// entry's article: Down to its top-level entry, Enter, and in a department
// Down to the item and Enter again.
std::string keysToArticle(const std::vector<MenuItem>& entries, const MenuItem& entry);

// Writes DIR/menu.png, DIR/title-first.png (the article's title screen as
// it opens), DIR/title-last.png (when its animation has run) and
// DIR/page-01.png ... (each page); for the text shell DIR/menu.txt and
// DIR/page-01.txt ... with their .attr files. Returns the exit status for main.
int renderArticle(const BuildRequest& build, const std::string& article, const std::string& dir, bool textShell);

// Opens the issue in a window at the menu, or at the article (its title
// screen in the graphics shell, its first page in the text shell); rebuilds and reopens
// on each change until the window is closed. Returns the exit status for main.
int previewIssue(const BuildRequest& build, const std::string& article, bool textShell);

}  // namespace mkissue
