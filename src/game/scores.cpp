#include "game/scores.h"

#include <algorithm>
#include <cstring>

#include "pc/dos.h"

namespace glyfall {

void decodeTable(const uint8_t* bytes, uint32_t size, ScoreTable& t) {
    t = ScoreTable{};
    int n = 0;
    for (; n < TABLE_ENTRIES && uint32_t(n + 1) * ENTRY_BYTES <= size; ++n) {
        const uint8_t* e = bytes + n * ENTRY_BYTES;
        ScoreEntry& s = t.entries[n];
        // A length past 19 is damage: the name is read (and written back)
        // as its 19 bytes (docs/quirks.md). A valid length is kept as read.
        s.nameLength = std::min<uint8_t>(e[0], NAME_CHARS);
        std::memcpy(s.name, e + 1, NAME_CHARS);
        // No game scores below 0: a negative score is damage and reads as 0,
        // so that a game of 0 never earns a place (docs/quirks.md).
        s.score = std::max<int16_t>(0, int16_t(e[20] | e[21] << 8));
    }
    t.lastIndex = int16_t(n > 0 ? n - 1 : 0);
}

uint32_t encodeTable(const ScoreTable& t, uint8_t* out) {
    uint32_t n = 0;
    for (int i = 0; i <= t.lastIndex && i < TABLE_ENTRIES; ++i, n += ENTRY_BYTES) {
        const ScoreEntry& s = t.entries[i];
        out[n] = s.nameLength;
        std::memcpy(out + n + 1, s.name, NAME_CHARS);
        out[n + 20] = uint8_t(uint16_t(s.score) & 0xFF);
        out[n + 21] = uint8_t(uint16_t(s.score) >> 8);
    }
    return n;
}

bool qualifies(const ScoreTable& t, int16_t score) {
    // With a full table ending in 300, a score of 301 gets in and 300 does not; while lastIndex is
    // below 9, a score above 0 is enough.
    return t.entries[t.lastIndex].score < score || (t.lastIndex < 9 && score > 0);
}

int insertRow(const ScoreTable& t, int16_t score) {
    int i = 0;
    while (i < TABLE_ENTRIES - 1 && t.entries[i].score >= score) ++i;
    return i;
}

void shiftDown(ScoreTable& t, int row) {
    // Runs from the bottom up, so each entry is copied before its place is overwritten.
    for (int j = t.lastIndex; j > row; --j) t.entries[j] = t.entries[j - 1];
}

void loadTable(ScoreTable& t) {
    uint8_t bytes[TABLE_ENTRIES * ENTRY_BYTES] = {};
    uint32_t size = 0;
    pc::dos::Handle h;
    if (pc::dos::open(SCORE_FILE, pc::dos::OPEN_READ, h) == 0) {
        uint32_t got = 0;
        // One read may give fewer bytes than asked for, so reading goes on until the buffer is
        // full, the file ends or an error comes.
        while (size < sizeof bytes && pc::dos::read(h, bytes + size, sizeof bytes - size, got) == 0 && got > 0)
            size += got;
        pc::dos::close(h);
    }
    decodeTable(bytes, size, t);
}

bool saveTable(const ScoreTable& t, int count) {
    ScoreTable part = t;
    uint8_t bytes[TABLE_ENTRIES * ENTRY_BYTES];
    uint32_t size = 0;
    if (count > 0) {
        part.lastIndex = int16_t(std::min(count, TABLE_ENTRIES) - 1);
        size = encodeTable(part, bytes);
    }
    // The new table takes the old one's place whole: a crash half way
    // leaves the old table, never an empty or torn one.
    return pc::dos::replaceFile(SCORE_FILE, bytes, size) == 0;
}

bool scoreFileOpens() {
    pc::dos::Handle h;
    uint16_t err = pc::dos::open(SCORE_FILE, pc::dos::OPEN_READ_WRITE, h);
    if (err == pc::dos::ERR_FILE_NOT_FOUND) err = pc::dos::create(SCORE_FILE, 0, h);
    if (err != 0) return false;
    pc::dos::close(h);
    return true;
}

bool scoreFileUsable() {
    if (!scoreFileOpens()) return false;
    pc::dos::DriveInfo info;
    if (pc::dos::driveInfo(0, info) != 0) return false;
    return info.freeBytes >= MIN_FREE_BYTES;
}

}  // namespace glyfall
