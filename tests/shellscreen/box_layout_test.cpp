#include <gtest/gtest.h>

#include <vector>

#include "shell/issue/article_format.h"
#include "shell/ui/box.h"

using namespace qrx::ui;
using namespace qrx::issue;
using qrx::screen::KeyCode;

namespace {

BoxLayout layout(std::vector<const char*> lines, std::string_view answers, bool mouse) {
    std::vector<MessageLine> msg(lines.begin(), lines.end());
    BoxLayout out;
    layoutTextBox(out, msg.data(), int(msg.size()), answers, mouse);
    return out;
}

}  // namespace

TEST(BoxLayout, VisibleWidthSkipsCentreAndHotKeyCodes) {
    EXPECT_EQ(visibleWidth("\x12"), 0);
    EXPECT_EQ(visibleWidth("ab\x12" "cd"), 2);
    EXPECT_EQ(visibleWidth("\x11Yes"), 3);
    EXPECT_EQ(visibleWidth(PROMPT_CONTINUE_ABORT), 39);
}

TEST(BoxLayout, WithoutMouseTheAnswerIsAppended) {
    BoxLayout yn = layout({"Quit!  Are you sure?"}, ANSWER_YN, false);
    EXPECT_EQ(yn.lineCount, 1);
    EXPECT_EQ(yn.lines[0], "Quit!  Are you sure? (Y/N)");
    EXPECT_EQ(yn.buttonCount, 0);
    EXPECT_EQ(yn.width, 26 + 4 + 1);
    EXPECT_EQ(yn.left, (80 - 31 - 2) / 2);
    EXPECT_EQ(yn.textLeft, yn.left + 2);
    EXPECT_EQ(yn.top, (25 - 1 - 1) / 2);
    EXPECT_EQ(yn.height, 3);

    BoxLayout any = layout({"Insert disk number 2", " "}, ANSWER_ANY, false);
    EXPECT_EQ(any.lines[1], " Press any key.");

    // The line is cut to 50 characters.
    BoxLayout cut = layout({"01234567890123456789012345678901234567890123456"}, ANSWER_YN, false);
    EXPECT_EQ(cut.lines[0].size(), 50u);

    // Nothing is added to boxes that do not wait or take other answers.
    EXPECT_EQ(layout({"Reading X"}, ANSWER_NONE, false).lines[0], "Reading X");
    EXPECT_EQ(layout({"Reading X"}, ANSWER_NONE, false).width, 13);
    EXPECT_EQ(layout({"a", "\x12"}, ANSWER_SC, false).lineCount, 2);
}

TEST(BoxLayout, ButtonsWithMouse) {
    // Yes/No: the last line stays, three more rows for the buttons below it.
    BoxLayout yn = layout({"Quit!  Are you sure?"}, ANSWER_YN, true);
    EXPECT_EQ(yn.lines[0], "Quit!  Are you sure?");
    EXPECT_EQ(yn.lineCount, 4);
    EXPECT_EQ(yn.buttonCount, 2);
    EXPECT_EQ(yn.buttonLine, 2);
    EXPECT_EQ(yn.buttonWidth[1], 7);
    EXPECT_EQ(yn.buttonWidth[2], 6);
    EXPECT_EQ(yn.buttonLeft[2] - yn.buttonLeft[1], 4 + 7);   // hot-key byte counted
    EXPECT_EQ(yn.width, 25);

    // Any key: the last line gives way to the single button.
    BoxLayout any = layout({"\x12" "Disk Error!!", " ", "\x12Please correct and", "\x12"}, ANSWER_ANY, true);
    EXPECT_EQ(any.lineCount, 3 + 2);
    EXPECT_TRUE(any.lines[3].empty());
    EXPECT_EQ(any.buttonCount, 1);
    EXPECT_EQ(any.buttonText[1 - 1], "Press any key.");
    EXPECT_EQ(any.buttonLine, 4);

    // The special prompt line is emptied and the buttons take its row.
    BoxLayout print = layout({"\x12We're about to print A.TXT", "\x12Make sure the printer is ready!", " ",
                              "\x12\x11Press any key to continue, \x11" "ESC to abort",
                              "                                                  ", " "},
                             ANSWER_ANY_ESC, true);
    EXPECT_TRUE(print.lines[3].empty());
    EXPECT_EQ(print.buttonLine, 4);
    EXPECT_EQ(print.lineCount, 5 + 2);   // status line is line 7 with a mouse
    EXPECT_EQ(print.width, 50 + 5);

    // The emptied prompt line still counts for the width of the box.
    BoxLayout abort = layout({"\x12Wait", PROMPT_CONTINUE_ABORT.data(), "\x12"}, ANSWER_ANY_ESC, true);
    EXPECT_TRUE(abort.lines[1].empty());
    EXPECT_EQ(abort.width, 39 + 5);

    // Sheets or paper without the special line: below the last shown line.
    BoxLayout sc = layout({"\x12What type of printer do you have?", "\x12Pick one"}, ANSWER_SC, true);
    EXPECT_EQ(sc.lineCount, 1 + 2);
    EXPECT_EQ(sc.buttonLine, 2);
    EXPECT_EQ(sc.buttonText[0], "\x11Single-sheet");

    // Buttons wider than the text widen the box so they stay inside it.
    BoxLayout narrow = layout({"Go?", "\x12"}, ANSWER_ANY_ESC, true);
    int pair = int(narrow.buttonText[0].size()) + 7 + narrow.buttonWidth[2];
    EXPECT_EQ(narrow.width, pair + 4);
    EXPECT_GE(narrow.buttonLeft[1], narrow.left + 1);
    EXPECT_LE(narrow.buttonLeft[2] + narrow.buttonWidth[2] - 1, narrow.left + narrow.width - 2);
}

