// An issue as the builder sees it: the manifest, the menu and contents
// files, the texts and the programs, read from a source folder and checked
// the way the shell will read them.
//
// Source folder:
//   issue.txt      "key: value" lines: number, name, publisher, date
//   menu.qry       the menu file, UTF-8
//   contents.qry   the contents file, UTF-8
//   text/          articles and other text files, UTF-8; the file name
//                  (any case) becomes the upper-case 8.3 name on the disk
//   files/         further files, copied byte for byte
// Programs (host executables standing for NAME.EXE or NAME.COM) are given
// on the command line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mkissue {

struct Diagnostics {
    struct Item {
        bool error = true;
        std::string where;   // "menu.qry:12", "text/craft.txt:3:7", "disk 2"
        std::string text;
        std::string source;  // the offending line as the maker wrote it (UTF-8), or empty
    };
    std::vector<Item> items;
    void error(std::string where, std::string text, std::string source = "") {
        items.push_back({true, std::move(where), std::move(text), std::move(source)});
    }
    void warning(std::string where, std::string text, std::string source = "") {
        items.push_back({false, std::move(where), std::move(text), std::move(source)});
    }
    int errorCount() const;
    // One line per item: "where: error: text", then the offending line
    // indented, when there is one; places in the source folder are
    // prefixed with sourceDir.
    std::string report(const std::string& sourceDir = "") const;
};

struct Manifest {
    int number = 0;
    std::string name, publisher, date;   // code page 437
};

// One entry of the menu file, read by the shell's rules.
struct MenuItem {
    int line = 0;            // line of menu.qry
    int index = 0;           // entry number, from 1
    int disk = 0;            // in 360 KB disks; 0 when the line has no digit
    bool printable = false, runnable = false, copyable = false, needsGraphics = false, pauseAfterRun = false;
    bool head = false;       // S: a department head
    bool last = false;       // Z: the item that closes a department
    int department = 0;      // index of the head it belongs to, 0 at top level
    std::string title, fileName, command, fileList;
    bool topLevel() const { return department == 0; }
    bool opensArticle() const { return !head && !last; }
};

struct IssueFile {
    std::string dosName;     // upper-case 8.3
    std::string origin;      // where it came from, for messages
    std::string bytes;
    bool text = false;       // a DOS text file of the issue
    bool program = false;    // a host executable standing for a DOS program
    bool broken = false;     // could not be read or converted (reported already); bytes are not the file
};

struct Issue {
    Manifest manifest;
    std::string menuText, contentsText;   // DOS text, as written to the disk
    bool menuBroken = false, contentsBroken = false;   // not converted (reported already)
    bool menuHeaderMissing = false;                    // entries where the header should be (reported)
    std::vector<MenuItem> entries;
    int topLevelCount = 0;
    int highestDisk = 1;
    std::vector<IssueFile> files;         // everything but the three .QRY files
    const IssueFile* find(std::string_view dosName) const;
};

struct ProgramArg {
    std::string dosName;     // e.g. VEXUM.EXE
    std::string hostPath;    // the file to copy, or with link the program's name
    bool link = false;
    bool data = false;       // a data file (a picture library), not a program
};

// Reads and converts the source folder and the programs; problems go to diag.
void loadIssue(const std::string& sourceDir, const std::vector<ProgramArg>& programs, Issue& issue,
               Diagnostics& diag);
// Reads the entries of a menu file (DOS text) as the shell does, and notes
// every line the shell would read differently from what its writer meant.
void parseMenu(std::string_view menuText, Issue& issue, Diagnostics& diag);
// Checks what ties the files together: contents items against top-level
// entries, article files, the programs the entries run and copy.
void checkIssue(const Issue& issue, Diagnostics& diag);

// The program name a command line starts with ("VEXUM" of "vexum *.* /p"),
// upper-cased; empty when the command names a drive or a path.
std::string commandProgram(std::string_view command);
// DOS wildcard match of an upper-case name against an upper-case mask.
bool matchMask(std::string_view mask, std::string_view name);

}  // namespace mkissue
