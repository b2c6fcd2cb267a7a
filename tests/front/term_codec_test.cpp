// Terminal input decoding and cell painting, without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/front/term/term_front.h"
#include "pc/keys.h"

using namespace pc;
using pc::term::InputDecoder;
using pc::term::Painter;

namespace {

// BIOS words of the key presses the decoder makes of the bytes.
std::vector<uint16_t> wordsOf(const std::string& bytes) {
    InputDecoder d;
    d.feed(bytes.data(), bytes.size(), 0);
    d.expire(1000);
    std::vector<uint16_t> words;
    HostEvent e;
    while (d.next(e))
        if (e.type == HostEvent::KeyDown) words.push_back(keys::wordFor(e.scan, e.mods, e.ch));
    return words;
}

TEST(TermInput, SequencesGiveBiosWords) {
    struct Case { const char* bytes; uint16_t word; } cases[] = {
        {"\x1b[A", 0x4800}, {"\x1b[B", 0x5000}, {"\x1b[D", 0x4B00}, {"\x1b[C", 0x4D00},
        {"\x1bOA", 0x4800},                         // application cursor keys
        {"\x1b[H", 0x4700}, {"\x1b[F", 0x4F00}, {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00},
        {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100}, {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300},
        {"\x1bOP", 0x3B00}, {"\x1b[11~", 0x3B00}, {"\x1b[[A", 0x3B00}, {"\x1bOS", 0x3E00},
        {"\x1b[15~", 0x3F00}, {"\x1b[17~", 0x4000}, {"\x1b[21~", 0x4400},
        {"\x1b[23~", 0x8500}, {"\x1b[24~", 0x8600},
        {"\x1b[1;2P", 0x5400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800},  // Shift/Ctrl/Alt+F1
        {"\x1b[21;5~", 0x6700},                                           // Ctrl+F10
        {"\t", 0x0F09}, {"\x1b[Z", 0x0F00}, {"\x7f", 0x0E08}, {"\x08", 0x0E08},
        {"\r", 0x1C0D}, {"\x1b", 0x011B},
        {"\x01", 0x1E01}, {"\x11", 0x1011}, {"\x1a", 0x2C1A},              // Ctrl+A, Q, Z
        {"\x1bx", 0x2D00}, {"\x1bO", 0x1800}, {"\x1b" "1", 0x7800},        // Alt+X, Alt+Shift+O, Alt+1
        {"a", 0x1E61}, {"A", 0x1E41}, {"1", 0x0231}, {"!", 0x0221}, {" ", 0x3920},
        {"?", 0x353F}, {"~", 0x297E},
        {"\xc3\xa9", 0x0082},                                             // é: code page 437 82h
        {"\xe2\x96\x91", 0x00B0},                                         // ░
    };
    for (const auto& c : cases) {
        auto w = wordsOf(c.bytes);
        ASSERT_EQ(w.size(), 1u) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(w[0], c.word) << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(TermInput, RunsOfKeysAndUnknownSequences) {
    EXPECT_EQ(wordsOf("ab\x1b[Ac"), (std::vector<uint16_t>{0x1E61, 0x3062, 0x4800, 0x2E63}));
    // A sequence we do not know is dropped whole, not typed as letters.
    EXPECT_EQ(wordsOf("\x1b[99;9zq"), (std::vector<uint16_t>{0x1071}));
    // Esc Esc is two presses of Esc.
    EXPECT_EQ(wordsOf("\x1b\x1b"), (std::vector<uint16_t>{0x011B, 0x011B}));
}

TEST(TermInput, LoneEscWaitsForTheRestOfASequence) {
    InputDecoder d;
    HostEvent e;
    d.feed("\x1b", 1, 0);
    d.expire(InputDecoder::ESC_TIMEOUT_MS - 1);
    EXPECT_FALSE(d.next(e));
    EXPECT_GT(d.msUntilExpiry(10), 0);
    // The rest arrives in time: one Up, no Esc.
    d.feed("[A", 2, 5);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.scan, keys::SC_UP);
    EXPECT_TRUE(d.next(e));
    EXPECT_EQ(e.type, HostEvent::KeyUp);
    EXPECT_FALSE(d.next(e));
    // Nothing follows: after the timeout it is the Esc key.
    d.feed("\x1b", 1, 100);
    d.expire(100 + InputDecoder::ESC_TIMEOUT_MS);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.type, HostEvent::KeyDown);
    EXPECT_EQ(e.scan, keys::SC_ESC);
    EXPECT_EQ(d.msUntilExpiry(200), -1);
}

TEST(TermInput, SgrMouseReportsInDriverUnits) {
    struct Step { const char* bytes; int type; int x, y, buttons; };
    // Text mode, 80 columns: 8 units a column, 8 a row.
    std::vector<Step> steps = {
        {"\x1b[<35;11;5M", HostEvent::MouseMove, 80, 32, 0},       // motion, no button
        {"\x1b[<0;11;5M", HostEvent::MouseButton, 80, 32, 1},      // left press
        {"\x1b[<32;12;5M", HostEvent::MouseMove, 88, 32, 1},       // drag
        {"\x1b[<2;12;5M", HostEvent::MouseButton, 88, 32, 3},      // right press too
        {"\x1b[<0;12;5m", HostEvent::MouseButton, 88, 32, 2},      // left release
        {"\x1b[<2;1;1m", HostEvent::MouseMove, 0, 0, 2},           // release elsewhere: move first
        {"\x1b[<0;200;90M", HostEvent::MouseMove, 632, 192, 0},    // off the grid: clamped
    };
    InputDecoder d;
    HostEvent e;
    for (const auto& s : steps) {
        d.feed(s.bytes, strlen(s.bytes), 0);
        ASSERT_TRUE(d.next(e)) << s.bytes + 1;
        EXPECT_EQ(e.type, s.type) << s.bytes + 1;
        EXPECT_EQ(e.x, s.x) << s.bytes + 1;
        EXPECT_EQ(e.y, s.y) << s.bytes + 1;
        if (e.type == HostEvent::MouseButton) {
            EXPECT_EQ(e.buttons, s.buttons) << s.bytes + 1;
        }
        while (d.next(e)) {}
    }
    // 40-column modes count 16 units a column; the wheel moves nothing.
    d.setCellUnits(16, 8);
    d.feed("\x1b[<0;3;2M", 9, 0);
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.x, 32);
    EXPECT_EQ(e.y, 8);
    while (d.next(e)) {}
    d.feed("\x1b[<64;3;2M", 10, 0);
    EXPECT_FALSE(d.next(e));
}

