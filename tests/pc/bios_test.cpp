#include "pc/bios.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dump.h"
#include "pc/pc.h"
#include "pc/speaker.h"
#include "pc/video.h"
#include "support/run.h"

using namespace pc;

namespace {

// One row of the text screen as characters.
std::string row(int r) { return dump::screenText(machine()).substr(size_t(r) * 81, 80); }

void put(const char* s) {
    for (; *s; ++s) bios::teletype(uint8_t(*s));
}

}  // namespace

TEST(BiosVideo, EachAdapterShowsItsModesAndRefusesTheRest) {
    struct { MachineKind kind; uint8_t startMode; const char* shows; } cases[] = {
        // modes tried: 03 07 04 05 06 0D 0E 10 12
        {MachineKind::Vga, 3, "yyyyyyyyy"},
        {MachineKind::Ega, 3, "ynyyyyyyn"},
        {MachineKind::Ega64, 3, "ynyyyyyyn"},
        {MachineKind::Mcga, 3, "ynyyynnnn"},
        {MachineKind::Cga, 3, "ynyyynnnn"},
        {MachineKind::Hercules, 7, "nynnnnnnn"},
        {MachineKind::Mda, 7, "nynnnnnnn"},
    };
    const uint8_t modes[] = {0x03, 0x07, 0x04, 0x05, 0x06, 0x0D, 0x0E, 0x10, 0x12};
    for (auto& c : cases) {
        bootHeadless(c.kind);
        EXPECT_EQ(bios::videoMode(), c.startMode);
        for (size_t i = 0; i < sizeof modes; ++i) {
            // Start from a mode every adapter has, so a refusal shows as no change.
            bios::setVideoMode(c.startMode);
            bios::setVideoMode(modes[i]);
            bool shown = bios::videoMode() == modes[i];
            EXPECT_EQ(shown, c.shows[i] == 'y') << int(c.kind) << " mode " << std::hex << int(modes[i]);
            EXPECT_EQ(bios::bdaByte(BDA_VIDEO_MODE), bios::videoMode());
        }
    }
}

TEST(BiosVideo, ModeSetFillsTheDataArea) {
    struct { MachineKind kind; uint8_t mode; uint16_t columns, pageSize; uint8_t rowsMinus1; uint16_t crtc; } cases[] = {
        {MachineKind::Vga, 0x03, 80, 0x1000, 24, 0x3D4},
        {MachineKind::Vga, 0x01, 40, 0x0800, 24, 0x3D4},
        {MachineKind::Vga, 0x10, 80, 0x8000, 24, 0x3D4},
        {MachineKind::Vga, 0x12, 80, 0xA000, 29, 0x3D4},
        {MachineKind::Ega, 0x0D, 40, 0x2000, 24, 0x3D4},
        {MachineKind::Mda, 0x07, 80, 0x1000, 0, 0x3B4},   // no EGA BIOS: 84h stays 0
        {MachineKind::Cga, 0x04, 40, 0x4000, 0, 0x3D4},
    };
    for (auto& c : cases) {
        bootHeadless(c.kind);
        bios::setCursorPos(0, 5, 5);
        bios::setVideoMode(c.mode);
        ASSERT_EQ(bios::videoMode(), c.mode);
        EXPECT_EQ(bios::bdaWord(BDA_COLUMNS), c.columns) << int(c.mode);
        EXPECT_EQ(bios::videoColumns(), c.columns);
        EXPECT_EQ(bios::bdaWord(BDA_PAGE_SIZE), c.pageSize) << int(c.mode);
        EXPECT_EQ(bios::bdaByte(BDA_ROWS_MINUS_1), c.rowsMinus1) << int(c.mode);
        EXPECT_EQ(bios::bdaWord(BDA_CRTC_PORT), c.crtc);
        EXPECT_EQ(bios::activePage(), 0);
        uint8_t r, col;
        bios::cursorPos(0, r, col);
        EXPECT_EQ(r + col, 0);
    }
}

