// What ties the issue's files together, checked a step at a time: the
// contents against the menu, each entry's article, program and file list,
// the flow of each article's lines, the menu's pictures, the quit program.
#include <algorithm>
#include <cstdio>

#include "article_check.h"
#include "issue_model.h"
#include "issue_text.h"
#include "script_check.h"

namespace mkissue {

namespace {

constexpr const char* MENU = "menu.qry";

// Contents: one item per top-level entry, at most 40 lines once wrapped.
void checkContents(const Issue& issue, Diagnostics& diag) {
    std::vector<std::string> lines = splitLines(issue.contentsText);
    int items = 0, stored = 0;
    size_t i = 1;
    while (i < lines.size()) {
        ++i;   // the item's label line
        ++items;
        std::vector<std::string> body;
        while (i < lines.size() && !lines[i].empty()) body.push_back(lines[i++]);
        stored += contentsLineCount(body);
        ++i;   // the empty line that ends the item
    }
    if (lines.empty() && !issue.contentsBroken)
        diag.error("contents.qry", "empty: it needs a header line and one item per top-level entry");
    if (items != issue.topLevelCount && !issue.menuBroken && !issue.contentsBroken && !issue.menuHeaderMissing)
        diag.error("contents.qry", std::to_string(items) + " items for " + std::to_string(issue.topLevelCount) +
                                       " top-level entries of the menu; each top-level entry needs one");
    if (items > 30) diag.error("contents.qry", "more than 30 items; the shell holds 30");
    if (stored > 40)
        diag.error("contents.qry", "the items take " + std::to_string(stored) +
                                       " lines once wrapped to 49 columns; the shell holds 40");
}

// The shell's menu help tells the reader to install from DEPARTMENTS, and
// the install key works on the first entry, whatever it is called.
void checkInstallEntry(const Issue& issue, Diagnostics& diag) {
    if (issue.entries.empty() || issue.entries[0].title == "DEPARTMENTS") return;
    diag.warning(where(MENU, issue.entries[0].line),
                 "the menu's help tells the reader that I installs the issue from DEPARTMENTS; I works on the "
                 "first entry, here \"" + issue.entries[0].title + "\", so the help names an entry the reader "
                 "does not find");
}

void checkEntryArticle(const Issue& issue, const MenuItem& e, Diagnostics& diag) {
    std::string at = where(MENU, e.line);
    if (e.opensArticle()) {
        if (e.fileName.empty()) diag.error(at, "\"" + e.title + "\" names no article file");
        else if (!isValid83(e.fileName)) diag.error(at, "\"" + e.fileName + "\" is not a DOS 8.3 name");
        else if (!issue.find(e.fileName)) diag.error(at, "article " + e.fileName + " is not in text/ or files/");
    }
    if (!e.opensArticle() && !e.fileName.empty())
        diag.warning(at, std::string(e.head ? "a department head opens its drop menu"
                                            : "the Z item closes its drop menu") +
                             ", so its article " + e.fileName + " is never shown");
}

void checkEntryCommand(const Issue& issue, const MenuItem& e, Diagnostics& diag) {
    std::string at = where(MENU, e.line);
    if (e.runnable && e.command.empty()) diag.error(at, "runnable entry (E) without a command");
    if (!e.runnable && !e.command.empty()) diag.warning(at, "has a command but no E flag, so it never runs");
    if (e.pauseAfterRun && !e.runnable) diag.warning(at, "P without E: there is no run to pause after");
    if (!e.runnable || e.command.empty()) return;
    std::string prog = commandProgram(e.command);
    if (prog.empty()) {
        diag.warning(at, "command names a drive or path; it is not checked");
    } else if (prog.find('.') == std::string::npos) {
        if (!issue.find(prog + ".COM") && !issue.find(prog + ".EXE") && !issue.find(prog + ".BAT"))
            diag.error(at, "runs " + prog + ", but no " + prog + ".COM, " + prog + ".EXE or " + prog +
                               ".BAT is on the issue");
    } else if (!issue.find(prog)) {
        diag.error(at, "runs " + prog + ", which is not on the issue");
    }
}

void checkFileList(const Issue& issue, const MenuItem& e, Diagnostics& diag) {
    if (!e.copyable) return;
    std::string at = where(MENU, e.line + 1);
    if (e.fileList.rfind("0:", 0) == 0)
        diag.error(at, "a file list that begins with 0: makes the C command install the whole issue instead of "
                       "copying these files");
    size_t pos = 0;
    while (pos <= e.fileList.size()) {
        size_t comma = e.fileList.find(',', pos);
        std::string mask = upper(trim(e.fileList.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
        if (!mask.empty() && std::none_of(issue.files.begin(), issue.files.end(),
                                          [&](const IssueFile& f) { return matchMask(mask, f.dosName); }))
            diag.error(at, "file list item " + mask + " matches no file of the issue");
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
}

// Follows the reader's flow of words in the text shell: words a long line
// pushes out lead the next line, so an alignment code there would land
// inside a line and show as a stray glyph. A line that starts half way has
// the right half of the window to itself.
void checkArticleFlow(const IssueFile& f, Diagnostics& diag) {
    std::vector<std::string> lines = splitLines(f.bytes);
    if (!lines.empty() && lines[0].size() > 40)
        diag.warning(where(f.origin, 1), "title of " + std::to_string(lines[0].size()) +
                                             " characters; the shell keeps 40 of an article's first line");
    std::string carry;
    for (size_t n = 1; n < lines.size(); ++n) {
        std::string upperLine = upper(lines[n]);
        if (upperLine.find("BANNER COLORS") != std::string::npos || upperLine.rfind(".PA", 0) == 0) continue;
        if (upperLine == "SG" || upperLine == "AG") {
            while (n + 1 < lines.size() && !lines[n + 1].empty()) ++n;
            ++n;
            continue;
        }
        if (lines[n].rfind("^P", 0) == 0) {
            carry.clear();
            continue;
        }
        std::string at = where(f.origin, int(n) + 1);
        std::string line = convertCodes(lines[n]);
        bool aligned = !line.empty() && line[0] >= '\x0E' && line[0] <= '\x10';
        if (aligned && line[0] == '\x10' && visibleWidth(line) > 25)
            diag.warning(at, "a line that starts half way (^F) has room for 25 characters; this one has " +
                                 std::to_string(visibleWidth(line)) + " and runs past the window");
        if (aligned && !carry.empty())
            diag.warning(at, "words carried over from the line above come first here, so the alignment code "
                             "lands inside the line; put an empty line before it");
        if (line.empty()) {
            carry.clear();
            continue;
        }
        std::string work = (carry + line).substr(0, 255);
        carry = wrap(work, 49);
        if (!carry.empty()) {
            std::string again = carry;
            std::string rest = wrap(again, 49);
            if (!rest.empty()) carry = rest;
            if (carry.back() != ' ') carry += ' ';
        }
    }
}

// Group 1 of ISSUEIMG.QRX: a picture for each top-level entry, and the
// colours 7 and 3 that make the contents window's banner under the grey
// "ISSUE" and "CONTENTS".
void checkMenuPictures(const Issue& issue, Diagnostics& diag) {
    const IssueFile* lib = issue.find("ISSUEIMG.QRX");
    if (!lib || lib->broken) return;
    std::vector<GroupFacts> groups = libraryFacts(lib->bytes);
    if (groups.empty()) return;
    const GroupFacts& menu = groups[0];
    if (int(menu.sizes.size()) < issue.topLevelCount)
        diag.warning(lib->origin, "group 1 (" + menu.name + ") holds " + std::to_string(menu.sizes.size()) +
                                      " picture(s) for the " + std::to_string(issue.topLevelCount) +
                                      " top-level entries of the menu: the ones after it get an empty frame");
    double c = contrastOnDither(screenColour(menu.palette, 14), screenColour(menu.palette, 7),
                                screenColour(menu.palette, 3));
    if (c < 3.0) {
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.1f:1", c);
        diag.warning(lib->origin, "the contents banner, a dither of the menu group's colours 7 and 3, holds its grey "
                                  "\"ISSUE\" and \"CONTENTS\" at a contrast of " + std::string(ratio) +
                                      ", under 3:1: make colours 7 and 3 of group 1 darker");
    }
}

}  // namespace

void checkIssue(const Issue& issue, Diagnostics& diag) {
    checkContents(issue, diag);
    checkInstallEntry(issue, diag);
    for (const MenuItem& e : issue.entries) {
        checkEntryArticle(issue, e, diag);
        checkEntryCommand(issue, e, diag);
        checkFileList(issue, e, diag);
    }
    for (const MenuItem& e : issue.entries) {
        const IssueFile* f = e.opensArticle() ? issue.find(e.fileName) : nullptr;
        if (!f || !f->text || f->broken) continue;
        checkArticle(issue, *f, diag);
        checkArticleFlow(*f, diag);
    }
    checkMenuPictures(issue, diag);
    if (!issue.find("VIDEZO.COM") && !issue.find("VIDEZO.EXE") && !issue.find("VIDEZO.BAT"))
        diag.warning(MENU, "quitting runs VIDEZO, and no VIDEZO.COM, VIDEZO.EXE or VIDEZO.BAT is on the issue");
}

}  // namespace mkissue