TEST(TermPaint, AttributeColours) {
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) rgb[i] = uint32_t(i) * 0x010101;
    rgb[1] = 0x0000AA;
    rgb[14] = 0xFFFF55;
    Painter ansi(Painter::Colours::Ansi16), truecolour(Painter::Colours::TrueColour), mono(Painter::Colours::Mono);
    struct Case { Painter* p; uint8_t attr; bool monoFrame; const char* sgr; } cases[] = {
        {&ansi, 0x07, false, "\x1b[0;37;40m"},
        {&ansi, 0x14, false, "\x1b[0;31;44m"},     // red on blue: CGA 4 is ANSI 1, CGA 1 is ANSI 4
        {&ansi, 0x06, false, "\x1b[0;33;40m"},     // brown
        {&ansi, 0x1E, false, "\x1b[0;93;44m"},     // yellow: bright
        {&ansi, 0xCF, false, "\x1b[0;97;41;5m"},   // blink bit
        {&truecolour, 0x1E, false, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
        {&ansi, 0x07, true, "\x1b[0m"},            // monochrome meanings
        {&ansi, 0x01, true, "\x1b[0;4m"},
        {&ansi, 0x0F, true, "\x1b[0;1m"},
        {&ansi, 0x70, true, "\x1b[0;7m"},
        {&ansi, 0x89, true, "\x1b[0;1;4;5m"},
        {&ansi, 0x00, true, "\x1b[0;8m"},
        {&mono, 0x70, false, "\x1b[0;7m"},         // a terminal without colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.p->sgr(c.attr, c.monoFrame, rgb), c.sgr) << std::hex << int(c.attr);
}

TEST(TermPaint, DrawsGlyphsAndThenOnlyWhatChanged) {
    std::vector<uint8_t> cells(80 * 25 * 2);
    for (size_t i = 0; i < cells.size(); i += 2) { cells[i] = ' '; cells[i + 1] = 0x07; }
    cells[0] = 0x01;             // ☺
    cells[2] = 0x00;             // byte 0 shows as a space
    cells[4] = 0xC9;             // ╔
    Painter p(Painter::Colours::Ansi16);
    Painter::Frame f;
    f.cells = cells.data();
    f.cursorVisible = true;
    f.cursorRow = 2;
    f.cursorCol = 3;
    std::string out;
    p.paint(f, out);
    EXPECT_NE(out.find("\x1b[1;1H\x1b[0;37;40m\xe2\x98\xba \xe2\x95\x94"), std::string::npos);
    EXPECT_NE(out.find("\x1b[3;4H\x1b[3 q\x1b[?25h"), std::string::npos);  // underline cursor shown last

    // One cell changes: only it is sent, then the cursor goes back.
    cells[2 * (80 * 4 + 9)] = 'X';
    out.clear();
    p.paint(f, out);
    EXPECT_NE(out.find("\x1b[5;10H\x1b[0;37;40mX"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[1;1H"), std::string::npos);
    EXPECT_LT(out.size(), 80u);
    // Nothing changes: nothing is sent.
    out.clear();
    p.paint(f, out);
    EXPECT_EQ(out, "");
    // The cursor alone moves and becomes a block.
    f.cursorRow = 0;
    f.cursorBlock = true;
    out.clear();
    p.paint(f, out);
    EXPECT_EQ(out, "\x1b[1;4H\x1b[1 q\x1b[?25h");
    f.cursorVisible = false;
    out.clear();
    p.paint(f, out);
    EXPECT_EQ(out, "\x1b[?25l");
}

}  // namespace
