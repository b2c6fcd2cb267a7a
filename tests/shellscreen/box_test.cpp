#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine_env.h"
#include "pc/memory.h"
#include "shell/ui/help.h"
#include "shell/ui/box.h"
#include "shell/core/shell_sets.h"
#include "shell/issue/article_format.h"
#include "shell/reader/title.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"
#include "shell/screen/text_screen.h"

using namespace qrx::ui;
using namespace qrx::reader;
using namespace qrx::issue;
namespace sc = qrx::screen;
using shelltest::MachineTest;

namespace {

std::string rowText(int row, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += char(sc::readChar(row, c));
    return s;
}

// The screen as it stands in the off-screen buffer.
std::vector<uint8_t> snapshot() { return std::vector<uint8_t>(sc::textBuffer, sc::textBuffer + 4000); }

void paintBackground() {
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c) sc::fillRect(r, c, 1, 1, uint8_t(0x10 + (r + c) % 7), char('a' + (r * 3 + c) % 26));
}

struct Boxes : MachineTest {
    void SetUp() override {
        MachineTest::SetUp();
        paintBackground();
        before = snapshot();
    }
    std::vector<uint8_t> before;
};

// Presses and releases the left button on a box button while the box waits.
void clickButtonWhileWaiting(int button) {
    shelltest::onEachTick([button](int n) {
        const sc::HotZone& z = currentBox().buttons[button];
        if (n == 1) shelltest::setMouse(z.x1 + 1, z.y1 + 1, true);
        if (n == 3) shelltest::setMouse(z.x1 + 1, z.y1 + 1, false);
    });
}

}  // namespace

TEST_F(Boxes, FrameColoursLinesAndTheScreenUnder) {
    sc::input.mouseInUse = false;
    EXPECT_EQ(showMessage(STANDARD_STYLE, {"\x12" "Centred", "Left", "A \x11hot key"}, ANSWER_NONE), 0);
    const BoxRecord& b = currentBox();
    ASSERT_TRUE(b.open);
    EXPECT_EQ(b.width, 9 + 4);
    EXPECT_EQ(b.left, (80 - 13 - 2) / 2);
    EXPECT_EQ(b.top, (25 - 3 - 1) / 2);
    int top = b.top, left = b.left, right = b.left + b.width - 1, bottom = b.top + b.height - 1;
    // Scheme 1: light 11, face 3, dark 8.
    EXPECT_EQ(sc::readChar(top, left), 219);
    EXPECT_EQ(sc::readAttr(top, left), 0x3B);
    EXPECT_EQ(sc::readChar(top, left + 1), 223);
    EXPECT_EQ(sc::readAttr(top, left + 1), 0x3B);
    EXPECT_EQ(sc::readChar(top, right), 220);
    EXPECT_EQ(sc::readAttr(top, right), 0x38);
    EXPECT_EQ(sc::readAttr(top + 1, left), 0x3B);
    EXPECT_EQ(sc::readAttr(top + 1, right), 0x38);
    EXPECT_EQ(sc::readChar(bottom, left), 223);
    EXPECT_EQ(sc::readAttr(bottom, left), 0x3B);
    EXPECT_EQ(sc::readChar(bottom, left + 1), 220);
    EXPECT_EQ(sc::readAttr(bottom, left + 1), 0x38);

    EXPECT_EQ(rowText(top + 1, sc::centredColumn(left, left + b.width, 7), 7), "Centred");
    EXPECT_EQ(rowText(top + 2, left + 2, 4), "Left");
    EXPECT_EQ(sc::readAttr(top + 2, left + 2), 0x30);
    EXPECT_EQ(rowText(top + 3, left + 2, 9), "A hot key");
    EXPECT_EQ(sc::readAttr(top + 3, left + 4), 0x34);   // the hot key
    EXPECT_EQ(sc::readAttr(top + 3, left + 5), 0x30);

    restoreUnder();
    EXPECT_FALSE(currentBox().open);
    EXPECT_EQ(snapshot(), before);
    restoreUnder();   // nothing left to restore: harmless
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Boxes, YesNoWithoutMouse) {
    sc::input.mouseInUse = false;
    std::string shown;
    shelltest::onEachTick([&](int n) {
        if (n == 0) {
            const BoxRecord& b = currentBox();
            shown = rowText(b.top + 1, b.textLeft, 26);
            shelltest::typeKeys({0x2D78, 0x011B, 0x1579});   // x and Esc are not answers
        }
    });
    EXPECT_EQ(showMessage(STANDARD_STYLE, {"Quit!  Are you sure?"}, ANSWER_YN), 0x1559);
    EXPECT_EQ(shown, "Quit!  Are you sure? (Y/N)");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(boxStack.depth, 0);
}

