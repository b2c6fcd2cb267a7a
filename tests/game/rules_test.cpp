// The rules of play and of the score file, module by module.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/play.h"
#include "game/scores.h"
#include "pc/bios.h"
#include "pc/pc.h"

using namespace glyfall;

namespace {

// Runs placeLetters on fixed draws and returns slots 1 to 12 as text. Slot 0 is unused in both
// arrays, so the string starts at l + 1 and takes its length explicitly instead of looking for a
// terminator.
std::string letters(const int raw[13]) {
    char l[13];
    placeLetters(raw, l);
    return std::string(l + 1, 12);
}

}  // namespace

TEST(LetterDraw, BumpsFollowSlotOrderOnly) {
    struct Case {
        const char* what;
        int raw[13];
        const char* expect;
    } cases[] = {
        // Twelve 'A's climb one letter per earlier slot.
        {"all A", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "ABCDEFGHIJKL"},
        // 'Y' bumped gives 'Z', and a second bump wraps to 'A'.
        {"Y to Z to A", {0, 24, 24, 24, 0, 1, 2, 3, 4, 5, 6, 7, 8}, "YZABCDEFGHIJ"},
        // A bump is not checked against slots already passed: B A B.
        {"duplicate kept", {0, 1, 0, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "BABDEFGHIJKL"},
    };
    // In the second case, slot 4 draws 'A', passes Y and Z, meets the 'A' of slot 3 and becomes
    // 'B'; each later draw is then pushed up by one in the same way. In the third, slot 3 draws
    // 'A', passes the 'B' of slot 1, is bumped to 'B' by slot 2 and is not compared with slot 1
    // again.
    for (const Case& c : cases) EXPECT_EQ(letters(c.raw), c.expect) << c.what;
}

TEST(LetterDraw, RandomRowsKeepToTheirLetters) {
    // Over many seeds: draws in 0..24, slot 1 never 'Z', 'Z' only from a bump.
    std::set<char> firsts;
    int zs = 0;
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        // The multiplier spreads the seeds apart; the largest product, 2999 * 7919, still fits in
        // 32 bits.
        Random r{seed * 7919u};
        char l[13];
        drawLetters(r, l);
        firsts.insert(l[1]);
        for (int k = 1; k <= 12; ++k) {
            ASSERT_GE(l[k], 'A');
            ASSERT_LE(l[k], 'Z');
            zs += l[k] == 'Z';
        }
        ASSERT_NE(l[1], 'Z');
    }
    // Slot 1 has no earlier slot to bump it, so its letter is the raw draw: A to Y, 25 letters,
    // and all of them must turn up.
    EXPECT_EQ(firsts.size(), 25u);
    EXPECT_GT(zs, 0);
    Random a{1234}, b{1234};
    for (int i = 0; i < 50; ++i) ASSERT_EQ(a.next(25), b.next(25)) << "same seed, same letters";
}

TEST(KeyRing, HoldsFifteenInOrderAndRefusesMore) {
    KeyRing r;
    resetKeyRing(r);
    // An empty ring answers 0, so 0 cannot serve as a key; the loops below rely on it to find the
    // end.
    EXPECT_EQ(takeKey(r), 0);
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(putKey(r, GameKey('A' + i))) << i;
    EXPECT_FALSE(putKey(r, 'Z')) << "a full ring keeps its last key";
    for (int i = 0; i < 15; ++i) ASSERT_EQ(takeKey(r), GameKey('A' + i)) << i;
    EXPECT_EQ(takeKey(r), 0);
    // After running dry the ring takes keys again, across the wrap.
    for (int round = 0; round < 40; ++round) {
        // Forty rounds of two keys pass 80 keys through a ring that holds 15, so its positions
        // wrap several times while it stays nearly empty.
        ASSERT_TRUE(putKey(r, GameKey(100 + round)));
        ASSERT_TRUE(putKey(r, GameKey(200 + round)));
        ASSERT_EQ(takeKey(r), GameKey(100 + round));
        ASSERT_EQ(takeKey(r), GameKey(200 + round));
        ASSERT_EQ(takeKey(r), 0);
    }
    putKey(r, 'Q');
    clearKeyRing(r);
    EXPECT_EQ(takeKey(r), 0);
}