TEST(BoxLayout, MessagesStopAtTheFirstEmptyLineAndTwentyLines) {
    EXPECT_EQ(layout({"a", "", "b"}, ANSWER_NONE, false).lineCount, 1);
    std::vector<const char*> many(25, "x");
    EXPECT_EQ(layout(many, ANSWER_NONE, false).lineCount, MAX_MESSAGE_LINES);
}

TEST(BoxMeasure, TextWidthCountsVisibleBytesAndTogglesStyles) {
    resetStyleState();
    EXPECT_EQ(measureText("\x0f" "ab\x12" "cd\x11" "e\x1e"), 6);
    EXPECT_EQ(styleState.bold, 1);
    EXPECT_EQ(styleState.highlight, 1);
    EXPECT_EQ(measureText("\x12\x13\x14\x15"), 0);
    EXPECT_EQ(styleState.bold, 0);
    EXPECT_EQ(styleState.underline, 1);
    EXPECT_EQ(styleState.shadow, 1);
    EXPECT_EQ(styleState.outline, 1);
    resetStyleState();
}

TEST(LineEntry, KeyRules) {
    struct Step { KeyCode key; const char* text; int cursor; bool accepted; };
    struct Case { const char* name; const char* start; int cursor; bool insert; int max; std::vector<Step> steps; };
    const Case cases[] = {
        {"typing upper-cases and inserts", "C:\\", 3, true, 8,
         {{0x1E61, "C:\\A", 4, true}, {0x4B00, "C:\\A", 3, true}, {0x3062, "C:\\BA", 4, true}}},
        {"overwrite replaces under the cursor", "ABC", 0, false, 8,
         {{0x2D78, "XBC", 1, true}}},
        {"full field refuses, even in overwrite", "ABCD", 1, false, 4,
         {{0x2D78, "ABCD", 1, false}}},
        {"cursor beyond the end pads with spaces", "AB", 2, true, 8,
         {{0x4D00, "AB", 3, true}, {0x4D00, "AB", 4, true}, {0x2D78, "AB  X", 5, true}}},
        {"right stops at the maximum", "", 0, true, 2,
         {{0x4D00, "", 1, true}, {0x4D00, "", 2, true}, {0x4D00, "", 2, true}, {0x2D78, "", 2, false}}},
        {"left stops at the start", "A", 0, true, 4, {{0x4B00, "A", 0, true}}},
        {"backspace and delete", "ABCD", 2, true, 8,
         {{0x0E08, "ACD", 1, true}, {0x5300, "AD", 1, true}, {0x4F00, "AD", 2, true}, {0x5300, "AD", 2, true},
          {0x4700, "AD", 0, true}, {0x0E08, "AD", 0, true}}},
        {"insert toggles", "AB", 0, true, 8,
         {{0x5200, "AB", 0, true}, {0x2D78, "XB", 1, true}, {0x5200, "XB", 1, true}, {0x2D78, "XXB", 2, true}}},
        {"other keys are refused", "A", 1, true, 8,
         {{0x4800, "A", 1, false}, {0x3B00 + 1, "A", 1, false}, {0x0F09, "A", 1, false}}},
        {"byte 127 counts as printable", "", 0, true, 8, {{0x0E7F, "\x7f", 1, true}}},
    };
    for (const Case& c : cases) {
        EntryField f;
        f.text = c.start;
        f.cursor = c.cursor;
        f.insert = c.insert;
        f.maxLength = c.max;
        int n = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(entryKey(f, s.key), s.accepted) << c.name << " step " << n;
            EXPECT_EQ(f.text, s.text) << c.name << " step " << n;
            EXPECT_EQ(f.cursor, s.cursor) << c.name << " step " << n;
            ++n;
        }
    }
}
