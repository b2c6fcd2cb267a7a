#include "issue_model.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "article_check.h"
#include "issue_pictures.h"
#include "issue_text.h"

namespace fs = std::filesystem;

namespace mkissue {

int Diagnostics::errorCount() const {
    return int(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.error; }));
}

std::string Diagnostics::report(const std::string& sourceDir) const {
    std::string r;
    for (const Item& i : items) {
        // Places inside the source folder are given as paths an editor can open.
        bool inSource = false;
        for (const char* p : {"issue.txt", "menu.qry", "contents.qry", "text/", "files/", "pictures/"})
            if (i.where.rfind(p, 0) == 0) inSource = true;
        std::string at = inSource && !sourceDir.empty() ? sourceDir + "/" + i.where : i.where;
        r += at + (i.error ? ": error: " : ": warning: ") + i.text + "\n";
    }
    return r;
}

const IssueFile* Issue::find(std::string_view dosName) const {
    for (const IssueFile& f : files)
        if (f.dosName == dosName) return &f;
    return nullptr;
}

namespace {

// Reads a UTF-8 source and converts it; false (with a message) when it cannot.
bool readText(const fs::path& p, const std::string& shown, std::string& dos, Diagnostics& diag) {
    std::string raw;
    if (!readHostFile(p, raw)) {
        diag.error(shown, "cannot be read");
        return false;
    }
    BadCharacter bad;
    if (!toDosText(raw, dos, bad)) {
        diag.error(where(shown, bad.line, bad.column), bad.describe());
        return false;
    }
    int n = 0;
    for (const std::string& l : splitLines(dos)) {
        ++n;
        if (l.size() > 255)
            diag.error(where(shown, n), "line of " + std::to_string(l.size()) +
                                            " characters; the shell reads at most 255 of a line");
        // Code page 437 draws the bytes below 32 as symbols, but in an issue
        // file they are not letters: a Ctrl+Z ends a DOS text file, and the
        // shell counts none of them as a character and reads 14 to 21 as
        // alignment and style codes. One of each kind per line is enough.
        bool warned = false;
        for (size_t i = 0; i < l.size(); ++i) {
            unsigned char c = uint8_t(l[i]);
            if (c == 0x1A) {
                diag.error(where(shown, n, int(i) + 1), "this character is byte 26, Ctrl+Z, which ends a DOS text "
                                                        "file: nothing after it would be read");
            } else if (c < 30 && !warned) {
                warned = true;
                diag.warning(where(shown, n, int(i) + 1),
                             c == '\t' ? std::string("a tab, which the shell neither counts nor turns into spaces: "
                                                      "use spaces")
                                        : "this character is byte " + std::to_string(c) +
                                              ", a control code to the shell (write the codes as ^C ^B ...), "
                                              "not a letter it shows");
            }
        }
    }
    return true;
}

bool toDosLimited(const std::string& value, size_t limit, const std::string& key, std::string& out, Diagnostics& diag) {
    BadCharacter bad;
    if (!toDosText(value, out, bad)) {
        diag.error("issue.txt", key + ": " + bad.describe());
        return false;
    }
    if (out.size() >= 2) out.resize(out.size() - 2);   // the CR LF toDosText added
    if (out.size() > limit)
        diag.error("issue.txt", key + " is " + std::to_string(out.size()) + " characters long; the status file holds " +
                                    std::to_string(limit));
    return true;
}

void readManifest(const fs::path& dir, Manifest& m, Diagnostics& diag) {
    std::string raw;
    if (!readHostFile(dir / "issue.txt", raw)) {
        diag.error("issue.txt", "missing: it gives the issue's number, name, publisher and date");
        return;
    }
    bool haveNumber = false;
    int n = 0;
    for (const std::string& l : splitLines(raw)) {
        ++n;
        std::string line = trim(l);
        if (line.empty() || line[0] == '#') continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            diag.error(where("issue.txt", n), "expected \"key: value\"");
            continue;
        }
        std::string key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (key == "number") {
            bool digits = !value.empty() && value.size() <= 4 &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) diag.error(where("issue.txt", n), "number must be a whole number from 0 to 9999");
            else m.number = std::stoi(value);
            haveNumber = true;
        } else if (key == "name") {
            toDosLimited(value, 51, key, m.name, diag);
        } else if (key == "publisher") {
            toDosLimited(value, 51, key, m.publisher, diag);
        } else if (key == "date") {
            toDosLimited(value, 31, key, m.date, diag);
        } else {
            diag.error(where("issue.txt", n), "unknown key \"" + key + "\" (number, name, publisher, date)");
        }
    }
    if (!haveNumber) diag.error("issue.txt", "no number (0 for an issue known by its name)");
    if (m.number == 0 && m.name.empty()) diag.error("issue.txt", "an issue with number 0 needs a name");
}

