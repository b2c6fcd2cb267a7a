/*
 * Adds picture libraries to an issue's files: one is packed from the source folder's PNG files,
 * the other is taken whole from the first readable candidate. addIssuePictures turns the lines of
 * groups.txt into lists of host paths, has qrxpic make a group from a list and packs the groups
 * into one library. A word starting with @ goes through menuPictures, which matches a table's
 * titles with the issue's entries, so those must be filled in first. Problems go to diag, and a
 * bad line does not stop the reading of the lines after it.
 */
#include "issue_pictures.h"

#include <filesystem>

#include "issue_text.h"
#include "qrxpic/library.h"

namespace fs = std::filesystem;

namespace mkissue {

namespace {

constexpr const char* GROUPS = "pictures/groups.txt";


// The menu's pictures named in a "TITLE = FILE" table, in the order of the
// top-level entries: an entry added or moved takes its picture along.
bool menuPictures(const fs::path& pictures, const std::string& table, const Issue& issue,
                  std::vector<std::string>& files, Diagnostics& diag) {
    const std::string shown = "pictures/" + table;
    std::string raw;
    if (!readHostFile(pictures / table, raw)) {
        diag.error(shown, "cannot be read (groups.txt names it for the menu's pictures)");
        return false;
    }
    // used is set when a menu entry takes the row; rows that never get it are warned about at the
    // end.
    struct Row { int line; std::string title, file; bool used = false; };
    std::vector<Row> rows;
    int n = 0;
    for (const std::string& l : splitLines(raw)) {
        ++n;
        std::string line = trim(l);
        if (line.empty() || line[0] == '#') continue;
        // The last equals sign splits the line, so a title may hold one itself: "A = B = C.png"
        // gives the title "A = B" and the file "C.png".
        size_t eq = line.rfind('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)).empty() || trim(line.substr(eq + 1)).empty()) {
            diag.error(where(shown, n), "expected \"TITLE = FILE\" (the title of a top-level entry of menu.qry, "
                                        "its picture), not \"" + line + "\"");
            continue;
        }
        // Titles are code page 437 in the menu, UTF-8 here.
        std::string title;
        BadCharacter bad;
        if (!toDosText(trim(line.substr(0, eq)), title, bad)) {
            diag.error(where(shown, n), bad.describe());
            continue;
        }
        title.resize(title.size() - 2);
        rows.push_back({n, title, trim(line.substr(eq + 1))});
    }
    bool ok = true;
    for (const MenuItem& e : issue.entries) {
        if (!e.topLevel()) continue;
        Row* found = nullptr;
        // There is no break, so of two rows with the same title the later one wins and the earlier
        // one ends up among the unused. The pointer stays good because rows no longer grows.
        for (Row& r : rows)
            if (r.title == e.title) found = &r;
        if (!found) {
            diag.error(where("menu.qry", e.line), "the top-level entry \"" + e.title + "\" has no picture in " +
                                                      shown + ": add a line \"" + e.title + " = FILE.png\"");
            // The result is now a failure, but the loop goes on, so every top-level entry without
            // a picture is reported in one run.
            ok = false;
            continue;
        }
        found->used = true;
        files.push_back((pictures / found->file).string());
    }
    for (const Row& r : rows)
        if (!r.used)
            diag.warning(where(shown, r.line), "no top-level entry of menu.qry is called \"" + r.title +
                                                   "\", so this picture is left out");
    return ok;
}

}  // namespace

void addIssuePictures(const std::string& sourceDir, Issue& issue, Diagnostics& diag) {
    const fs::path pictures = fs::path(sourceDir) / "pictures";
    std::error_code ec;
    // An issue without the folder is no error: it just gets no ISSUEIMG.QRX from here. The
    // error_code form keeps a failing lookup from throwing.
    if (!fs::is_directory(pictures, ec)) return;
    std::string raw;
    if (!readHostFile(pictures / "groups.txt", raw)) {
        diag.error("pictures/", "has no groups.txt: a line per picture group, its name and its PNG files, "
                                "makes ISSUEIMG.QRX (see the guide)");
        return;
    }
    // Tested before anything is packed, since a second file of that name would otherwise join the
    // list.
    if (const IssueFile* own = issue.find("ISSUEIMG.QRX")) {
        diag.error(own->origin, "ISSUEIMG.QRX comes twice: the build packs it from pictures/groups.txt");
        return;
    }
    std::vector<qrxpic::Group> groups;
    bool ok = true;
    int n = 0;
    for (const std::string& l : splitLines(raw)) {
        ++n;
        std::vector<std::string> w = splitWords(l);
        // Blank lines and comments are skipped but still counted in n. splitWords returns no empty
        // words, so looking at the first character of a word is in range.
        if (w.empty() || w[0][0] == '#') continue;
        std::vector<std::string> files;
        for (size_t k = 1; k < w.size(); ++k) {
            if (w[k][0] == '@') {
                // A failed table still leaves the paths it did find in files, and the group is
                // tried with them. Tables and plain files may be mixed on one line; their order is
                // kept.
                if (!menuPictures(pictures, w[k].substr(1), issue, files, diag)) ok = false;
            } else {
                files.push_back((pictures / w[k]).string());
            }
        }
        qrxpic::Group g;
        std::string error;
        if (!qrxpic::groupFromPngs(w[0], files, g, error)) {
            diag.error(where(GROUPS, n), error);
            ok = false;
            continue;
        }
        groups.push_back(std::move(g));
    }
    // ok rules out the case where groups were named but failed, which has been reported already.
    if (groups.empty() && ok) {
        diag.error(GROUPS, "names no picture group; the menu's pictures are group 1");
        return;
    }
    if (!ok) {
        // Kept as broken, so the scripts' checks do not add that it is missing.
        issue.files.push_back({"ISSUEIMG.QRX", GROUPS, "", false, false, true});
        return;
    }
    std::vector<uint8_t> lib = qrxpic::buildLibrary(groups);
    // The trailing broken flag is left at its default of false, unlike in the failure entry above.
    issue.files.push_back({"ISSUEIMG.QRX", GROUPS, std::string(lib.begin(), lib.end()), false, false});
}

void addStandardPictures(const std::vector<std::string>& candidates, Issue& issue, Diagnostics& diag) {
    if (issue.find("STANDARD.QRX")) return;
    for (const std::string& c : candidates) {
        // The candidate's path becomes the origin, so later messages can tell which copy was
        // taken.
        IssueFile f{"STANDARD.QRX", c, "", false, false};
        if (readHostFile(c, f.bytes)) {
            issue.files.push_back(std::move(f));
            return;
        }
    }
    std::string places;
    for (const std::string& c : candidates) places += (places.empty() ? "" : ", ") + c;
    // Reached when no candidate could be read. It is a warning, so it does not count as an error
    // of the issue.
    diag.warning("STANDARD.QRX", "the shell's own pictures are in none of " + places +
                                     ": the graphics shell shows no masthead, pointer or buttons (give the file "
                                     "with --file STANDARD.QRX=FILE)");
}

std::vector<std::string> standardPicturePlaces(const std::string& binDir) {
    // The build tree, then an installed tree (the programs in lib/pellavon).
    return {binDir + "/../pictures/STANDARD.QRX", binDir + "/../share/pellavon/STANDARD.QRX",
            binDir + "/../../share/pellavon/STANDARD.QRX"};
}

}  // namespace mkissue