TEST(BiosVideo, ModeSetClearsDisplayMemoryUnlessBit7) {
    bootHeadless(MachineKind::Vga);
    uint8_t* text = video::textMemory(0xB800);
    text[0] = 'X';
    text[1] = 0x4E;
    bios::setVideoMode(0x83);
    EXPECT_EQ(text[0], 'X');
    EXPECT_EQ(bios::videoMode(), 3);
    bios::setVideoMode(3);
    EXPECT_EQ(text[0], ' ');
    EXPECT_EQ(text[1], 0x07);
    machine().planes[2][10] = 1;
    bios::setVideoMode(0x10);
    EXPECT_EQ(machine().planes[2][10], 0);
}

TEST(BiosVideo, DisplayAnswersFollowTheMachine) {
    struct {
        MachineKind kind;
        uint8_t bh, bl;             // EGA information (FFh/10h going in)
        uint8_t al, activeDisplay;  // display combination (al 00h going in)
    } cases[] = {
        {MachineKind::Vga, 0x00, 0x03, 0x1A, 0x08},
        {MachineKind::Ega, 0x00, 0x03, 0x00, 0xFF},
        {MachineKind::Ega64, 0x00, 0x00, 0x00, 0xFF},
        {MachineKind::Mcga, 0xFF, 0x10, 0x1A, 0x0C},
        {MachineKind::Cga, 0xFF, 0x10, 0x00, 0xFF},
        {MachineKind::Hercules, 0xFF, 0x10, 0x00, 0xFF},
        {MachineKind::Mda, 0xFF, 0x10, 0x00, 0xFF},
    };
    for (auto& c : cases) {
        bootHeadless(c.kind);
        uint8_t bh = 0xFF, bl = 0x10, ch = 0x77, cl = 0x77;
        bios::egaInformation(bh, bl, ch, cl);
        EXPECT_EQ(bh, c.bh) << int(c.kind);
        EXPECT_EQ(bl, c.bl) << int(c.kind);
        uint8_t al = 0x00, dbl = 0xFF, dbh = 0xFF;
        bios::displayCombination(al, dbl, dbh);
        EXPECT_EQ(al, c.al) << int(c.kind);
        EXPECT_EQ(dbl, c.activeDisplay) << int(c.kind);
    }
}

TEST(BiosVideo, PaletteRegistersOnlyWhereTheAdapterHasThem) {
    bootHeadless(MachineKind::Vga);
    bios::setPaletteRegister(3, 0x7F);
    EXPECT_EQ(machine().video.palette[3], 0x3F);
    bios::setOverscan(0x05);
    EXPECT_EQ(machine().video.overscan, 0x05);
    bootHeadless(MachineKind::Cga);
    uint8_t before = machine().video.palette[3];
    bios::setPaletteRegister(3, 0x01);
    EXPECT_EQ(machine().video.palette[3], before);
}

TEST(BiosTeletype, ControlCharactersAndScrolling) {
    bootHeadless(MachineKind::Vga);
    put("abc\bX\rY");
    EXPECT_EQ(row(0).substr(0, 4), "YbX ");
    put("\n");
    uint8_t r, c;
    bios::cursorPos(0, r, c);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(c, 1);  // LF moves down only
    bios::setCursorPos(0, 0, 0);
    put("\b");  // backspace at column 0 stays
    bios::cursorPos(0, r, c);
    EXPECT_EQ(c, 0);

    // Wrapping at column 80 and scrolling at the bottom row: the new line
    // takes the attribute under the cursor.
    bios::setCursorPos(0, 24, 78);
    video::textMemory(0xB800)[(24 * 80 + 0) * 2 + 1] = 0x1E;
    put("12345");
    bios::cursorPos(0, r, c);
    EXPECT_EQ(r, 24);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(row(23).substr(78, 2), "12");
    EXPECT_EQ(row(24).substr(0, 4), "345 ");
    EXPECT_EQ(row(0).substr(0, 3), "   ");  // the first line went up and away
    EXPECT_EQ(video::textMemory(0xB800)[(24 * 79) * 2 + 1], 0x07);
}

