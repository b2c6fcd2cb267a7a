// Message boxes of the text shell: character frames, lines, three-row
// buttons, the wait for the answer, the line operations of a status
// window and the entry field.
#include "shell/ui/box_text.h"

#include <cstring>

#include "pc/pc.h"
#include "shell/issue/article_format.h"
#include "shell/ui/box.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/screen/text_screen.h"

namespace qrx::ui {

namespace sc = qrx::screen;

namespace {

constexpr int SCREEN_COLUMNS = 80;
constexpr int SCREEN_ROWS = 25;

int bytesWithoutHotKeys(std::string_view s) {
    int n = 0;
    for (char c : s)
        if (c != HOTKEY_CODE) ++n;
    return n;
}

// Puts the composed screen on the display (or marks it changed when the
// cells went straight to display memory).
void present() {
    if (sc::textBase.cells == sc::textBuffer) sc::showTextBuffer();
    else pc::displayChanged();
}

// Writes a line's characters from column, hot keys in the hot-key
// foreground on the background already there; returns the column after it.
int writeWithHotKeys(int row, int column, uint8_t attr, std::string_view text) {
    bool hot = false;
    for (char ch : text) {
        if (ch == HOTKEY_CODE) {
            hot = true;
            continue;
        }
        uint8_t a = attr;
        if (hot) {
            uint8_t background = attr == sc::KEEP_ATTR ? uint8_t(sc::readAttr(row, column) & 0xF0) : uint8_t(attr & 0xF0);
            a = uint8_t(background | (textAttrs.hotKeyForeground & 0x0F));
            hot = false;
        }
        sc::writeAt(row, column, a, std::string_view(&ch, 1));
        ++column;
    }
    return column;
}

const BoxScheme& schemeOf(uint8_t scheme) { return textAttrs.schemes[scheme < 3 ? scheme : 1]; }

// One three-row button with its top-left cell at (row, column).
void drawButton(int row, int column, std::string_view text, const BoxRecord& box) {
    const BoxScheme& face = schemeOf(box.style.scheme);
    const BoxScheme& own = schemeOf(otherScheme(box.style.scheme));
    int width = visibleWidth(text) + 4;
    uint8_t boxBackground = uint8_t(face.face << 4);
    for (int c = 0; c < width; ++c) {
        sc::fillRect(row, column + c, 1, 1, uint8_t(boxBackground | own.light), 220);
        sc::fillRect(row + 2, column + c, 1, 1, uint8_t(boxBackground | own.dark), 223);
    }
    uint8_t middle = uint8_t(own.face << 4 | (box.style.textColour & 0x0F));
    sc::fillRect(row + 1, column, 1, width, middle, ' ');
    sc::fillRect(row + 1, column, 1, 1, uint8_t(own.face << 4 | own.light), 221);
    sc::fillRect(row + 1, column + width - 1, 1, 1, uint8_t(own.face << 4 | own.dark), 222);
    writeWithHotKeys(row + 1, column + 2, middle, text);
}

// Draws and registers the buttons of a box whose line `line` takes their top row.
void placeButtons(BoxRecord& box, int line, const MessageLine* texts, int count) {
    if (count <= 0) return;
    count = count > 2 ? 2 : count;
    int widths[3] = {}, lefts[3] = {};
    widths[1] = visibleWidth(texts[0].view()) + 4;
    int pair = widths[1];
    if (count == 2) {
        widths[2] = visibleWidth(texts[1].view()) + 4;
        pair = int(texts[0].size()) + 7 + widths[2];
    }
    lefts[1] = sc::centredColumn(box.left, box.left + box.width, pair);
    lefts[2] = lefts[1] + int(texts[0].size()) + 7;
    int row = box.top + line;
    for (int i = 1; i <= count; ++i) {
        drawButton(row, lefts[i], texts[i - 1].view(), box);
        box.buttons[i] = sc::HotZone{int16_t(lefts[i]), int16_t(row), int16_t(lefts[i] + widths[i] - 1),
                                     int16_t(row + 2)};
        sc::clickZones.boxButtons[i] = box.buttons[i];
    }
    box.buttonCount = uint8_t(count);
    sc::clickModes.boxButtonCount = uint8_t(count);
}

void restoreBoxRect(const BoxRecord& box) {
    if (box.saved) sc::restoreTextRect(box.top, box.left, box.saved);
}

// Runs a line operation on the open box with the pointer out of the way.
template <class F>
void withBox(F&& draw) {
    BoxRecord& box = currentBox();
    if (!box.open) return;
    bool pointer = sc::input.pointerVisible;
    if (pointer) sc::mouseHide();
    draw(box);
    present();
    if (pointer) sc::mouseShow();
}

}  // namespace

int visibleWidth(std::string_view line) {
    bool centred = false;
    return bytesWithoutHotKeys(shownPart(line, centred));
}

void layoutTextBox(BoxLayout& out, const MessageLine* lines, int count, std::string_view answers,
                   bool withMouse) {
    out = BoxLayout{};
    int n = 0;
    for (int i = 0; i < count && n < MAX_MESSAGE_LINES; ++i) {
        if (lines[i].empty()) break;
        out.lines[n++] = lines[i];
    }
    out.buttonLine = -1;
    // Widths are taken from the lines as given: an emptied prompt line keeps
    // the box as wide as it was; only a lengthened last line is measured again.
    int widths[MAX_MESSAGE_LINES] = {};
    for (int i = 0; i < n; ++i) widths[i] = visibleWidth(out.lines[i].view());
    bool buttons = withMouse && !answers.empty();
    int extra = 0;
    if (buttons) {
        int special = -1;
        if (answers == ANSWER_ANY_ESC || answers == ANSWER_SC) {
            for (int i = 0; i < n && special < 0; ++i)
                if (out.lines[i] == PROMPT_CONTINUE_ABORT || out.lines[i] == PROMPT_SHEET_PAPER) {
                    special = i;
                    out.lines[i].clear();
                }
        }
        bool keepLast = false;
        if (answers == ANSWER_YN) {
            out.buttonText[0] = "\x11Yes";
            out.buttonText[1] = "\x11No";
            out.buttonCount = 2;
            extra = 3;
            keepLast = true;
        } else if (answers == ANSWER_ANY) {
            out.buttonText[0] = "Press any key.";
            out.buttonCount = 1;
            extra = 2;
        } else if (answers == ANSWER_SC) {
            out.buttonText[0] = "\x11Single-sheet";
            out.buttonText[1] = "\x11" "Continuous";
            out.buttonCount = 2;
            extra = 2;
        } else if (answers == ANSWER_ANY_ESC) {
            out.buttonText[0] = "Any key continues";
            out.buttonText[1] = "\x11" "Esc aborts";
            out.buttonCount = 2;
            extra = 2;
        }
        if (out.buttonCount == 0) {
            buttons = false;
        } else {
            if (!keepLast && n > 0) out.lines[--n].clear();
            out.buttonLine = int16_t(special >= 0 ? special + 1 : n + 1);
        }
    } else if (n > 0 && (answers == ANSWER_YN || answers == ANSWER_ANY)) {
        MessageLine& last = out.lines[n - 1];
        last.append(answers == ANSWER_YN ? " (Y/N)" : "Press any key.");
        widths[n - 1] = visibleWidth(last.view());
    }
    out.lineCount = int16_t(n + extra);

    int widest = 0;
    for (int i = 0; i < n; ++i)
        if (widths[i] > widest) widest = widths[i];
    out.widest = int16_t(widest);
    int width = widest + 4 + (answers.empty() ? 0 : 1);
    int pair = 0;
    if (out.buttonCount >= 1) {
        out.buttonWidth[1] = int16_t(visibleWidth(out.buttonText[0].view()) + 4);
        pair = out.buttonWidth[1];
    }
    if (out.buttonCount == 2) {
        out.buttonWidth[2] = int16_t(visibleWidth(out.buttonText[1].view()) + 4);
        pair = int(out.buttonText[0].size()) + 7 + out.buttonWidth[2];
    }
    // Buttons wider than the text would stick out of the frame.
    if (pair + 4 > width) width = pair + 4;
    out.width = int16_t(width);
    out.left = int16_t((SCREEN_COLUMNS - width - 2) / 2);
    out.textLeft = int16_t(out.left + 2);
    out.height = int16_t(out.lineCount + 2);
    out.top = int16_t((SCREEN_ROWS - out.lineCount - 1) / 2);
    if (out.buttonCount >= 1) {
        out.buttonLeft[1] = int16_t(sc::centredColumn(out.left, out.left + width, pair));
        out.buttonLeft[2] = int16_t(out.buttonLeft[1] + int(out.buttonText[0].size()) + 7);
    }
}

namespace {

KeyCode waitAnswerText(std::string_view answers);

KeyCode showMessageText(BoxStyle style, const MessageLine* lines, int count, std::string_view answers) {
    BoxLayout lay;
    bool withMouse = sc::mouseInUse();
    layoutTextBox(lay, lines, count, answers, withMouse);
    sc::mouseHide();

    BoxRecord& box = pushBox();
    box.left = lay.left;
    box.top = lay.top;
    box.width = lay.width;
    box.height = lay.height;
    box.textLeft = lay.textLeft;
    box.lineCount = lay.lineCount;
    box.style = style;
    box.buttonAnswers = answers.substr(0, answers.size() < 2 ? answers.size() : 2);
    uint32_t size = sc::textSaveSize(box.width, box.height);
    box.saved = allocSaveUnder(size);
    if (box.saved) {
        box.savedSize = size;
        sc::saveTextRect(box.top, box.left, box.height, box.width, box.saved);
    }

    const BoxScheme& s = schemeOf(style.scheme);
    uint8_t face = uint8_t(s.face << 4);
    uint8_t lineAttr = uint8_t(face | (style.textColour & 0x0F));
    int right = box.left + box.width - 1, bottom = box.top + box.height - 1;
    sc::drawFrame(box.top, box.left, box.height, box.width, lineAttr, uint8_t(face | s.light),
                  textAttrs.frame);
    sc::fillAttr(box.top, right, box.height, 1, uint8_t(face | s.dark));
    sc::fillAttr(bottom, box.left, 1, box.width, uint8_t(face | s.dark));
    sc::fillAttr(bottom, box.left, 1, 1, uint8_t(0x30 | s.light));

    int cursorRow = box.top + 1, cursorColumn = box.textLeft;
    int shown = lay.lineCount;
    for (int i = 0; i < shown && i < MAX_MESSAGE_LINES + 3; ++i) {
        if (lay.lines[i].empty()) continue;
        bool centred = false;
        std::string_view text = shownPart(lay.lines[i].view(), centred);
        int row = box.top + 1 + i;
        int column = centred ? sc::centredColumn(box.left, box.left + box.width, bytesWithoutHotKeys(text))
                             : box.textLeft;
        cursorRow = row;
        cursorColumn = writeWithHotKeys(row, column, lineAttr, text);
    }
    if (lay.buttonCount > 0) placeButtons(box, lay.buttonLine, lay.buttonText, lay.buttonCount);
    present();
    if (answers.empty()) return 0;

    sc::setCursor(cursorRow, cursorColumn);
    KeyCode key = waitAnswerText(answers);
    if (answers != ANSWER_ANY_ESC) {
        BoxRecord& top = currentBox();
        restoreBoxRect(top);
        popBox();
        present();
    }
    return key;
}

void restoreUnderText() {
    if (boxStack.depth <= 0) return;
    sc::mouseHide();
    restoreBoxRect(currentBox());
    popBox();
    present();
}

KeyCode waitAnswerText(std::string_view answers) {
    if (answers.empty()) return 0;
    bool withMouse = sc::mouseInUse();
    if (withMouse) sc::hideCursor();
    else sc::showCursor();
    sc::mouseShow();
    KeyCode result = 0;
    while (!answersSet(sc::waitInput(), answers, result)) {}
    sc::mouseHide();
    if (withMouse) sc::showCursor();
    return result;
}

void drawBoxButtonsText(int line, std::string_view first, std::string_view second) {
    withBox([&](BoxRecord& box) {
        MessageLine texts[2] = {MessageLine(first), MessageLine(second)};
        placeButtons(box, line, texts, second.empty() ? 1 : 2);
    });
}

void clearBoxLinesText(int from, int to) {
    withBox([&](BoxRecord& box) {
        for (int line = from; line <= to; ++line)
            sc::fillRect(box.top + line, box.left + 1, 1, box.width - 2, 0x3F, ' ');
    });
}

void highlightBoxLinesText(int from, int to) {
    withBox([&](BoxRecord& box) {
        for (int line = from; line <= to; ++line)
            sc::fillRect(box.top + line, box.left + 1, 1, box.width - 2, 0x60, ' ');
    });
}

void writeBoxLineCentredText(int line, std::string_view text) {
    withBox([&](BoxRecord& box) {
        bool centred = false;
        std::string_view shown = shownPart(text, centred);
        int row = box.top + line;
        int column = sc::centredColumn(box.left, box.left + box.width, bytesWithoutHotKeys(shown));
        int end = writeWithHotKeys(row, column, sc::KEEP_ATTR, shown);
        sc::setCursor(row, end);
    });
}

void writeBoxTextText(int16_t x, int16_t y, std::string_view text) {
    withBox([&](BoxRecord&) { writeWithHotKeys(y, x, sc::KEEP_ATTR, text); });
}

void drawField(int row, int column, uint8_t attr, const EntryField& f) {
    sc::fillRect(row, column, 1, f.maxLength, attr, ' ');
    sc::writeAt(row, column, attr, f.text.view().substr(0, size_t(f.maxLength)));
    sc::setCursor(row, column + f.cursor);
    present();
}

KeyCode lineEntryText(int16_t x, int16_t y, uint8_t fieldColour, pc::String255& text,
                      int16_t maxWidth) {
    EntryField f;
    f.maxLength = maxWidth > 0 ? (maxWidth > 255 ? 255 : maxWidth) : 0;
    f.text = text.view().substr(0, size_t(f.maxLength));
    f.cursor = int(f.text.size());
    f.insert = true;
    // The monochrome screens have no second colour to add; they show the
    // field inverted against the box.
    uint8_t attr = sc::monoAttributes() ? 0x07 : uint8_t(fieldColour + 0x30);
    bool clicksWere = sc::clickModes.clicksIgnored;
    sc::clickModes.clicksIgnored = true;
    sc::mouseHide();
    sc::showCursor();
    KeyCode key = 0;
    for (;;) {
        drawField(y, x, attr, f);
        key = sc::waitInput();
        if (endsEntry(key)) break;
        if (key == sc::KEY_F1) {
            showEntryHelp();
            continue;
        }
        if (!entryKey(f, key)) errorBeep();
    }
    sc::clickModes.clicksIgnored = clicksWere;
    f.text.truncate(unsigned(f.maxLength));
    text = f.text;
    return key;
}

int16_t boxTextWidthText() { return int16_t(currentBox().width - 4); }

}  // namespace

constinit const ScreenOps SCREEN_TEXT{
    .showMessage = &showMessageText,
    .restoreUnder = &restoreUnderText,
    .showScreen = &sc::showTextBuffer,
    .startComposing = &sc::useBufferBase,
    .waitAnswer = &waitAnswerText,
    .measure = &issue::measureText,
    .lineEntry = &lineEntryText,
    .drawBoxButtons = &drawBoxButtonsText,
    .clearBoxLines = &clearBoxLinesText,
    .highlightBoxLines = &highlightBoxLinesText,
    .writeBoxLineCentred = &writeBoxLineCentredText,
    .writeBoxText = &writeBoxTextText,
    .boxTextWidth = &boxTextWidthText,
    .textWidth = TEXT_SHELL_WIDTH,
    .fieldBlank = ' ',
};

}  // namespace qrx::ui
