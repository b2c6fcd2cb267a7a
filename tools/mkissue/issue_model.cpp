#include "issue_model.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "article_check.h"
#include "formats/program_link.h"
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
        if (!i.source.empty()) r += "    " + i.source + "\n";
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

namespace {

constexpr const char* MENU = "menu.qry";

// The flag letters between the disk digit and the colon.
void readFlags(const std::string& l, size_t colon, int lineNo, MenuItem& e, Diagnostics& diag) {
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
                diag.error(where(MENU, lineNo), std::string("flag '") + c + "' in lower case sets nothing; write " +
                                                    char(c - 'a' + 'A'), l);
            else
                diag.error(where(MENU, lineNo), std::string("unknown flag '") + c + "' (R E C G P S Z)", l);
        }
    }
}

// Title, file name and command after the colon, and the lengths the shell keeps.
void readFields(const std::string& l, size_t colon, int lineNo, MenuItem& e, Diagnostics& diag) {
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
    std::string at = where(MENU, lineNo);
    if (e.title.empty()) diag.error(at, "entry has no title", l);
    if (e.title.size() > 39)
        diag.error(at, "title of " + std::to_string(e.title.size()) + " characters; the shell keeps 39", l);
    if (e.fileName.size() > 13) diag.error(at, "file name longer than 13 characters", l);
    if (e.command.size() > 63)
        diag.error(at, "command of " + std::to_string(e.command.size()) + " characters; the shell keeps 63", l);
}

// Departments: S opens one, Z closes it; the entries between belong to it.
struct DepartmentState {
    int head = 0, headLine = 0;
};
void placeInDepartment(DepartmentState& d, const std::string& l, int lineNo, MenuItem& e, Diagnostics& diag) {
    if (e.head && e.last) diag.error(where(MENU, lineNo), "S and Z on one entry", l);
    if (e.head && d.head)
        diag.error(where(MENU, lineNo), "department starts inside the department of line " +
                                            std::to_string(d.headLine) + "; close that one with a Z item first", l);
    if (e.last && !d.head) diag.error(where(MENU, lineNo), "Z item outside a department", l);
    if (!e.head && d.head) e.department = d.head;
    if (e.head) {
        d.head = e.index;
        d.headLine = lineNo;
    }
    if (e.last) d.head = 0;
}

// "1R:Title,FILE.TXT": a disk digit, flags, a colon.
bool looksLikeEntry(const std::string& l) {
    size_t colon = l.find(':');
    if (l.empty() || l[0] < '1' || l[0] > '9' || colon == std::string::npos) return false;
    for (size_t k = 1; k < colon; ++k)
        if (!std::isalpha(uint8_t(l[k])) && l[k] != ' ') return false;
    return true;
}

void warnAfterEntries(const Issue& issue, const DepartmentState& d, Diagnostics& diag) {
    if (d.head)
        diag.warning(where(MENU, d.headLine), "department is not closed by a Z item: every entry after it is one of "
                                              "its items, and its drop menu gets an empty closing row after them");
    // The text shell's menu has rows for ten top-level entries.
    int top = 0;
    for (const MenuItem& e : issue.entries)
        if (e.topLevel() && ++top == 11)
            diag.warning(where(MENU, e.line), "top-level entry " + std::to_string(top) + " of " +
                                                  std::to_string(issue.topLevelCount) +
                                                  ": the text shell's menu shows 10, and this one and those after it "
                                                  "get no row");
}

}  // namespace

void parseMenu(std::string_view menuText, Issue& issue, Diagnostics& diag) {
    std::vector<std::string> lines = splitLines(menuText);
    issue.entries.clear();
    issue.topLevelCount = 0;
    issue.highestDisk = 1;
    issue.menuHeaderMissing = false;
    if (lines.size() < 2) {
        diag.error(MENU, "needs its two header lines before the entries");
        return;
    }
    // Without the header, the first two entries are read as it, and what
    // follows from that (a Z with no head, a contents item too many) would
    // hide the cause.
    for (int h = 0; h < 2; ++h)
        if (looksLikeEntry(lines[size_t(h)])) {
            diag.error(where(MENU, h + 1), "the first two lines of menu.qry are its header, which the shell reads "
                                           "as no entry: this entry is lost. Put two header lines first (the "
                                           "issue's name, a line of notes)", lines[size_t(h)]);
            issue.menuHeaderMissing = true;
            break;
        }
    DepartmentState dept;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        int lineNo = int(i) + 1;
        if (l.empty()) continue;
        MenuItem e;
        e.line = lineNo;
        e.index = int(issue.entries.size()) + 1;
        if (e.index > 30) {
            diag.error(where(MENU, lineNo), "more than 30 entries; the shell holds 30", l);
            break;
        }
        size_t colon = l.find(':');
        if (colon == std::string::npos) {
            diag.error(where(MENU, lineNo), "no ':' between the disk and flags and the title", l);
            colon = 0;
        }
        if (l[0] >= '1' && l[0] <= '9') e.disk = l[0] - '0';
        else diag.error(where(MENU, lineNo), "must begin with the number of the disk that holds the entry (1 to 9)", l);
        issue.highestDisk = std::max(issue.highestDisk, e.disk);
        readFlags(l, colon, lineNo, e, diag);
        if (e.index == 1) e.printable = true;
        if (!issue.menuHeaderMissing) placeInDepartment(dept, l, lineNo, e, diag);
        readFields(l, colon, lineNo, e, diag);
        if (e.copyable) {
            if (i + 1 < lines.size()) {
                e.fileList = lines[++i];
                if (e.fileList.empty())
                    diag.error(where(MENU, lineNo + 1), "the C entry above takes this line as its file list, and it is empty");
            } else {
                diag.error(where(MENU, lineNo), "a C entry needs its file list on the next line", l);
            }
        }
        if (e.topLevel()) ++issue.topLevelCount;
        issue.entries.push_back(std::move(e));
    }
    warnAfterEntries(issue, dept, diag);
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
            if (!formats::validLinkTarget(p.hostPath)) {
                std::string known;
                for (std::string_view l : formats::LINKABLE_PROGRAMS) known += (known.empty() ? "" : ", ") + std::string(l);
                diag.error(p.dosName, "a link names one of the magazine's programs (" + known + "), not \"" +
                                          p.hostPath + "\"");
                continue;
            }
            f.bytes = formats::programLink(p.hostPath);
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