TEST_F(Boxes, ButtonsAnswerWithTheirLetters) {
    clickButtonWhileWaiting(2);
    EXPECT_EQ(showMessage(STANDARD_STYLE, {"Quit!  Are you sure?"}, ANSWER_YN), 'N');
    EXPECT_EQ(sc::clickModes.boxButtonCount, 0);
    EXPECT_EQ(snapshot(), before);

    // The single button of "any key" takes the last line's place.
    std::string buttonRow;
    shelltest::onEachTick([&](int n) {
        if (n == 0) {
            const BoxRecord& b = currentBox();
            buttonRow = rowText(b.buttons[1].y1 + 1, b.buttons[1].x1 + 2, 14);
            EXPECT_EQ(b.buttons[1].y1, b.top + 2);
            shelltest::typeKeys({0x011B});
        }
    });
    EXPECT_EQ(showMessage(STANDARD_STYLE, {"Insert disk number 2", " "}, ANSWER_ANY), sc::KEY_ESC);
    EXPECT_EQ(buttonRow, "Press any key.");

    clickButtonWhileWaiting(1);
    EXPECT_EQ(showMessage(STANDARD_STYLE, {"Insert disk number 2", " "}, ANSWER_ANY), 0x7F);
}

TEST_F(Boxes, AStatusWindowStaysUpAndTakesNestedBoxes) {
    shelltest::typeKeys({0x1C0D});
    KeyCode k = showMessage(STANDARD_STYLE,
                            {"\x12We're about to print A.TXT", "\x12Make sure the printer is ready!", " ",
                             PROMPT_CONTINUE_ABORT, "                                                  ", " "},
                            ANSWER_ANY_ESC);
    EXPECT_EQ(k, sc::KEY_ENTER);
    ASSERT_EQ(boxStack.depth, 1);
    const BoxRecord window = currentBox();
    EXPECT_EQ(window.lineCount, 7);
    EXPECT_EQ(window.buttonCount, 2);
    EXPECT_EQ(sc::clickModes.boxButtonCount, 2);

    clearBoxLines(4, 6);
    writeBoxLineCentred(7, "Printing page 1");
    EXPECT_EQ(sc::readAttr(window.top + 5, window.left + 1), 0x3F);
    EXPECT_EQ(rowText(window.top + 7, sc::centredColumn(window.left, window.left + window.width, 15), 15),
              "Printing page 1");
    drawBoxButtons(4, "Press ESC to abort", "");
    EXPECT_EQ(sc::clickModes.boxButtonCount, 1);
    std::vector<uint8_t> withWindow = snapshot();

    shelltest::typeKeys({0x1F73});
    EXPECT_EQ(showMessage(STANDARD_STYLE, {"\x12What type of printer do you have?", PROMPT_SHEET_PAPER}, ANSWER_SC),
              0x1F53);
    // The window is the current box again, with its own button.
    EXPECT_EQ(boxStack.depth, 1);
    EXPECT_EQ(currentBox().top, window.top);
    EXPECT_EQ(sc::clickModes.boxButtonCount, 1);
    EXPECT_EQ(snapshot(), withWindow);

    restoreUnder();
    EXPECT_EQ(sc::clickModes.boxButtonCount, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Boxes, BoxesLeftUpNeverOverflowTheStack) {
    for (int i = 0; i < BOX_STACK_DEPTH + 3; ++i) showMessage(STANDARD_STYLE, {"Reading", "x"}, ANSWER_NONE);
    EXPECT_EQ(boxStack.depth, BOX_STACK_DEPTH);
    for (int i = 0; i < BOX_STACK_DEPTH; ++i) restoreUnder();
    EXPECT_EQ(boxStack.depth, 0);
}

TEST_F(Boxes, LineEntryEditsInItsField) {
    pc::String255 text("c:\\");
    shelltest::typeKeys({0x1E61, 0x3062, 0x4B00, 0x0E08, 0x4800, 0x1C0D});
    std::string field;
    uint8_t fieldAttr = 0;
    shelltest::onEachTick([&](int n) {
        if (n == 0) {
            field = rowText(5, 10, 8);
            fieldAttr = sc::readAttr(5, 17);
        }
    });
    EXPECT_EQ(lineEntry(10, 5, 0x30, text, 8), sc::KEY_ENTER);
    EXPECT_EQ(text, "c:\\B");   // the old text is kept as given; typed letters are upper case
    EXPECT_EQ(field, "c:\\     ");
    EXPECT_EQ(fieldAttr, 0x60);
    EXPECT_FALSE(sc::clickModes.clicksIgnored);

    shelltest::onEachTick(nullptr);
    pc::String255 longText("ABCDEFGHIJ");
    shelltest::typeKeys({0x011B});
    EXPECT_EQ(lineEntry(10, 5, 0x30, longText, 4), sc::KEY_ESC);
    EXPECT_EQ(longText, "ABCD");
}

TEST_F(Boxes, HelpAndAboutCloseOnAnyKey) {
    sc::input.mouseInUse = false;
    using Show = sc::KeyCode (*)();
    const Show boxes[] = {qrx::ui::showMenuHelp, qrx::ui::showDropMenuHelp, qrx::ui::showAbout};
    for (Show show : boxes) {
        shelltest::typeKeys({0x011B});
        EXPECT_EQ(show(), sc::KEY_ESC);
        EXPECT_EQ(snapshot(), before);
    }
    std::string about;
    shelltest::onEachTick([&](int n) {
        if (n == 0) {
            const BoxRecord& b = currentBox();
            for (int r = b.top + 1; r < b.top + b.height - 1; ++r) about += rowText(r, b.left + 1, b.width - 2) + "\n";
            shelltest::typeKeys({0x3920});
        }
    });
    EXPECT_EQ(qrx::ui::showAbout(), sc::KEY_SPACE);
    EXPECT_NE(about.find("Pellavon"), std::string::npos);
    EXPECT_NE(about.find("Version 1.27"), std::string::npos);
    EXPECT_NE(about.find("   Art:"), std::string::npos);
    EXPECT_NE(about.find("Press any key."), std::string::npos);
}

TEST_F(Boxes, MonochromeAttributes) {
    sc::display.monoAttributes = true;
    qrx::core::useTextSet();
    EXPECT_EQ(textAttrs.titleBar, 0x07);
    EXPECT_EQ(textAttrs.styled, 0x0F);
    EXPECT_EQ(textAttrs.entryField, 0x70);
    sc::input.mouseInUse = false;
    showMessage(STANDARD_STYLE, {"Mono", "x"}, ANSWER_NONE);
    const BoxRecord& b = currentBox();
    EXPECT_EQ(sc::readAttr(b.top, b.left), 0x7F);
    EXPECT_EQ(sc::readChar(b.top + b.height - 1, b.left), 219);
    EXPECT_EQ(sc::readChar(b.top, b.left + b.width - 1), 219);
    EXPECT_EQ(sc::readAttr(b.top + 1, b.left + 2), 0x70);
    // A status window's blank and highlighted rows are not in the set: they
    // keep their own attributes.
    clearBoxLines(1, 1);
    highlightBoxLines(2, 2);
    EXPECT_EQ(sc::readAttr(b.top + 1, b.left + 2), 0x3F);
    EXPECT_EQ(sc::readAttr(b.top + 2, b.left + 2), 0x60);
    restoreUnder();
    sc::display.monoAttributes = false;
    qrx::core::useTextSet();
}

TEST_F(Boxes, TitleScreenWithAKeyPressedEarly) {
    shelltest::typeKeys({0x1C0D});
    sc::clickModes.anyClickMode = false;
    showTitleScreen();
    EXPECT_FALSE(sc::clickModes.anyClickMode);
    EXPECT_EQ(rowText(2, titleLetterColumn(1, 10), 1), "Z");
    EXPECT_EQ(rowText(2, titleLetterColumn(10, 10), 1), "s");
    EXPECT_EQ(sc::readAttr(2, titleLetterColumn(1, 10)), 14);
    // "Pellavon": Pel on row 11 (the l bright), lavo on row 12, n on row 13.
    struct Letter { int i, row; char ch; uint8_t attr; };
    const Letter letters[] = {{1, 11, 'P', 13}, {2, 11, 'e', 13}, {3, 11, 'l', 15}, {4, 12, 'l', 9},
                              {6, 12, 'v', 9}, {7, 12, 'o', 9}, {8, 13, 'n', 14}};
    EXPECT_EQ(titleLetterColumn(1, 8), 4 + (40 - 16 - 1));
    for (const Letter& l : letters) {
        EXPECT_EQ(char(sc::readChar(l.row, titleLetterColumn(l.i, 8))), l.ch) << l.i;
        EXPECT_EQ(sc::readAttr(l.row, titleLetterColumn(l.i, 8)), l.attr) << l.i;
    }
    EXPECT_EQ(rowText(24, sc::centredColumn(1, 81, 14), 14), "Press any key.");
    EXPECT_EQ(sc::readAttr(24, sc::centredColumn(1, 81, 14)), 15);
}

TEST_F(Boxes, AClickEndsTheTitleScreen) {
    shelltest::onEachTick([](int n) {
        if (n == 30) shelltest::setMouse(5, 5, true);
        if (n == 31) shelltest::setMouse(5, 5, false);
    });
    showTitleScreen();
    EXPECT_FALSE(sc::clickModes.anyClickMode);
}

namespace {
uint8_t* reserve = nullptr;
uint32_t reserveSize = 0;
int hookCalls = 0;
// Stands in for the article's pictures: gives its memory back when asked.
void releaseReserve() {
    ++hookCalls;
    sc::freeLarge(reserve, reserveSize);
}
}  // namespace

TEST_F(Boxes, ShortMemoryReleasesThePicturesOnce) {
    // Take the heap down to less than a box needs.
    std::vector<std::pair<uint8_t*, uint32_t>> taken;
    for (uint32_t size = 1u << 20; size >= 64; size /= 2) {
        for (;;) {
            uint8_t* p = nullptr;
            sc::allocLarge(p, size);
            if (!p) break;
            taken.push_back({p, size});
        }
    }
    ASSERT_LT(pc::memory::maxAvail(), 200u);
    // The "pictures": one block the hook can free.
    reserveSize = taken.front().second;
    reserve = taken.front().first;
    taken.erase(taken.begin());

    sc::input.mouseInUse = false;
    hookCalls = 0;
    setLowMemoryHook(releaseReserve);
    showMessage(STANDARD_STYLE, {"Reading", "x"}, ANSWER_NONE);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_NE(currentBox().saved, nullptr);
    restoreUnder();
    EXPECT_EQ(snapshot(), before);

    // Nothing left to release: the box goes on without saving.
    for (;;) {
        uint8_t* p = nullptr;
        sc::allocLarge(p, 64);
        if (!p) break;
        taken.push_back({p, 64});
    }
    showMessage(STANDARD_STYLE, {"Reading", "x"}, ANSWER_NONE);
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(currentBox().saved, nullptr);
    restoreUnder();
    EXPECT_EQ(boxStack.depth, 0);

    setLowMemoryHook(nullptr);
    for (auto& [p, size] : taken) sc::freeLarge(p, size);
}
