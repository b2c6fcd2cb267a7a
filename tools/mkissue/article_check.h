// Checks that run the shell's own readers over an article, so the builder
// warns of exactly what the shell would do: the pager's reading limits in
// the text shell, and the bounds of the graphics script player's tables.
#pragma once
#include <string>
#include <string_view>

namespace mkissue {

struct Diagnostics;
struct Issue;
struct IssueFile;

// Where the reader stops taking lines of a DOS text article in the text
// shell (the 1,899 display lines or 28,000 bytes of the line store): the
// 1-based line of the file it does not show, 0 when it shows them all.
int firstUnshownLine(std::string_view dosText);

// Warns of an article the pager would cut, of each script block whose
// groups are not in the issue's ISSUEIMG.QRX or cannot be loaded, and runs
// the line checks of script_check.h over its scripts and keywords.
void checkArticle(const Issue& issue, const IssueFile& article, Diagnostics& diag);

}  // namespace mkissue
