// The calls through the screen operations, and what both shells' boxes
// share: the attribute sets, the box records, the beeps.
#include "shell/ui/box.h"

#include "pc/clock.h"
#include "pc/speaker.h"
#include "shell/issue/article_format.h"
#include "shell/screen/display.h"
#include "shell/screen/large_block.h"

namespace qrx::ui {

TextAttributes textAttrs;
BoxStack boxStack;
const ScreenOps* screenOps = nullptr;

namespace {
LowMemoryHook lowMemoryHook = nullptr;
BoxRecord noBox;
}  // namespace

TextAttributes colourTextAttributes() { return TextAttributes{}; }

TextAttributes monoTextAttributes() {
    TextAttributes a;
    a.articleText = 0x70;
    a.titleBar = 0x07;
    a.styled = 0x0F;
    a.hotKeyForeground = 0;
    a.entryField = 0x70;
    for (auto& s : a.schemes) s = BoxScheme{15, 7, 15};
    a.frame = screen::FrameChars{{219, 223, 219, 219, 32, 219, 219, 220, 219}};
    return a;
}

void setLowMemoryHook(LowMemoryHook hook) { lowMemoryHook = hook; }

BoxRecord& currentBox() {
    if (boxStack.depth <= 0) {
        noBox = BoxRecord{};
        return noBox;
    }
    return boxStack.boxes[boxStack.depth - 1];
}

// Box records are pushed by the box code of either shell.
BoxRecord& pushBox() {
    if (boxStack.depth == BOX_STACK_DEPTH) {
        // A caller left boxes up without removing them: the oldest goes.
        BoxRecord& oldest = boxStack.boxes[0];
        screen::freeLarge(oldest.saved, oldest.savedSize);
        for (int i = 1; i < BOX_STACK_DEPTH; ++i) boxStack.boxes[i - 1] = boxStack.boxes[i];
        --boxStack.depth;
    }
    BoxRecord& b = boxStack.boxes[boxStack.depth++];
    b = BoxRecord{};
    b.open = true;
    return b;
}

// Takes the top record off and gives the buttons of the box below back to
// the click conversion.
void popBox() {
    if (boxStack.depth <= 0) return;
    BoxRecord& top = boxStack.boxes[boxStack.depth - 1];
    screen::freeLarge(top.saved, top.savedSize);
    top = BoxRecord{};
    --boxStack.depth;
    const BoxRecord& below = currentBox();
    screen::clickModes.boxButtonCount = below.open ? below.buttonCount : 0;
    for (int i = 1; i <= 2; ++i) screen::clickZones.boxButtons[i] = below.buttons[i];
}

// Memory for the screen under a box; when it is short the article's
// pictures make room, once.
uint8_t* allocSaveUnder(uint32_t size) {
    uint8_t* p = nullptr;
    screen::allocLarge(p, size);
    if (!p && lowMemoryHook) {
        lowMemoryHook();
        screen::allocLarge(p, size);
    }
    return p;
}

void setScreenOps(const ScreenOps& set) {
    screenOps = &set;
    textAttrs = screen::monoAttributes() ? monoTextAttributes() : colourTextAttributes();
    issue::resetStyleState();
    while (boxStack.depth > 0) popBox();
    screen::clickModes.boxButtonCount = 0;
    set.startComposing();
}

KeyCode showMessage(BoxStyle style, const MessageLine* lines, int count, std::string_view answers) {
    return screenOps->showMessage(style, lines, count, answers);
}

KeyCode showMessage(BoxStyle style, std::initializer_list<std::string_view> lines,
                    std::string_view answers) {
    MessageLine buf[MAX_MESSAGE_LINES];
    int n = 0;
    for (std::string_view l : lines) {
        if (n == MAX_MESSAGE_LINES || l.empty()) break;
        buf[n++] = l;
    }
    return showMessage(style, buf, n, answers);
}

void restoreUnder() { screenOps->restoreUnder(); }
void showScreen() { screenOps->showScreen(); }
KeyCode waitAnswer(std::string_view answers) { return screenOps->waitAnswer(answers); }
int16_t measure(std::string_view line) { return screenOps->measure(line); }
int16_t textWidth() { return screenOps->textWidth; }
KeyCode lineEntry(int16_t x, int16_t y, uint8_t fieldColour, pc::String255& text, int16_t maxWidth) {
    return screenOps->lineEntry(x, y, fieldColour, text, maxWidth);
}
void drawBoxButtons(int line, std::string_view first, std::string_view second) {
    screenOps->drawBoxButtons(line, first, second);
}
void clearBoxLines(int from, int to) { screenOps->clearBoxLines(from, to); }
void highlightBoxLines(int from, int to) { screenOps->highlightBoxLines(from, to); }
void writeBoxLineCentred(int line, std::string_view text) { screenOps->writeBoxLineCentred(line, text); }
void writeBoxText(int16_t x, int16_t y, std::string_view text) { screenOps->writeBoxText(x, y, text); }

bool answersSet(KeyCode k, std::string_view answers, KeyCode& answer) {
    if (answers.empty()) return false;
    uint8_t buttons = screen::clickModes.boxButtonCount;
    if (buttons > 0 && k >= 1 && k <= buttons && k <= answers.size()) {
        char ch = answers[k - 1];
        answer = ch == 27 ? KeyCode(screen::KEY_ESC) : KeyCode(uint8_t(ch));
        return true;
    }
    if (uint8_t(answers[0]) == 127) {
        answer = k;
        return true;
    }
    KeyCode u = screen::upperKey(k);
    char c = char(screen::keyChar(u));
    if (c == 0 || answers.find(c) == std::string_view::npos) return false;
    answer = u;
    return true;
}

int16_t boxLineRow(int line) {
    const BoxRecord& b = currentBox();
    return int16_t(b.top + b.rowOffset + line * b.rowPitch);
}
int16_t boxLeftMargin() { return currentBox().textLeft; }

namespace {
void twoTones(unsigned hz) {
    pc::speaker::beep(hz, 170);
    pc::delayMs(30);
    pc::speaker::beep(hz, 170);
}
}  // namespace

void errorBeep() { twoTones(800); }
void lowBeep() { twoTones(200); }

}  // namespace qrx::ui