void addFolder(const fs::path& dir, const std::string& folder, bool text, Issue& issue, Diagnostics& diag) {
    std::error_code ec;
    if (!fs::is_directory(dir / folder, ec)) return;
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(dir / folder, ec))
        if (e.is_regular_file()) paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        std::string shown = folder + "/" + p.filename().string();
        IssueFile f;
        f.dosName = upper(p.filename().string());
        f.origin = shown;
        f.text = text;
        if (!isValid83(f.dosName)) {
            diag.error(shown, "\"" + f.dosName + "\" is not a DOS 8.3 name (up to 8 letters or digits, a dot, up to 3)");
            continue;
        }
        if (issue.find(f.dosName)) {
            diag.error(shown, f.dosName + " comes twice");
            continue;
        }
        bool ok = text ? readText(p, shown, f.bytes, diag) : readHostFile(p, f.bytes);
        if (!ok && !text) diag.error(shown, "cannot be read");
        // Kept as broken, so what names it is not told that it is missing.
        f.broken = !ok;
        issue.files.push_back(std::move(f));
    }
}

}  // namespace

std::string programLink(std::string_view program) {
    return std::string(PROGRAM_LINK_MAGIC) + std::string(program) + "\r\n";
}

bool validLinkTarget(std::string_view program) {
    for (std::string_view p : LINKABLE_PROGRAMS)
        if (program == p) return true;
    return false;
}

