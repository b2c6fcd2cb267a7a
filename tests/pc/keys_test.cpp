#include "pc/keys.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

using namespace pc;

TEST(KeyWords, TableGivesTheBiosWords) {
    struct { uint8_t scan, mods; uint16_t word; } cases[] = {
        {0x3B, 0, 0x3B00},                 // F1
        {0x3B, SHIFT_LEFT, 0x5400},        // Shift+F1
        {0x3B, SHIFT_CTRL, 0x5E00},        // Ctrl+F1
        {0x3B, SHIFT_ALT, 0x6800},         // Alt+F1
        {0x44, 0, 0x4400},                 // F10
        {0x44, SHIFT_ALT, 0x7100},         // Alt+F10
        {0x18, 0, 0x186F},                 // o
        {0x18, SHIFT_RIGHT, 0x184F},       // O
        {0x18, SHIFT_CTRL, 0x180F},        // Ctrl+O
        {0x18, SHIFT_ALT, 0x1800},         // Alt+O
        {0x18, SHIFT_ALT | SHIFT_CTRL, 0x1800},  // Alt wins over Ctrl
        {keys::SC_TAB, 0, 0x0F09},
        {keys::SC_TAB, SHIFT_LEFT, 0x0F00},  // Shift+Tab
        {keys::SC_ESC, 0, 0x011B},
        {keys::SC_ENTER, 0, 0x1C0D},
        {keys::SC_ENTER, SHIFT_CTRL, 0x1C0A},
        {keys::SC_SPACE, 0, 0x3920},
        {keys::SC_BACKSPACE, 0, 0x0E08},
        {keys::SC_UP, 0, 0x4800},
        {keys::SC_UP, SHIFT_LEFT, 0x4800},  // the grey keys stay arrows
        {keys::SC_LEFT, SHIFT_CTRL, 0x7300},
        {keys::SC_PGDN, 0, 0x5100},
        {keys::SC_DEL, 0, 0x5300},
        {0x02, 0, 0x0231},                 // 1
        {0x02, SHIFT_LEFT, 0x0221},        // !
        {0x02, SHIFT_CTRL, 0x0000},        // Ctrl+1 gives nothing
        {0x02, SHIFT_ALT, 0x7800},         // Alt+1
        {0x1E, SHIFT_CAPS_LOCK, 0x1E41},   // Caps Lock shifts letters
        {0x1E, SHIFT_CAPS_LOCK | SHIFT_LEFT, 0x1E61},
        {0x02, SHIFT_CAPS_LOCK, 0x0231},   // but not digits
        {keys::SC_LSHIFT, SHIFT_LEFT, 0x0000},  // a shift key alone types nothing
        {0x7F, 0, 0x0000},                 // beyond the table
    };
    for (auto& c : cases)
        EXPECT_EQ(keys::wordFor(c.scan, c.mods), c.word) << std::hex << int(c.scan) << " mods " << int(c.mods);
}

TEST(KeyWords, HostCharacterReplacesTheLowByteUnlessCtrlOrAlt) {
    // A German layout's z sits on the Y key: the character wins, the scan stays.
    EXPECT_EQ(keys::wordFor(0x15, 0, 'z'), 0x157A);
    EXPECT_EQ(keys::wordFor(0x15, SHIFT_ALT, 'z'), 0x1500);
    EXPECT_EQ(keys::wordFor(0x15, SHIFT_CTRL, 'z'), 0x1519);
    // A character with no key of its own.
    EXPECT_EQ(keys::wordFor(0, 0, 0x82), 0x0082);
}

TEST(KeyNames, ParseToScanModsAndCharacter) {
    struct { const char* name; uint8_t scan, mods, ch; uint16_t word; } cases[] = {
        {"Enter", 0x1C, 0, 0, 0x1C0D},
        {"enter", 0x1C, 0, 0, 0x1C0D},
        {"Esc", 0x01, 0, 0, 0x011B},
        {"F1", 0x3B, 0, 0, 0x3B00},
        {"F10", 0x44, 0, 0, 0x4400},
        {"Alt+O", 0x18, SHIFT_ALT, 0, 0x1800},
        {"Alt+o", 0x18, SHIFT_ALT, 0, 0x1800},
        {"Ctrl+F1", 0x3B, SHIFT_CTRL, 0, 0x5E00},
        {"Ctrl+C", 0x2E, SHIFT_CTRL, 0, 0x2E03},
        {"Shift+Tab", 0x0F, SHIFT_LEFT, 0, 0x0F00},
        {"PgDn", 0x51, 0, 0, 0x5100},
        {"a", 0x1E, 0, 'a', 0x1E61},
        {"A", 0x1E, SHIFT_LEFT, 'A', 0x1E41},
        {"?", 0x35, SHIFT_LEFT, '?', 0x353F},
        {"+", 0x0D, SHIFT_LEFT, '+', 0x0D2B},
        {"Alt++", 0x0D, SHIFT_ALT, 0, 0x8300},
        {"7", 0x08, 0, '7', 0x0837},
    };
    for (auto& c : cases) {
        uint8_t scan = 0xEE, mods = 0xEE, ch = 0xEE;
        ASSERT_TRUE(keys::parseKeyName(c.name, scan, mods, ch)) << c.name;
        EXPECT_EQ(scan, c.scan) << c.name;
        EXPECT_EQ(mods, c.mods) << c.name;
        EXPECT_EQ(ch, c.ch) << c.name;
        EXPECT_EQ(keys::wordFor(scan, mods, ch), c.word) << c.name;
    }
    uint8_t s, m, ch;
    for (const char* bad : {"", "F13", "Alt+", "Enterr", "Hyper+A", "ab", " "})
        EXPECT_FALSE(keys::parseKeyName(bad, s, m, ch)) << '"' << bad << '"';
}
