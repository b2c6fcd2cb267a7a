// What ties the issue's files together, checked a step at a time: the
// contents against the menu, each entry's article, program and file list,
// the flow of each article's lines, the menu's pictures, the quit program.
#include <algorithm>
#include <cstdio>

#include "article_check.h"
#include "issue_model.h"
#include "issue_text.h"
#include "pc/cp437.h"
#include "script_check.h"
#include "shell/issue/entry_table.h"
#include "shell/menu/menu_screen.h"

namespace mkissue {

namespace {

constexpr const char* MENU = "menu.qry";
// The screen's last row.
constexpr int BOTTOM_ROW = 349;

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
// Whether the graphics menu lays out the first `count` top-level entries,
// with pictures of these heights, clear of each other: every picture and
// title bar below the one before it and on the screen.
bool columnHasRoom(const std::vector<int16_t>& heights, int count) {
    std::vector<int16_t> widths(heights.size(), 44);
    qrx::menu::PictureColumn col;
    qrx::menu::layoutPictureColumn(col, widths.data(), heights.data(), count, 0);
    // The bar is 20 rows with its shadow, centred on the picture.
    auto barTop = [&](int k) { return col.records[k].y1 + (heights[size_t(k)] - 20) / 2; };
    for (int k = 1; k <= col.count; ++k) {
        const qrx::menu::PictureRecord& r = col.records[k];
        if (r.y2 > BOTTOM_ROW || barTop(k) + 19 > BOTTOM_ROW) return false;
        if (k > 1 && (r.y1 <= col.records[k - 1].y2 || barTop(k) <= barTop(k - 1) + 19)) return false;
    }
    return true;
}

// The picture column under the masthead spreads the top-level entries
// over the screen's height; past its room they run into each other.
void checkMenuColumn(const Issue& issue, const GroupFacts* menu, Diagnostics& diag) {
    const int count = std::min(issue.topLevelCount, qrx::issue::ENTRY_MAX);
    // Index 1..count; a missing picture gets a blank place 40 high.
    std::vector<int16_t> heights(size_t(count) + 1, 40);
    for (int j = 1; j <= count && menu && j <= int(menu->sizes.size()); ++j)
        heights[size_t(j)] = int16_t(menu->sizes[size_t(j) - 1].second);
    if (count < 2 || columnHasRoom(heights, count)) return;
    int room = count - 1;
    while (room > 1 && !columnHasRoom(heights, room)) --room;
    const MenuItem* first = nullptr;
    int seen = 0;
    for (const MenuItem& e : issue.entries)
        if (e.topLevel() && ++seen == room + 1) first = &e;
    if (!first) return;
    std::vector<std::string> lines = splitLines(issue.menuText);
    const size_t index = size_t(first->line) - 1;
    diag.warning(where(MENU, first->line),
                 "the graphics menu's column has room for " + std::to_string(room) + " top-level entries with " +
                     (menu ? "the menu group's pictures" : "pictures 40 pixels high") + "; from this one on (" +
                     std::to_string(count) + " in all) pictures and title bars run into each other: put entries "
                     "into a department",
                 index < lines.size() ? pc::cp437ToUtf8(lines[index]) : "");
}

void checkMenuPictures(const Issue& issue, Diagnostics& diag) {
    const IssueFile* lib = issue.find("ISSUEIMG.QRX");
    std::vector<GroupFacts> groups = lib && !lib->broken ? libraryFacts(lib->bytes) : std::vector<GroupFacts>{};
    checkMenuColumn(issue, groups.empty() ? nullptr : &groups[0], diag);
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