TEST(KeyRing, PollTakesWaitingKeysAndDrainsTheRestWhenFull) {
    pc::bootHeadless(pc::MachineKind::Vga);
    KeyRing r;
    resetKeyRing(r);
    // F1 arrives as 300 + its scan code; letters as their character.
    pc::bios::keyStuff(0x3B00);
    // A BIOS key word has the scan code in the high byte and the character in the low one: 0x1E61
    // is 'a'. 0x3B00 above has no character, so its scan code 59 gives key 359.
    pc::bios::keyStuff(0x1E61);
    pollKeysIntoRing(r);
    EXPECT_EQ(takeKey(r), KEY_F1);
    EXPECT_EQ(takeKey(r), 'a');
    // Fourteen keys leave room for one more. Of the five keys then stuffed, one enters the ring
    // and four are dropped, which makes the 15 counted below.
    for (int i = 0; i < 14; ++i) putKey(r, 'x');
    for (int i = 0; i < 5; ++i) pc::bios::keyStuff(0x1F73);
    pollKeysIntoRing(r);
    EXPECT_TRUE(pc::bios::keyBufferEmpty()) << "keys past a full ring are thrown away";
    int n = 0;
    while (takeKey(r)) ++n;
    EXPECT_EQ(n, 15);
}

TEST(Columns, FourGroupsOfThree) {
    const int cga[12] = {10, 33, 56, 89, 112, 135, 168, 191, 214, 247, 270, 293};
    const int ega[12] = {65, 105, 145, 205, 245, 285, 345, 385, 425, 485, 525, 565};
    for (int k = 1; k <= 12; ++k) {
        // Columns count from 1. In CGA they stand 23 pixels apart inside a group and 33 between
        // groups (56 to 89); in EGA the steps are 40 and 60 (145 to 205).
        EXPECT_EQ(columnX(false, k), cga[k - 1]) << k;
        EXPECT_EQ(columnX(true, k), ega[k - 1]) << k;
    }
}

TEST(Counter, RightAlignedField) {
    struct Case {
        int value, width;
        const char* field;
    } cases[] = {{0, 5, "    0"}, {10, 5, "   10"}, {32767, 5, "32767"}, {7, 2, " 7"}, {10, 2, "10"}, {-5, 5, "   -5"}};
    for (const Case& c : cases) {
        char out[12];
        // The minus sign takes up a place of the width, so -5 in a field of 5 has three spaces
        // before it.
        counterField(c.value, c.width, out);
        EXPECT_STREQ(out, c.field) << c.value;
    }
}

TEST(Score, TenALetterHeldAtTheLimit) {
    EXPECT_EQ(addPoints(0), 10);
    EXPECT_EQ(addPoints(32750), 32760);
    // This sum lands exactly on 32767, the largest signed 16-bit value. From 32760 the sum would
    // be 32770, so the score is held at the limit instead of turning negative.
    EXPECT_EQ(addPoints(32757), 32767);
    EXPECT_EQ(addPoints(32760), 32767);
    EXPECT_EQ(addPoints(32767), 32767);
}

namespace {

// Builds one 22-byte entry of the score file: a length byte, the name padded with zeros, and the
// score at offset 20, low byte first. A score of 300 is stored as 2C 01. The name must fit in 19
// characters, or it would run into the score.
std::string entryBytes(const char* name, int16_t score) {
    std::string e(22, '\0');
    e[0] = char(std::strlen(name));
    std::memcpy(&e[1], name, std::strlen(name));
    e[20] = char(uint16_t(score) & 0xFF);
    e[21] = char(uint16_t(score) >> 8);
    return e;
}

}  // namespace

