// GLYFALL.HGH through the game's score table, from a file on drive C: the
// table it reads holds together, a new score finds a row inside it, and
// the table saved and read again is the same.
#include <cstring>

#include "fuzz_env.h"
#include "game/scores.h"

namespace gf = glyfall;

namespace {

bool sameEntries(const gf::ScoreTable& a, const gf::ScoreTable& b, int count) {
    for (int i = 0; i < count; ++i)
        if (a.entries[i].nameView() != b.entries[i].nameView() || a.entries[i].score != b.entries[i].score)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    uint8_t high = fuzzenv::takeByte(data, size), low = fuzzenv::takeByte(data, size);
    int16_t score = int16_t(high << 8 | low);
    fuzzenv::putFile(gf::SCORE_FILE, data, size);

    gf::ScoreTable t;
    gf::loadTable(t);
    fuzzenv::check(t.lastIndex >= 0 && t.lastIndex < gf::TABLE_ENTRIES, "last entry outside the table");
    for (const gf::ScoreEntry& e : t.entries) fuzzenv::check(e.nameView().size() <= gf::NAME_CHARS, "name");

    // The bytes of the table read back the same.
    uint8_t bytes[gf::ENTRY_BYTES * (gf::TABLE_ENTRIES + 1)];
    uint32_t n = gf::encodeTable(t, bytes);
    fuzzenv::check(n <= sizeof bytes && n % gf::ENTRY_BYTES == 0, "encoded size");
    gf::ScoreTable back;
    gf::decodeTable(bytes, n, back);
    fuzzenv::check(sameEntries(t, back, t.lastIndex + 1), "the table encoded and decoded reads otherwise");

    // A score that qualifies takes a row inside the table.
    if (gf::qualifies(t, score)) {
        int row = gf::insertRow(t, score);
        fuzzenv::check(row >= 0 && row < gf::TABLE_ENTRIES, "a qualifying score has no row");
        gf::shiftDown(t, row);
        t.entries[row] = gf::ScoreEntry{};
        t.entries[row].nameLength = 3;
        std::memcpy(t.entries[row].name, "NEW", 3);
        t.entries[row].score = score;
    }
    int count = t.lastIndex + 1;
    fuzzenv::check(gf::saveTable(t, count), "the table cannot be saved");
    gf::ScoreTable saved;
    gf::loadTable(saved);
    fuzzenv::check(sameEntries(t, saved, count), "the table saved reads otherwise");
    return 0;
}