TEST(BiosTeletype, ScrollsAWindowAndBlanksWithTheAttribute) {
    bootHeadless(MachineKind::Vga);
    for (int r = 0; r < 5; ++r) {
        bios::setCursorPos(0, uint8_t(r), 0);
        bios::writeCharAttr(uint8_t('A' + r), 0x07, 10);
    }
    bios::scrollUp(2, 0x4F, 1, 2, 3, 5);  // rows 1-3, columns 2-5
    EXPECT_EQ(row(0).substr(0, 10), "AAAAAAAAAA");
    EXPECT_EQ(row(1).substr(0, 10), "BBDDDDBBBB");
    EXPECT_EQ(row(2).substr(0, 10), "CC    CCCC");
    EXPECT_EQ(row(3).substr(0, 10), "DD    DDDD");
    EXPECT_EQ(row(4).substr(0, 10), "EEEEEEEEEE");
    EXPECT_EQ(dump::screenAttributes(machine()).substr(2 * 161 + 4, 8), "4F4F4F4F");
    bios::scrollDown(1, 0x07, 0, 0, 4, 9);
    EXPECT_EQ(row(0).substr(0, 10), "          ");
    EXPECT_EQ(row(1).substr(0, 10), "AAAAAAAAAA");
    bios::scrollUp(0, 0x07, 0, 0, 200, 200);  // 0 lines blanks the window, clipped to the screen
    EXPECT_EQ(row(4).substr(0, 10), "          ");
    bios::setCursorPos(0, 3, 3);
    bios::writeCharAttr('Q', 0x2A, 1);
    EXPECT_EQ(bios::readCharAttr(), 0x2A51);
}

TEST(BiosTeletype, MonochromeTextGoesToB000) {
    bootHeadless(MachineKind::Mda);
    put("hi");
    EXPECT_EQ(video::textMemory(0xB000)[0], 'h');
    EXPECT_EQ(video::textMemory(0xB000)[2], 'i');
    EXPECT_EQ(row(0).substr(0, 3), "hi ");
}

TEST(Console, UnredirectedOutputGoesThroughTheTeletypeWithDosTabs) {
    bootHeadless(MachineKind::Vga);
    console::resetForTest(0);
    ASSERT_TRUE(console::write("a\tb\r\nline two\r\n"));
    EXPECT_EQ(row(0).substr(0, 10), "a       b ");
    EXPECT_EQ(row(1).substr(0, 9), "line two ");
    uint8_t r, c;
    bios::cursorPos(0, r, c);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 0);
    console::resetForTest(-1);
}

TEST(BiosKeyboard, BufferHoldsFifteenKeysInOrder) {
    bootHeadless(MachineKind::Vga);
    for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(bios::keyStuff(uint16_t(0x1E00 + i)));
    EXPECT_FALSE(bios::keyStuff(0x3B00));
    uint16_t w = 0;
    ASSERT_TRUE(bios::keyPeek(w));
    EXPECT_EQ(w, 0x1E00);
    for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(bios::keyRead(), 0x1E00 + i);
    EXPECT_TRUE(bios::keyBufferEmpty());
    // The ring wraps: 20 more keys in and out, a few at a time.
    for (uint16_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(bios::keyStuff(i));
        ASSERT_EQ(bios::keyRead(), i);
    }
    EXPECT_EQ(bios::bdaWord(BDA_KBD_HEAD), bios::bdaWord(BDA_KBD_TAIL));
}

