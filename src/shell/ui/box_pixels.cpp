// Message boxes of the graphics shell: bevelled boxes drawn straight onto
// the front page over the composed screen (which stays whole in the back
// page), the screen under them kept in a large block, pixel buttons, the
// blinking answer cursor, the status-window line operations and the pixel
// entry field.
#include "shell/ui/box_pixels.h"

#include <algorithm>

#include "pc/pc.h"
#include "shell/issue/article_format.h"
#include "shell/screen/animation.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"
#include "shell/ui/box.h"
#include "shell/ui/line_pixels.h"

namespace qrx::ui {

namespace sc = qrx::screen;

namespace {

constexpr int16_t X_MAX = 639, Y_MAX = 349;
constexpr uint16_t SOLID = 0xFFFF;
constexpr uint8_t HOT_KEY_COLOUR = 10;
constexpr uint8_t CLEAR_COLOUR = 12, FIELD_COLOUR = 14;
constexpr int ENTRY_MAX_CHARS = 64;
constexpr uint32_t BLINK_TICKS = 6;
constexpr BoxScheme PIXEL_SCHEMES[3] = {{15, 14, 11}, {13, 12, 11}, {15, 10, 9}};

const BoxScheme& schemeOf(uint8_t scheme) { return PIXEL_SCHEMES[scheme < 3 ? scheme : 1]; }

// Boxes use the body font; its height is the pitch of their lines.
int16_t boxFont() {
    uint16_t w = 0, h = 0;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    return int16_t(h ? h : 12);
}

// Boxes and the entry field draw on the page the reader sees, so the
// composed screen in the back page survives them.
struct OnFrontPage {
    bool wasBack = sc::display.drawPage != 0;
    bool pointer = sc::input.pointerVisible;
    OnFrontPage() {
        if (pointer) sc::mouseHide();
        sc::selectFrontPage(false);
        sc::clipToScreen();
    }
    ~OnFrontPage() {
        if (wasBack) sc::selectBackPage(false);
        if (pointer) sc::mouseShow();
    }
};

// Visible width of a box text drawn twice over: every glyph plus a pixel,
// hot-key codes taking no room.
int16_t boldWidth(std::string_view text) {
    int w = 0;
    for (char c : text)
        if (c != HOTKEY_CODE) w += sc::charWidth(uint8_t(c)) + 1;
    return int16_t(w);
}

int16_t lineWidth(std::string_view line) {
    bool centred = false;
    return boldWidth(shownPart(line, centred));
}

// Draws text twice (x and x + 1), hot keys in their colour, up to `right`;
// returns the x after it.
int16_t drawBoxString(int16_t x, int16_t y, uint8_t colour, std::string_view text, int16_t right) {
    bool hot = false;
    for (char ch : text) {
        if (ch == HOTKEY_CODE) {
            hot = true;
            continue;
        }
        uint8_t c = uint8_t(ch);
        int16_t w = int16_t(sc::charWidth(c));
        if (x < 0 || x + w + 1 > right + 1) break;
        sc::setDrawChar(c);
        sc::setTextColour(hot ? HOT_KEY_COLOUR : colour);
        sc::drawCharAt(x, y);
        sc::drawCharAt(int16_t(x + 1), y);
        x = int16_t(x + w + 1);
        hot = false;
    }
    return x;
}

int16_t lineY(const BoxRecord& box, int line) { return int16_t(box.top + box.rowOffset + line * box.rowPitch); }
int16_t boxRight(const BoxRecord& box) { return int16_t(box.left + box.width - 1); }
int16_t boxBottom(const BoxRecord& box) { return int16_t(box.top + box.height - 1); }

// A face with `depth` bevel lines: light on the top and left, dark on the
// bottom and right.
void bevelBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const BoxScheme& s, int depth) {
    sc::fillBar(x1, y1, x2, y2, s.face, SOLID);
    for (int d = 0; d < depth; ++d) {
        int16_t a = int16_t(x1 + d), b = int16_t(y1 + d), c = int16_t(x2 - d), e = int16_t(y2 - d);
        sc::drawLineSegment(a, e, c, e, s.dark);
        sc::drawLineSegment(c, b, c, e, s.dark);
        sc::drawLineSegment(a, b, c, b, s.light);
        sc::drawLineSegment(a, b, a, e, s.light);
    }
}

// Where the text of a line starts: centred in the box or at the margin.
int16_t lineStart(const BoxRecord& box, std::string_view line, std::string_view& shown) {
    bool centred = false;
    shown = shownPart(line, centred);
    if (!centred) return box.textLeft;
    return int16_t(box.left + (box.width - boldWidth(shown)) / 2);
}

// Button sizes: text + 20 wide, the second 40 pixels after the first.
int16_t buttonWidth(std::string_view text) { return int16_t(boldWidth(text) + 20); }
int16_t pairWidth(const MessageLine* texts, int count) {
    int16_t w = buttonWidth(texts[0].view());
    if (count == 2) w = int16_t(w + 40 + buttonWidth(texts[1].view()));
    return w;
}

// The buttons stand in the `rows` rows from `line` on, centred in them and
// below the cell of the line above, whose descenders they would cut.
void placeButtons(BoxRecord& box, int line, int rows, const MessageLine* texts, int count) {
    if (count <= 0) return;
    count = std::min(count, 2);
    int16_t fh = boxFont();
    const BoxScheme& own = schemeOf(otherScheme(box.style.scheme));
    int16_t x = int16_t(box.left + (box.width - pairWidth(texts, count)) / 2);
    int16_t y1 = int16_t(lineY(box, line) + 1 + std::max(0, rows - 2) * fh / 2);
    int16_t y2 = int16_t(std::min<int>(y1 + 2 * fh - 1, boxBottom(box) - 3));
    for (int i = 1; i <= count; ++i) {
        int16_t w = buttonWidth(texts[i - 1].view());
        int16_t x2 = int16_t(std::min<int>(x + w - 1, boxRight(box) - 3));
        bevelBox(x, y1, x2, y2, own, 3);
        drawBoxString(int16_t(x + 10), int16_t(y1 + (y2 - y1 + 1 - fh) / 2), box.style.textColour,
                      texts[i - 1].view(), int16_t(x2 - 3));
        box.buttons[i] = sc::HotZone{x, y1, x2, y2};
        sc::clickZones.boxButtons[i] = box.buttons[i];
        x = int16_t(x + w + 40);
    }
    box.buttonCount = uint8_t(count);
    sc::clickModes.boxButtonCount = uint8_t(count);
}

// --- The blinking marks: the answer cursor and the entry field's bar ---

// A solid white PlanarImage of up to 16 x 12 pixels, XORed on and off.
struct XorMark {
    uint8_t image[4 + 4 * 2 * 12] = {};
    int16_t x = 0, y = 0;
    bool on = false;
    bool placed = false;
};

void makeMark(XorMark& m, uint16_t width, uint16_t height) {
    width = std::min<uint16_t>(width, 16);
    height = std::min<uint16_t>(height, 12);
    m = XorMark{};
    m.image[0] = uint8_t(width);
    m.image[2] = uint8_t(height);
    uint16_t rb = sc::imageRowBytes(width);
    uint8_t* p = m.image + 4;
    for (int plane = 0; plane < 4; ++plane)
        for (uint16_t r = 0; r < height; ++r)
            for (uint16_t b = 0; b < rb; ++b) {
                int bits = std::min(8, int(width) - 8 * b);
                *p++ = uint8_t(0xFF << (8 - bits));
            }
}

void toggleMark(XorMark& m) {
    if (!m.placed) return;
    sc::clipToScreen();
    sc::putImage(m.x, m.y, m.image, sc::WRITE_XOR);
    m.on = !m.on;
}

void markOff(XorMark& m) {
    if (m.on) toggleMark(m);
}

// Reads codes until one ends the box; a click on button k gives the k-th
// answer. With a mark, it blinks every few ticks while nothing comes.
KeyCode readAnswer(std::string_view answers, XorMark* mark) {
    uint32_t next = sc::readTicks();
    for (;;) {
        KeyCode k = 0;
        if (mark) {
            k = sc::pollInput();
            if (k == 0) {
                uint32_t now = sc::readTicks();
                if (now >= next || now + BLINK_TICKS < next) {
                    toggleMark(*mark);
                    next = now + BLINK_TICKS;
                }
                pc::pollWait();
                continue;
            }
        } else {
            k = sc::waitInput();
        }
        KeyCode answer = 0;
        if (answersSet(k, answers, answer)) return answer;
    }
}

// --- The box ---

struct LastLine {
    int16_t x = 0, y = 0;   // the end of the last line drawn
};
LastLine lastLine;

void restoreBox(BoxRecord& box) {
    if (box.saved) sc::putImage(box.left, box.top, box.saved, sc::WRITE_COPY);
    popBox();
}

KeyCode waitAnswerPixels(std::string_view answers);

KeyCode showMessagePixels(BoxStyle style, const MessageLine* lines, int count, std::string_view answers) {
    const bool withMouse = sc::mouseInUse();
    // The line and button rules are the text shell's; only the measures differ.
    BoxLayout lay;
    layoutTextBox(lay, lines, count, answers, withMouse);
    int extra = lay.buttonCount == 0 ? 0 : (answers == ANSWER_YN ? 3 : 2);
    int kept = lay.lineCount - extra;
    int16_t fh = boxFont();
    int widest = 0;
    for (int i = 0; i < kept; ++i) {
        // An emptied prompt line keeps the box as wide as it was.
        std::string_view l = lay.lines[i].empty() && i < count ? lines[i].view() : lay.lines[i].view();
        widest = std::max<int>(widest, lineWidth(l));
    }
    int width = widest + 48 + (answers.empty() ? 0 : 9);
    if (lay.buttonCount > 0) width = std::max<int>(width, pairWidth(lay.buttonText, lay.buttonCount) + 24);
    width = std::min<int>(width, X_MAX + 1);
    int height = std::min<int>((lay.lineCount + 1) * fh, Y_MAX + 1);

    // The screen as composed is what the box goes over, unless another box
    // is up: that one stays under it.
    if (boxStack.depth == 0) sc::showBackPage();
    OnFrontPage front;
    BoxRecord& box = pushBox();
    box.width = int16_t(width);
    box.height = int16_t(height);
    box.left = int16_t(std::max(0, (X_MAX - width - 12) / 2));
    box.top = int16_t(std::max(0, (Y_MAX - height) / 2));
    box.textLeft = int16_t(box.left + 24);
    box.rowOffset = int16_t(1 - fh / 2);
    box.rowPitch = fh;
    box.lineCount = lay.lineCount;
    box.style = style;
    box.buttonAnswers = answers.substr(0, std::min<size_t>(answers.size(), 2));
    uint32_t size = sc::imageSize(box.left, box.top, boxRight(box), boxBottom(box));
    box.saved = allocSaveUnder(size);
    if (box.saved) {
        box.savedSize = size;
        sc::getImage(box.left, box.top, boxRight(box), boxBottom(box), box.saved);
    }

    bevelBox(box.left, box.top, boxRight(box), boxBottom(box), schemeOf(style.scheme), 2);
    lastLine = LastLine{box.textLeft, lineY(box, 1)};
    for (int i = 0; i < lay.lineCount && i < MAX_MESSAGE_LINES + 3; ++i) {
        if (lay.lines[i].empty()) continue;
        std::string_view shown;
        int16_t x = lineStart(box, lay.lines[i].view(), shown);
        int16_t y = lineY(box, i + 1);
        lastLine = LastLine{drawBoxString(x, y, style.textColour, shown, int16_t(boxRight(box) - 3)), y};
    }
    if (lay.buttonCount > 0) placeButtons(box, lay.buttonLine, extra, lay.buttonText, lay.buttonCount);
    if (answers.empty()) return 0;

    KeyCode key = waitAnswerPixels(answers);
    if (answers != ANSWER_ANY_ESC) restoreBox(currentBox());
    return key;
}

void restoreUnderPixels() {
    if (boxStack.depth <= 0) return;
    OnFrontPage front;
    restoreBox(currentBox());
}

KeyCode waitAnswerPixels(std::string_view answers) {
    if (answers.empty()) return 0;
    KeyCode key = 0;
    if (sc::mouseInUse()) {
        sc::mouseShow();
        key = readAnswer(answers, nullptr);
        sc::mouseHide();
        return key;
    }
    // Without a mouse a small bar blinks under the end of the last line.
    OnFrontPage front;
    XorMark cursor;
    makeMark(cursor, 9, 2);
    cursor.x = lastLine.x;
    cursor.y = int16_t(lastLine.y + boxFont());
    cursor.placed = cursor.x >= 0 && cursor.x + 8 <= X_MAX && cursor.y + 1 <= Y_MAX;
    key = readAnswer(answers, &cursor);
    markOff(cursor);
    return key;
}

// Runs a line operation of the open box on the front page.
template <class F>
void withBox(F&& draw) {
    BoxRecord& box = currentBox();
    if (!box.open) return;
    OnFrontPage front;
    boxFont();
    draw(box);
}

void drawBoxButtonsPixels(int line, std::string_view first, std::string_view second) {
    withBox([&](BoxRecord& box) {
        MessageLine texts[2] = {MessageLine(first), MessageLine(second)};
        placeButtons(box, line, 2, texts, second.empty() ? 1 : 2);
    });
}

void fillBoxLines(int from, int to, uint8_t colour) {
    withBox([&](BoxRecord& box) {
        for (int line = from; line <= to; ++line) {
            int16_t y = lineY(box, line);
            int16_t y2 = int16_t(std::min<int>(y + box.rowPitch - 1, boxBottom(box) - 2));
            if (y < box.top + 2 || y > y2) continue;
            sc::fillBar(int16_t(box.left + 2), y, int16_t(boxRight(box) - 2), y2, colour, SOLID);
        }
    });
}

void clearBoxLinesPixels(int from, int to) { fillBoxLines(from, to, CLEAR_COLOUR); }
void highlightBoxLinesPixels(int from, int to) { fillBoxLines(from, to, FIELD_COLOUR); }

void writeBoxLineCentredPixels(int line, std::string_view text) {
    withBox([&](BoxRecord& box) {
        bool centred = false;
        std::string_view shown = shownPart(text, centred);
        int16_t x = int16_t(box.left + (box.width - boldWidth(shown)) / 2);
        drawBoxString(x, lineY(box, line), box.style.textColour, shown, int16_t(boxRight(box) - 3));
    });
}

void writeBoxTextPixels(int16_t x, int16_t y, std::string_view text) {
    withBox([&](BoxRecord& box) { drawBoxString(x, y, box.style.textColour, text, int16_t(boxRight(box) - 3)); });
}

int16_t boxTextWidthPixels() {
    const BoxRecord& box = currentBox();
    return int16_t(box.open ? box.width - 48 : GRAPHICS_SHELL_WIDTH);
}

// --- The entry field ---

// Pixel position of cursor position `at` in the field's text (past the
// end it stands on spaces).
int16_t cursorOffset(const EntryField& f, int at) {
    std::string_view t = f.text.view();
    int16_t before = boldWidth(t.substr(0, std::min<size_t>(size_t(at), t.size())));
    if (at > int(t.size())) before = int16_t(before + (at - int(t.size())) * (sc::charWidth(' ') + 1));
    return before;
}

void drawFieldPixels(int16_t x, int16_t y, int16_t maxWidth, uint8_t colour, const EntryField& f, int16_t fh) {
    int16_t right = int16_t(std::min<int>(x + maxWidth, X_MAX));
    sc::fillBar(int16_t(std::max(0, x - 1)), y, right, int16_t(std::min<int>(y + fh - 1, Y_MAX)), FIELD_COLOUR, SOLID);
    drawBoxString(x, y, colour, f.text.view(), right);
}

KeyCode lineEntryPixels(int16_t x, int16_t y, uint8_t fieldColour, pc::String255& text, int16_t maxWidth) {
    OnFrontPage front;
    int16_t fh = boxFont();
    EntryField f;
    f.maxLength = ENTRY_MAX_CHARS;
    f.text = text.view().substr(0, ENTRY_MAX_CHARS);
    f.cursor = int(f.text.size());
    const uint8_t colour = uint8_t(fieldColour & 0x0F);
    bool clicksWere = sc::clickModes.clicksIgnored;
    sc::clickModes.clicksIgnored = true;
    XorMark bar;
    KeyCode key = 0;
    for (;;) {
        drawFieldPixels(x, y, maxWidth, colour, f, fh);
        makeMark(bar, 2, uint16_t(fh - 1));
        bar.x = int16_t(x + cursorOffset(f, f.cursor));
        bar.y = y;
        bar.placed = bar.x >= 0 && bar.x + 1 <= X_MAX && y + fh - 2 <= Y_MAX;
        toggleMark(bar);
        uint32_t next = sc::readTicks() + BLINK_TICKS;
        for (key = sc::pollInput(); key == 0; key = sc::pollInput()) {
            uint32_t now = sc::readTicks();
            if (now >= next || now + BLINK_TICKS < next) {
                toggleMark(bar);
                next = now + BLINK_TICKS;
            }
            pc::pollWait();
        }
        markOff(bar);
        if (endsEntry(key)) break;
        if (key == sc::KEY_F1) {
            showEntryHelp();
            continue;
        }
        // The character rules are the text field's; the field refuses what
        // would not fit its pixels (or a 65th character).
        EntryField edited = f;
        if (!entryKey(edited, key)) {
            errorBeep();
            continue;
        }
        bool grew = edited.text.size() > f.text.size() || edited.cursor > f.cursor;
        bool tooWide = boldWidth(edited.text.view()) + 1 > maxWidth || cursorOffset(edited, edited.cursor) > maxWidth;
        if (grew && tooWide) {
            errorBeep();
            continue;
        }
        f = edited;
    }
    sc::clickModes.clicksIgnored = clicksWere;
    text = f.text;
    return key;
}

// Article lines are measured in the body font whatever was drawn last.
int16_t measurePixels(std::string_view line) {
    uint8_t was = sc::display.currentFont;
    uint16_t w = 0, h = 0;
    sc::selectFont(sc::FONT_TEXT12, w, h);
    int16_t width = measureLinePixels(line);
    if (was != sc::FONT_NONE && was != sc::FONT_TEXT12) sc::selectFont(was, w, h);
    return width;
}

// While a box is up the reader sees the front page: copying the back page
// over it would wipe the box the status lines are written into.
void showScreenPixels() {
    if (boxStack.depth > 0) return;
    sc::showBackPage();
}

void composeInBackPage() { sc::selectBackPage(false); }

}  // namespace

constinit const ScreenOps SCREEN_PIXELS{
    .showMessage = &showMessagePixels,
    .restoreUnder = &restoreUnderPixels,
    .showScreen = &showScreenPixels,
    .startComposing = &composeInBackPage,
    .waitAnswer = &waitAnswerPixels,
    .measure = &measurePixels,
    .lineEntry = &lineEntryPixels,
    .drawBoxButtons = &drawBoxButtonsPixels,
    .clearBoxLines = &clearBoxLinesPixels,
    .highlightBoxLines = &highlightBoxLinesPixels,
    .writeBoxLineCentred = &writeBoxLineCentredPixels,
    .writeBoxText = &writeBoxTextPixels,
    .boxTextWidth = &boxTextWidthPixels,
    .textWidth = GRAPHICS_SHELL_WIDTH,
    // A blank 8 pixels wide: the destination line gives the box room for
    // a path of 50 capitals.
    .fieldBlank = '\x07',
};

}  // namespace qrx::ui
