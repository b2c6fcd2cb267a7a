// The top-ten table and its file GLYFALL.HGH: 22-byte entries (name length,
// 19 name bytes, score low byte first), best first, no header; fewer than
// ten names are followed by one blank entry; a cleared table is 0 bytes.
#pragma once
#include <cstdint>
#include <string_view>

namespace glyfall {

constexpr const char* SCORE_FILE = "GLYFALL.HGH";
constexpr int ENTRY_BYTES = 22;
constexpr int TABLE_ENTRIES = 10;
constexpr int NAME_CHARS = 19;
constexpr uint32_t MIN_FREE_BYTES = 2048;

struct ScoreEntry {
    uint8_t nameLength = 0;
    char name[NAME_CHARS] = {};
    int16_t score = 0;
    std::string_view nameView() const { return {name, nameLength > NAME_CHARS ? size_t(NAME_CHARS) : nameLength}; }
};

struct ScoreTable {
    ScoreEntry entries[TABLE_ENTRIES];
    int16_t lastIndex = 0;
};

// The table from the bytes of a file: whole entries from the start, at
// most ten; a name length past 19 is read as 19 and a negative score as 0
// (both damage).
void decodeTable(const uint8_t* bytes, uint32_t size, ScoreTable& t);
// Entries 0 to lastIndex as the file holds them; gives the byte count.
uint32_t encodeTable(const ScoreTable& t, uint8_t* out);
// Whether a game's score earns a place.
bool qualifies(const ScoreTable& t, int16_t score);
// Row of the new entry: below every entry with a greater or equal score
// (an earlier player keeps the place a later one only equals).
int insertRow(const ScoreTable& t, int16_t score);
// Makes room at row: entries from row down move one place, the one at
// lastIndex falls out.
void shiftDown(ScoreTable& t, int row);

// Reads GLYFALL.HGH of the current directory (a missing or unreadable file
// gives an empty table).
void loadTable(ScoreTable& t);
// Replaces GLYFALL.HGH with entries 0 to count - 1 of the table (count 0
// clears it) whole, durably: the old file stays until the new one is
// complete. False when the disk refused.
bool saveTable(const ScoreTable& t, int count);
// Opens the score file for writing, or creates it empty when it is not
// there, and closes it again: false when the disk refuses.
bool scoreFileOpens();
// Whether the score file can be opened for writing (made empty if it is not
// there) with at least 2,048 bytes free on the current drive.
bool scoreFileUsable();

}  // namespace glyfall