TEST(Console, RedirectedOutputPassesByteForByteHeldUntilInputIsRead) {
    bootHeadless(MachineKind::Vga);
    signal(SIGPIPE, SIG_IGN);  // as boot has it
    int saved = dup(1);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    fcntl(p[0], F_SETFL, fcntl(p[0], F_GETFL) | O_NONBLOCK);
    bool roomy = fcntl(p[0], F_SETPIPE_SZ, 1 << 18) >= 1 << 18;  // for all written below
    dup2(p[1], 1);
    close(p[1]);
    console::resetForTest(1);
    auto readAll = [&] {
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = read(p[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
        return got;
    };
    // Nothing is checked while standard output is the pipe: a failure's
    // message would go there.
    const std::string bytes("a\tb\r\n\0\xFF", 7);
    bool wrote = console::write(bytes.data(), bytes.size());
    std::string beforeRead = readAll();
    uint16_t key;
    bool keyThere = bios::keyPeek(key);  // the program looks for input: what it wrote goes out first
    std::string afterRead = readAll();
    // Pieces larger than the buffer keep their place among the rest.
    std::string big(100000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    bool wroteBig = roomy && console::write("head") && console::write(big) && console::write("tail") && console::flush();
    std::string bigGot = readAll();
    dup2(saved, 1);
    close(p[0]);
    EXPECT_TRUE(wrote);
    EXPECT_EQ(beforeRead, "");
    EXPECT_FALSE(keyThere);
    EXPECT_EQ(afterRead, bytes);
    EXPECT_EQ(row(0).substr(0, 3), "   ");  // nothing went to the screen
    ASSERT_TRUE(roomy);
    EXPECT_TRUE(wroteBig);
    EXPECT_TRUE(bigGot == "head" + big + "tail") << bigGot.size() << " bytes";

    // A reader that went away: a failed write, not a dead program.
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);
    dup2(p[1], 1);
    close(p[1]);
    bool lost = console::write("lost") && console::flush();
    dup2(saved, 1);
    close(saved);
    console::resetForTest(-1);
    EXPECT_FALSE(lost);
}

TEST(Speaker, HeadlessRunLogsEveryToneOnTheVirtualClock) {
    testsupport::TempDir dir;
    EXPECT_EXIT(
        {
            setenv("PELLAVON_VIDEO", "headless", 1);
            setenv("PELLAVON_DUMP", dir.path.c_str(), 1);
            boot("test");
            speaker::beep(440, 100);
            speaker::sound(880);
            delayMs(55);
            speaker::sound(880);  // the same tone goes on
            delayMs(20);
            speaker::sound(220);  // a new tone ends the last one
            delayMs(10);
            speaker::noSound();
            speaker::noSound();
            speaker::sound(1000);  // still sounding at the end
            delayMs(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testsupport::readFile(dir / "speaker.log"), "440 100\n880 75\n220 10\n1000 5\n");
}

TEST(BiosTeletype, GraphicsModesDrawTheRomFont) {
    struct { uint8_t mode; int lastRow; } cases[] = {{0x10, 24}, {0x12, 29}, {0x0D, 24}, {0x04, 24}, {0x06, 24}};
    for (auto& c : cases) {
        bootHeadless(MachineKind::Vga);
        bios::setVideoMode(c.mode);
        ASSERT_EQ(bios::videoMode(), c.mode);
        put("Hi");
        bios::setCursorPos(0, 0, 1);
        EXPECT_EQ(bios::readCharAttr() & 0xFF, 'i') << int(c.mode);
        // XOR the same glyph again: the cell is blank.
        bios::writeCharAttr('i', 0xFF, 1);
        EXPECT_EQ(bios::readCharAttr() & 0xFF, ' ') << int(c.mode);
        // Teletype at the bottom row scrolls the picture up a text line.
        bios::setCursorPos(0, uint8_t(c.lastRow), 0);
        put("Z\r\n");
        bios::setCursorPos(0, uint8_t(c.lastRow - 1), 0);
        EXPECT_EQ(bios::readCharAttr() & 0xFF, 'Z') << int(c.mode);
        bios::setCursorPos(0, 0, 0);
        EXPECT_EQ(bios::readCharAttr() & 0xFF, ' ') << int(c.mode);  // "Hi" went up and away
    }
}

TEST(BiosVideo, ActivePageMovesTheTeletypeAndTheDump) {
    bootHeadless(MachineKind::Vga);
    bios::setActivePage(2);
    ASSERT_EQ(bios::activePage(), 2);
    EXPECT_EQ(bios::bdaWord(BDA_PAGE_START), 0x2000);
    put("p2");
    EXPECT_EQ(video::textMemory(0xB800)[0x2000], 'p');
    EXPECT_EQ(video::textMemory(0xB800)[0], ' ');
    EXPECT_EQ(row(0).substr(0, 3), "p2 ");
    bios::setActivePage(8);  // beyond the 32 KB: refused
    EXPECT_EQ(bios::activePage(), 2);
    bios::setVideoMode(3);
    EXPECT_EQ(bios::activePage(), 0);
}