std::string commandProgram(std::string_view command) {
    size_t a = command.find_first_not_of(" \t");
    if (a == std::string_view::npos) return "";
    size_t b = command.find_first_of(" \t/,;=", a);
    std::string word = upper(command.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
    if (word.find_first_of(":\\") != std::string::npos) return "";
    return word;
}

bool matchMask(std::string_view mask, std::string_view name) {
    auto split = [](std::string_view s, std::string_view& base, std::string_view& ext) {
        size_t dot = s.find('.');
        base = s.substr(0, dot);
        ext = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    };
    auto part = [](std::string_view m, std::string_view n) {
        size_t i = 0;
        for (; i < m.size(); ++i) {
            if (m[i] == '*') return true;
            if (m[i] == '?') continue;
            if (i >= n.size() || m[i] != n[i]) return false;
        }
        return i >= n.size();
    };
    std::string_view mb, me, nb, ne;
    split(mask, mb, me);
    split(name, nb, ne);
    return part(mb, nb) && part(me, ne);
}

void parseMenu(std::string_view menuText, Issue& issue, Diagnostics& diag) {
    const char* F = "menu.qry";
    std::vector<std::string> lines = splitLines(menuText);
    issue.entries.clear();
    issue.topLevelCount = 0;
    issue.highestDisk = 1;
    if (lines.size() < 2) {
        diag.error(F, "needs its two header lines before the entries");
        return;
    }
    int head = 0, headLine = 0;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        int lineNo = int(i) + 1;
        if (l.empty()) continue;
        MenuItem e;
        e.line = lineNo;
        e.index = int(issue.entries.size()) + 1;
        if (e.index > 30) {
            diag.error(where(F, lineNo), "more than 30 entries; the shell holds 30");
            break;
        }
        size_t colon = l.find(':');
        if (colon == std::string::npos) {
            diag.error(where(F, lineNo), "no ':' between the disk and flags and the title");
            colon = 0;
        }
        if (l[0] >= '1' && l[0] <= '9') e.disk = l[0] - '0';
        else diag.error(where(F, lineNo), "must begin with the number of the disk that holds the entry (1 to 9)");
        issue.highestDisk = std::max(issue.highestDisk, e.disk);
        for (size_t k = 1; k < colon; ++k) {
            char c = l[k];
            switch (c) {
            case 'R': e.printable = true; break;
            case 'E': e.runnable = true; break;
            case 'C': e.copyable = true; break;
            case 'G': e.needsGraphics = true; break;
            case 'P': e.pauseAfterRun = true; break;
            case 'S': e.head = true; break;
            case 'Z': e.last = true; break;
            case ' ': break;
            default:
                if (std::string_view("recgpsz").find(c) != std::string_view::npos)
                    diag.error(where(F, lineNo), std::string("flag '") + c + "' in lower case sets nothing; write " +
                                                     char(c - 'a' + 'A'));
                else
                    diag.error(where(F, lineNo), std::string("unknown flag '") + c + "' (R E C G P S Z)");
            }
        }
        if (e.index == 1) e.printable = true;
        if (e.head && e.last) diag.error(where(F, lineNo), "S and Z on one entry");
        if (e.head && head) {
            diag.error(where(F, lineNo), "department starts inside the department of line " + std::to_string(headLine) +
                                             "; close that one with a Z item first");
        }
        if (e.last && !head) diag.error(where(F, lineNo), "Z item outside a department");
        if (!e.head && head) e.department = head;
        if (e.head) {
            head = e.index;
            headLine = lineNo;
        }
        if (e.last) head = 0;

        std::string rest = colon ? l.substr(colon + 1) : l;
        rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
        std::string fields[3];
        size_t pos = 0;
        for (int f = 0; f < 3 && pos <= rest.size(); ++f) {
            size_t comma = rest.find(',', pos);
            fields[f] = rest.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        e.title = fields[0];
        e.fileName = upper(fields[1]);
        e.command = fields[2];
        if (e.title.empty()) diag.error(where(F, lineNo), "entry has no title");
        if (e.title.size() > 39)
            diag.error(where(F, lineNo), "title of " + std::to_string(e.title.size()) +
                                             " characters; the shell keeps 39");
        if (e.fileName.size() > 13) diag.error(where(F, lineNo), "file name longer than 13 characters");
        if (e.command.size() > 63)
            diag.error(where(F, lineNo), "command of " + std::to_string(e.command.size()) +
                                             " characters; the shell keeps 63");
        if (e.copyable) {
            if (i + 1 < lines.size()) {
                e.fileList = lines[++i];
                if (e.fileList.empty())
                    diag.error(where(F, lineNo + 1), "the C entry above takes this line as its file list, and it is empty");
            } else {
                diag.error(where(F, lineNo), "a C entry needs its file list on the next line");
            }
        }
        if (e.topLevel()) ++issue.topLevelCount;
        issue.entries.push_back(std::move(e));
    }
    if (head)
        diag.warning(where(F, headLine), "department is not closed by a Z item: every entry after it is one of its "
                                         "items, and its drop menu gets an empty closing row after them");
    // The text shell's menu has rows for ten top-level entries.
    int top = 0;
    for (const MenuItem& e : issue.entries)
        if (e.topLevel() && ++top == 11)
            diag.warning(where(F, e.line), "top-level entry " + std::to_string(top) + " of " +
                                               std::to_string(issue.topLevelCount) +
                                               ": the text shell's menu shows 10, and this one and those after it "
                                               "get no row");
}

void checkIssue(const Issue& issue, Diagnostics& diag) {
    const char* F = "menu.qry";
    // Contents: one item per top-level entry, at most 40 lines once wrapped.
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
    if (items != issue.topLevelCount && !issue.menuBroken && !issue.contentsBroken)
        diag.error("contents.qry", std::to_string(items) + " items for " + std::to_string(issue.topLevelCount) +
                                       " top-level entries of the menu; each top-level entry needs one");
    if (items > 30) diag.error("contents.qry", "more than 30 items; the shell holds 30");
    if (stored > 40)
        diag.error("contents.qry", "the items take " + std::to_string(stored) +
                                       " lines once wrapped to 49 columns; the shell holds 40");

    // The shell's menu help tells the reader to install from DEPARTMENTS,
    // and the install key works on the first entry only.
    if (!issue.entries.empty() && issue.entries[0].title != "DEPARTMENTS")
        diag.warning(where(F, issue.entries[0].line), "the menu help says the I key installs from DEPARTMENTS, and it "
                                                      "works on the first entry: call this one DEPARTMENTS");
    for (const MenuItem& e : issue.entries) {
        std::string at = where(F, e.line);
        if (e.opensArticle()) {
            if (e.fileName.empty()) diag.error(at, "\"" + e.title + "\" names no article file");
            else if (!isValid83(e.fileName)) diag.error(at, "\"" + e.fileName + "\" is not a DOS 8.3 name");
            else if (!issue.find(e.fileName)) diag.error(at, "article " + e.fileName + " is not in text/ or files/");
        }
        if (!e.opensArticle() && !e.fileName.empty())
            diag.warning(at, std::string(e.head ? "a department head opens its drop menu"
                                                : "the Z item closes its drop menu") +
                                 ", so its article " + e.fileName + " is never shown");
        if (e.runnable && e.command.empty()) diag.error(at, "runnable entry (E) without a command");
        if (!e.runnable && !e.command.empty())
            diag.warning(at, "has a command but no E flag, so it never runs");
        if (e.pauseAfterRun && !e.runnable) diag.warning(at, "P without E: there is no run to pause after");
        if (e.runnable && !e.command.empty()) {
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
        if (e.copyable && e.fileList.rfind("0:", 0) == 0)
            diag.error(where(F, e.line + 1), "a file list that begins with 0: makes the C command install the "
                                             "whole issue instead of copying these files");
        if (e.copyable) {
            size_t pos = 0;
            while (pos <= e.fileList.size()) {
                size_t comma = e.fileList.find(',', pos);
                std::string mask = upper(trim(e.fileList.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
                if (!mask.empty()) {
                    bool any = std::any_of(issue.files.begin(), issue.files.end(),
                                           [&](const IssueFile& f) { return matchMask(mask, f.dosName); });
                    if (!any) diag.error(where(F, e.line + 1), "file list item " + mask + " matches no file of the issue");
                }
                if (comma == std::string::npos) break;
                pos = comma + 1;
            }
        }
    }
    // A line that starts half way has the right half of the window to itself.
    for (const MenuItem& e : issue.entries) {
        const IssueFile* f = e.opensArticle() ? issue.find(e.fileName) : nullptr;
        if (!f || !f->text || f->broken) continue;
        checkArticle(issue, *f, diag);
        // Follows the reader's flow of words in the text shell: words a long
        // line pushes out lead the next line, so an alignment code there
        // would land inside a line and show as a stray glyph.
        std::vector<std::string> lines = splitLines(f->bytes);
        if (!lines.empty() && lines[0].size() > 40)
            diag.warning(where(f->origin, 1), "title of " + std::to_string(lines[0].size()) +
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
            std::string line = convertCodes(lines[n]);
            std::string at = where(f->origin, int(n) + 1);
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
    if (!issue.find("VIDEZO.COM") && !issue.find("VIDEZO.EXE") && !issue.find("VIDEZO.BAT"))
        diag.warning(F, "quitting runs VIDEZO, and no VIDEZO.COM, VIDEZO.EXE or VIDEZO.BAT is on the issue");
}

void loadIssue(const std::string& sourceDir, const std::vector<ProgramArg>& programs, Issue& issue, Diagnostics& diag) {
    fs::path dir(sourceDir);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        diag.error(sourceDir, "is not a folder");
        return;
    }
    readManifest(dir, issue.manifest, diag);
    issue.menuBroken = !readText(dir / "menu.qry", "menu.qry", issue.menuText, diag);
    if (!issue.menuBroken) parseMenu(issue.menuText, issue, diag);
    issue.contentsBroken = !readText(dir / "contents.qry", "contents.qry", issue.contentsText, diag);
    addFolder(dir, "text", true, issue, diag);
    addFolder(dir, "files", false, issue, diag);
    for (const ProgramArg& p : programs) {
        IssueFile f;
        f.dosName = upper(p.dosName);
        f.origin = p.hostPath;
        f.program = !p.data;
        if (!isValid83(f.dosName)) {
            diag.error(p.hostPath, "\"" + f.dosName + "\" is not a DOS 8.3 name");
            continue;
        }
        if (issue.find(f.dosName)) {
            diag.error(p.hostPath, f.dosName + " comes twice");
            continue;
        }
        if (p.link) {
            if (!validLinkTarget(p.hostPath)) {
                std::string known;
                for (std::string_view l : LINKABLE_PROGRAMS) known += (known.empty() ? "" : ", ") + std::string(l);
                diag.error(p.dosName, "a link names one of the magazine's programs (" + known + "), not \"" +
                                          p.hostPath + "\"");
                continue;
            }
            f.bytes = programLink(p.hostPath);
        } else if (!readHostFile(p.hostPath, f.bytes)) {
            diag.error(p.hostPath, "cannot be read");
            continue;
        }
        issue.files.push_back(std::move(f));
    }
    addIssuePictures(sourceDir, issue, diag);
    for (const char* reserved : {"MENU.QRY", "CONTENTS.QRY", "STATUS.QRY", "GO1.BAT"})
        if (issue.find(reserved)) diag.error(issue.find(reserved)->origin, std::string(reserved) + " is written by the builder");
}

}  // namespace mkissue
