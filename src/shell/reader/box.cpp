// The screen-operations table, the calls through it, and what both shells'
// boxes share: the attribute sets, the style state, the box records, beeps.
#include "shell/reader/box.h"

#include "pc/clock.h"
#include "pc/speaker.h"
#include "shell/reader/title_text.h"
#include "shell/screen/display.h"
#include "shell/screen/large_block.h"

namespace qrx::reader {

TextAttributes textAttrs;
StyleState styleState;
BoxStack boxStack;
ScreenOps screenOps;

namespace {
LowMemoryHook lowMemoryHook = nullptr;
BoxRecord noBox;

void showTextScreen() { screen::showTextBuffer(); }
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

void resetStyleState() { styleState = StyleState{}; }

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

void initScreenOps() {
    // The pixel set arrives with the graphics screens; the display layer
    // keeps the shell in text until then.
    ScreenOps ops;
    ops.showMessage = showMessageText;
    ops.restoreUnder = restoreUnderText;
    ops.showTitleScreen = showTitleScreenText;
    ops.showScreen = showTextScreen;
    ops.loadStandardPictures = loadStandardPicturesText;
    ops.waitAnswer = waitAnswerText;
    ops.measure = measureText;
    ops.lineEntry = lineEntryText;
    ops.drawBoxButtons = drawBoxButtonsText;
    ops.clearBoxLines = clearBoxLinesText;
    ops.highlightBoxLines = highlightBoxLinesText;
    ops.writeBoxLineCentred = writeBoxLineCentredText;
    ops.writeBoxText = writeBoxTextText;
    ops.textWidth = TEXT_SHELL_WIDTH;
    screenOps = ops;

    textAttrs = screen::monoAttributes() ? monoTextAttributes() : colourTextAttributes();
    resetStyleState();
    while (boxStack.depth > 0) popBox();
    screen::clickModes.boxButtonCount = 0;
    screen::useBufferBase();
}

KeyCode showMessage(BoxStyle style, const MessageLine* lines, int count, std::string_view answers) {
    return screenOps.showMessage ? screenOps.showMessage(style, lines, count, answers) : 0;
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

void restoreUnder() {
    if (screenOps.restoreUnder) screenOps.restoreUnder();
}
void showTitleScreen() {
    if (screenOps.showTitleScreen) screenOps.showTitleScreen();
}
void showScreen() {
    if (screenOps.showScreen) screenOps.showScreen();
}
void loadStandardPictures() {
    if (screenOps.loadStandardPictures) screenOps.loadStandardPictures();
}
KeyCode waitAnswer(std::string_view answers) {
    return screenOps.waitAnswer ? screenOps.waitAnswer(answers) : 0;
}
int16_t measure(std::string_view line) { return screenOps.measure ? screenOps.measure(line) : 0; }
KeyCode lineEntry(int16_t x, int16_t y, uint8_t fieldColour, pc::String255& text, int16_t maxWidth) {
    return screenOps.lineEntry ? screenOps.lineEntry(x, y, fieldColour, text, maxWidth) : KeyCode(screen::KEY_ESC);
}
void drawBoxButtons(int line, std::string_view first, std::string_view second) {
    if (screenOps.drawBoxButtons) screenOps.drawBoxButtons(line, first, second);
}
void clearBoxLines(int from, int to) {
    if (screenOps.clearBoxLines) screenOps.clearBoxLines(from, to);
}
void highlightBoxLines(int from, int to) {
    if (screenOps.highlightBoxLines) screenOps.highlightBoxLines(from, to);
}
void writeBoxLineCentred(int line, std::string_view text) {
    if (screenOps.writeBoxLineCentred) screenOps.writeBoxLineCentred(line, text);
}
void writeBoxText(int16_t x, int16_t y, std::string_view text) {
    if (screenOps.writeBoxText) screenOps.writeBoxText(x, y, text);
}

int16_t boxLineRow(int line) { return int16_t(currentBox().top + line); }
int16_t boxLeftMargin() { return currentBox().textLeft; }

int16_t measureText(std::string_view line) {
    int16_t width = 0;
    for (char ch : line) {
        uint8_t c = uint8_t(ch);
        if (c >= 30) ++width;
        else if (c == 18) styleState.bold ^= 1;
        else if (c == 19) styleState.underline ^= 1;
        else if (c == 20) styleState.shadow ^= 1;
        else if (c == 21) styleState.outline ^= 1;
        else if (c == HOTKEY_CODE) styleState.highlight ^= 1;
    }
    return width;
}

namespace {
void twoTones(unsigned hz) {
    pc::speaker::beep(hz, 170);
    pc::delayMs(30);
    pc::speaker::beep(hz, 170);
}
}  // namespace

void errorBeep() { twoTones(800); }
void lowBeep() { twoTones(200); }

}  // namespace qrx::reader
