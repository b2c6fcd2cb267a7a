// The issue's menu (MENU.QRY) and contents (CONTENTS.QRY) as the shell
// holds them for the whole run: the entry table, the contents text and the
// disk numbering seen from the drive the shell runs from.
#pragma once
#include <cstdint>

#include "pc/pstring.h"
#include "shell/issue/line_source.h"
#include "shell/issue/article_format.h"

namespace qrx::issue {

constexpr int ENTRY_MAX = 30;          // entries 1..30; 0 is the quit entry
constexpr int CONTENTS_LINE_MAX = 40;
constexpr int CONTENTS_ITEM_MAX = 30;

// Entry flags, from the letters before the ':' of a MENU.QRY line.
enum : uint8_t {
    FLAG_PRINTABLE = 0x01,        // R
    FLAG_RUNNABLE = 0x02,         // E
    FLAG_COPYABLE = 0x04,         // C
    FLAG_PAUSE_AFTER_RUN = 0x08,  // P
    FLAG_NEEDS_GRAPHICS = 0x10,   // G
};
// groupWord: bits 0-6 the size of a department (on its head), 0x80 alone
// on the department's last item.
constexpr uint16_t GROUP_SIZE_MASK = 0x7F;
constexpr uint16_t GROUP_LAST = 0x80;

struct MenuEntry {
    pc::PString<39> title;
    pc::PString<13> fileName;
    pc::PString<63> command;
    int16_t layoutX = 0;
    int16_t layoutY = 0;
    uint16_t groupWord = 0;
    int16_t layoutMark = 0;
    uint8_t flags = 0;
    int16_t diskNumber = 0;
    pc::PString<255> fileList;
};

// Item j of the contents belongs to the j-th top-level entry; an item with
// no lines has last = first - 1.
struct ContentsItem {
    int16_t first = 1;
    int16_t last = 0;
};

struct IssueMenu {
    MenuEntry entryTable[ENTRY_MAX + 1];
    int16_t entryCount = 0;
    pc::PString<80> contentsLines[CONTENTS_LINE_MAX + 1];   // 1..40
    ContentsItem contentsItems[CONTENTS_ITEM_MAX + 1];      // 1..30
    int16_t contentsLineCount = 0;
    int16_t contentsItemCount = 0;
    int16_t highestDisk = 1;
    int16_t mediaClass = 0;
    int16_t issueDiskCount = 0;
    int16_t maxTitleWidth = 0;
    bool menuFileRead = false;       // MENU.QRY could be opened
};
extern IssueMenu current;   // the issue the shell runs

// Empties the tables and presets the quit entry ("VIDEZO", disk 1).
void clearIssueMenu(IssueMenu& m);

// The readers over any line source. A MENU.QRY line without ':' is skipped
// like an empty one; entries past the 30th, items past the 30th and lines
// past the 40th are dropped; a department that no Z closes gets the empty
// entry after the last as its closing item (the last, when the table is full).
void readMenuLines(IssueMenu& m, LineSource& src, issue::MeasureFn measure);
void readContentsLines(IssueMenu& m, LineSource& src, int textWidth, issue::MeasureFn measure);

// Clears the tables and reads MENU.QRY and CONTENTS.QRY from the current
// directory with the shell's measure and text width, then the disk
// numbering of the current drive. A file that
// cannot be opened leaves its table empty: no entries, or no contents text.
void readIssueMenu(MeasureFn measure, int textWidth);

// Capacity class of a drive of totalBytes: 1 360 KB .. 4 1.44 MB, 5 a hard
// disk, 0 under 350 KB.
int16_t mediaClassFor(uint64_t totalBytes);
// Number of the disk of the given media class that holds 360 KB disk n.
int16_t diskOnMedia(int16_t n, int16_t mediaClass);
int16_t diskOnMedia(int16_t n);   // with current.mediaClass

bool isPrintable(int k);
bool isRunnable(int k);
bool isCopyable(int k);
uint8_t groupSize(int k);
bool isDepartmentHead(int k);     // groupSize(k) > 0

// Top-level entries (department heads and entries of no department), in
// file order: the lines of the main menu.
int topLevelCount(const IssueMenu& m = current);
int topLevelEntry(int j, const IssueMenu& m = current);   // 1-based; 0 when out of range
int lastTopLevelEntry(const IssueMenu& m = current);      // 0 for an empty menu

}  // namespace qrx::issue