TEST(ScoreFile, ReadsWhatIsThereAndWritesItBack) {
    std::string file = entryBytes("ANNA", 300) + entryBytes("BO", 2) + entryBytes("", 0);
    ScoreTable t;
    decodeTable(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), t);
    // lastIndex counts from 0, so three entries give 2, and encodeTable writes lastIndex + 1 of
    // them: 3 * 22 = 66 bytes.
    EXPECT_EQ(t.lastIndex, 2);
    EXPECT_EQ(t.entries[0].nameView(), "ANNA");
    EXPECT_EQ(t.entries[0].score, 300);
    EXPECT_EQ(t.entries[1].score, 2);
    uint8_t out[220];
    ASSERT_EQ(encodeTable(t, out), 66u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 66), file);
    // A negative score is damage: it reads, and is written back, as 0.
    std::string damaged = entryBytes("ANNA", 300) + entryBytes("BO", -2);
    // The same table is decoded into again, now from two entries; the 44 bytes encoded below show
    // that the earlier third entry is no longer counted.
    decodeTable(reinterpret_cast<const uint8_t*>(damaged.data()), uint32_t(damaged.size()), t);
    EXPECT_EQ(t.entries[1].score, 0);
    ASSERT_EQ(encodeTable(t, out), 44u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 44), entryBytes("ANNA", 300) + entryBytes("BO", 0));

    struct Case {
        const char* what;
        std::string bytes;
        int lastIndex;
    } cases[] = {
        {"empty", "", 0},
        {"a torn entry is dropped", entryBytes("X", 5) + std::string(10, 'x'), 0},
        {"more than ten entries", [] {
             std::string s;
             for (int i = 0; i < 14; ++i) s += entryBytes("N", int16_t(100 - i));
             return s;
         }(), 9},
    };
    // An empty file and a file with one whole entry both give lastIndex 0, so the index alone does
    // not tell them apart. The torn case has 32 bytes, one entry and ten bytes over; fourteen
    // entries are cut to ten, index 9.
    for (const Case& c : cases) {
        decodeTable(reinterpret_cast<const uint8_t*>(c.bytes.data()), uint32_t(c.bytes.size()), t);
        EXPECT_EQ(t.lastIndex, c.lastIndex) << c.what;
    }
    // A damaged name length reads (and is written back) as the longest
    // name; a valid one is kept as it was.
    std::string bad = entryBytes("LONG", 9) + entryBytes("SHORT", 8);
    // Overwrites the length byte of the first entry with 200, far past the 19 characters a name
    // can hold.
    bad[0] = char(200);
    decodeTable(reinterpret_cast<const uint8_t*>(bad.data()), 44, t);
    EXPECT_EQ(t.entries[0].nameView().size(), 19u);
    EXPECT_EQ(t.entries[1].nameView(), "SHORT");
    ASSERT_EQ(encodeTable(t, out), 44u);
    EXPECT_EQ(out[0], 19);
    EXPECT_EQ(out[22], 5);
}

TEST(ScoreFile, PlacesAndInsertionRows) {
    ScoreTable t;
    std::string file = entryBytes("A", 50) + entryBytes("B", 30) + entryBytes("", 0);
    decodeTable(reinterpret_cast<const uint8_t*>(file.data()), uint32_t(file.size()), t);
    EXPECT_TRUE(qualifies(t, 1));
    EXPECT_FALSE(qualifies(t, 0));
    EXPECT_EQ(insertRow(t, 60), 0);
    EXPECT_EQ(insertRow(t, 50), 1) << "an equal score goes below";
    // The row is the first one with a lower score, so whoever reached 50 first stays above. A
    // score of 10 passes 50 and 30 and takes the empty row with 0.
    EXPECT_EQ(insertRow(t, 10), 2);
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += entryBytes("N", int16_t(100 - 10 * i));
    decodeTable(reinterpret_cast<const uint8_t*>(ten.data()), uint32_t(ten.size()), t);
    EXPECT_FALSE(qualifies(t, 10)) << "the tenth's score is not enough";
    EXPECT_TRUE(qualifies(t, 11));
    EXPECT_EQ(insertRow(t, 11), 9);
    // The rows hold 100 down to 10 in steps of 10. Shifting from row 3 moves its 70 to row 4 and
    // the 20 of row 8 to row 9, over the old 10.
    shiftDown(t, 3);
    EXPECT_EQ(t.entries[4].score, 70);
    EXPECT_EQ(t.entries[9].score, 20) << "the tenth falls out";
}
