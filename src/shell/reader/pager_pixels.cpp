// The graphics shell's article screen: the window with its banner and the
// letter-spaced title, the logo, the page arrows and indicator, one page
// of display lines in the body font, and the article's title screen with
// its pictures and animations.
#include "shell/reader/pager_pixels.h"

#include <algorithm>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/pc.h"
#include "shell/issue/article_format.h"
#include "shell/reader/line_store.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/screen/standard_pictures.h"
#include "shell/ui/box.h"
#include "shell/ui/line_pixels.h"

namespace qrx::reader {

namespace sc = qrx::screen;

TitleScript titleScript;

namespace {

constexpr uint16_t SOLID = 0xFFFF;
constexpr int16_t WINDOW_X1 = 16, WINDOW_Y1 = 12, WINDOW_X2 = 436, WINDOW_Y2 = 341;
constexpr int16_t BANNER_X1 = 35, BANNER_Y1 = 24, BANNER_X2 = BANNER_RIGHT, BANNER_Y2 = 49;
constexpr int16_t TITLE_Y = 31;
constexpr int16_t TEXT_X1 = 35, TEXT_X2 = 415, TEXT_TOP = 62;
constexpr int16_t INDICATOR_RIGHT = 248, INDICATOR_Y = 311;
constexpr int16_t TITLE_LOGO_X = 196;
constexpr int16_t STANDARD_LOGO_X = 45, STANDARD_LOGO_Y = 16;
constexpr int16_t PROMPT_LEFT = 35, PROMPT_RIGHT = 415, PROMPT_Y = 316;
constexpr uint8_t PAGE_COLOUR = 14, WINDOW_LIGHT = 13, WINDOW_DARK = 8;
constexpr uint8_t TITLE_COLOUR = 10, TITLE_SHADOW = 11;
constexpr uint8_t PROMPT_COLOUR = 10, BLINK_A = 11, BLINK_B = 12;
constexpr unsigned BLINK_MS = 40;

uint16_t useFont(uint8_t font) {
    uint16_t w = 0, h = 0;
    sc::selectFont(font, w, h);
    return h;
}

// Without font data the height counts as 12, which keeps the pitch at 14 and the page length
// usable.
int16_t bodyFontHeight() {
    const uint8_t* f = sc::fontData(sc::FONT_TEXT12);
    return f ? int16_t(sc::fontHeight(f)) : int16_t(12);
}

int16_t pitch() { return int16_t(bodyFontHeight() + 2); }

// The window's own pictures (the logo, the arrows) are cut at the window:
// one larger than its place never reaches the menu panel beside it.
void putPicture(int16_t x, int16_t y, const uint8_t* picture) {
    if (!picture) return;
    sc::setClip(WINDOW_X1, WINDOW_Y1, WINDOW_X2, WINDOW_Y2);
    sc::putImage(x, y, picture, sc::WRITE_COPY);
    sc::clipToScreen();
}

// A script's still pictures go around the window as its sprites do, cut
// only at the screen's edge (docs/quirks.md); the menu draws what they
// covered again when the article closes.
void putStill(int16_t x, int16_t y, const uint8_t* picture) {
    if (!picture) return;
    sc::clipToScreen();
    sc::putImage(x, y, picture, sc::WRITE_COPY);
}

bool scriptHasPictures() { return titleScript.gavePictures && titleScript.gavePictures(); }

// The script's logo replaces position and picture together; one without a picture leaves the
// standard logo at its standard place.
ScriptPicture scriptLogo() {
    ScriptPicture logo{STANDARD_LOGO_X, STANDARD_LOGO_Y, nullptr};
    if (scriptHasPictures() && titleScript.still) {
        ScriptPicture own = titleScript.still(0);
        if (own.picture) logo = own;
    }
    if (!logo.picture) logo.picture = sc::standardPicture(sc::STD_LOGO);
    return logo;
}

// --- The window ---

void drawWindow() {
    sc::fillBar(WINDOW_X1, WINDOW_Y1, WINDOW_X2, WINDOW_Y2, PAGE_COLOUR, SOLID);
    sc::drawLineSegment(WINDOW_X1, WINDOW_Y1, WINDOW_X2, WINDOW_Y1, WINDOW_LIGHT);
    sc::drawLineSegment(WINDOW_X1, WINDOW_Y1, WINDOW_X1, WINDOW_Y2, WINDOW_LIGHT);
    sc::drawLineSegment(WINDOW_X1, WINDOW_Y2, WINDOW_X2, WINDOW_Y2, WINDOW_DARK);
    sc::drawLineSegment(WINDOW_X2, WINDOW_Y1, WINDOW_X2, WINDOW_Y2, WINDOW_DARK);
    sc::drawLineSegment(WINDOW_X1 + 2, WINDOW_Y1 + 2, WINDOW_X2 - 2, WINDOW_Y1 + 2, 15);
    // The two patterns are bit complements, so the second fill takes the dots the first leaves and
    // the colours mix evenly. The mask brings a number from the file into 0 to 15: 20 becomes 4.
    sc::fillBar(BANNER_X1, BANNER_Y1, BANNER_X2, BANNER_Y2, uint16_t(lineStore.bannerColour1 & 15), 0x55AA);
    sc::fillBar(BANNER_X1, BANNER_Y1, BANNER_X2, BANNER_Y2, uint16_t(lineStore.bannerColour2 & 15), 0xAA55);
}

}  // namespace

// The title padded toward 300 pixels with the font's blank spacers.
pc::String255 spacedTitle(std::string_view title) {
    // Measures in whatever font is current, so the title font must be selected first. Each
    // character counts two pixels beyond its width, the same step drawTitle takes.
    pc::String255 out;
    const int n = int(title.size());
    if (n == 0) return out;
    const int s = sc::charWidth(1) + 1;
    int natural = 0;
    for (char c : title) natural += sc::charWidth(uint8_t(c)) + 2;
    // The spare room is divided by n although only n - 1 spacers go in. A gap of zero or less
    // leaves the title unspaced.
    int gap = (TITLE_ROOM - natural) / n;
    pc::PString<2> spacer;
    if (gap > 0) {
        // Raising a small gap to the narrowest spacer can push a title past 300. With s = 2, 20
        // characters that take 280 pixels have a gap of 1, raised to 3, and 19 spacers bring them
        // to 337.
        gap = std::clamp(gap, s + 1, s + 16);
        // Spacer code k is counted as s + k pixels, so a wide gap takes two. With s = 2, a gap of
        // 18 gives codes 8 and 6, which is 10 + 8 pixels; a gap of 4 gives the single code 2.
        if (gap > s + 8) {
            spacer.append(char(gap - s - 8));
            spacer.append(char(8 - s));
        } else {
            spacer.append(char(gap - s));
        }
    }
    for (int i = 0; i < n; ++i) {
        if (i > 0) out.append(spacer.view());
        out.append(title[size_t(i)]);
    }
    return out;
}

int titleWidth(std::string_view title) {
    useFont(sc::FONT_TITLE15);
    int total = 0;
    const pc::String255 spaced = spacedTitle(title);
    for (char c : spaced.view()) total += sc::charWidth(uint8_t(c)) + 2;
    return total;
}

int titleInkRight(std::string_view title) {
    const int total = titleWidth(title);
    const uint8_t* font = sc::fontData(sc::FONT_TITLE15);
    const pc::String255 spaced = spacedTitle(title);
    int x = titleLeft(total), right = x - 1;
    for (char ch : spaced.view()) {
        const sc::Glyph g = sc::fontGlyph(font, uint8_t(ch));
        // Looks for the rightmost lit bit, the highest bit of a byte being its leftmost column.
        // Two columns are added because drawTitle puts the shadow up to two pixels right of the
        // letter.
        for (int row = 0; g.rows && row < sc::fontHeight(font); ++row)
            for (int col = 0; col < g.width; ++col)
                if (g.rows[row * g.rowBytes + col / 8] & (0x80 >> (col % 8))) right = std::max(right, x + col + 2);
        x += sc::charWidth(uint8_t(ch)) + 2;
    }
    return right;
}

namespace {

void drawTitle() {
    const int total = titleWidth(lineStore.title.view());
    pc::String255 t = spacedTitle(lineStore.title.view());
    int16_t x = int16_t(titleLeft(total));
    // A title wider than the banner is cut at the window's inner edge.
    const int16_t right = WINDOW_X2 - 3;
    for (char ch : t.view()) {
        uint8_t c = uint8_t(ch);
        int16_t w = int16_t(sc::charWidth(c));
        // A title 336 wide starts at 97 and ends at 433, just inside; at 337 the last letter is
        // skipped. A skipped letter still moves x on, so the others keep their places.
        if (x >= WINDOW_X1 + 2 && x + w + 2 <= right) {
            sc::setDrawChar(c);
            // The shadow goes first, one row lower, so the letter lies on top of it. Both are
            // drawn twice, a pixel apart, which thickens the strokes.
            sc::setTextColour(TITLE_SHADOW);
            sc::drawCharAt(int16_t(x + 1), TITLE_Y + 1);
            sc::drawCharAt(int16_t(x + 2), TITLE_Y + 1);
            sc::setTextColour(TITLE_COLOUR);
            sc::drawCharAt(x, TITLE_Y);
            sc::drawCharAt(int16_t(x + 1), TITLE_Y);
        }
        x = int16_t(x + w + 2);
    }
}

void drawPrompt(uint8_t colour) {
    useFont(sc::FONT_TEXT12);
    const std::string_view prompt = "Press any key.";
    int16_t x = int16_t(PROMPT_LEFT + (PROMPT_RIGHT - PROMPT_LEFT - int(sc::measureText(prompt))) / 2);
    sc::drawTextAt(x, PROMPT_Y, colour, prompt);
}

// Blinks the prompt until a key (or a click) comes; that key.
KeyCode blinkPrompt() {
    // Rounds 40 ms to BIOS ticks at 18.2 a second: (40 * 182 + 5000) / 10000 = 1, about 55 ms. The
    // floor of 1 keeps a shorter time from giving no wait.
    const uint32_t ticks = std::max<uint32_t>(1, (BLINK_MS * 182 + 5000) / 10000);
    bool second = false;
    for (;;) {
        drawPrompt(second ? BLINK_B : BLINK_A);
        ui::showScreen();
        second = !second;
        uint32_t start = pc::biosTicks();
        for (;;) {
            if (KeyCode k = sc::pollInput()) return k;
            // The difference is unsigned, so if the tick count starts over at midnight it becomes
            // huge and the wait merely ends early.
            if (pc::biosTicks() - start >= ticks) break;
            pc::pollWait();
        }
    }
}

// The article's own title screen: its pictures, the animations, the
// prompt. The key that ended it.
KeyCode playScriptTitle() {
    drawWindow();
    const int count = titleScript.stillCount ? titleScript.stillCount() : 0;
    // Picture 0 is the logo, so the stills start at 1; a later one covers an earlier one where
    // they overlap.
    for (int k = 1; k <= count && titleScript.still; ++k) {
        ScriptPicture p = titleScript.still(k);
        putStill(p.x, p.y, p.picture);
    }
    const ScriptPicture logo = scriptLogo();
    const bool delayed = titleScript.logoDelayed && titleScript.logoDelayed();
    // Here the logo keeps its own y but takes a fixed x. A delayed one is held back until the
    // animation has ended.
    if (!delayed) putPicture(TITLE_LOGO_X, logo.y, logo.picture);
    if (titleScript.palette) pc::bios::setAllPalette(titleScript.palette());
    drawPrompt(PROMPT_COLOUR);
    ui::showScreen();
    // On for the animation and the prompt only; left on, it would carry over into the page loop.
    sc::clickModes.anyClickMode = true;
    KeyCode key = titleScript.runAnimation ? titleScript.runAnimation() : 0;
    if (delayed) {
        putPicture(TITLE_LOGO_X, logo.y, logo.picture);
        ui::showScreen();
    }
    // A key that cut the animation short also answers the prompt.
    if (key == 0) key = blinkPrompt();
    drawPrompt(BLINK_A);
    ui::showScreen();
    sc::clickModes.anyClickMode = false;
    return key;
}

KeyCode runTitleScreenPixels() {
    sc::selectBackPage(false);
    sc::clipToScreen();
    KeyCode key = 0;
    if (scriptHasPictures()) key = playScriptTitle();
    else if (titleScript.releasePictures) titleScript.releasePictures();
    // Covers what the title pictures left inside the window. There is no showScreen after this;
    // the first page drawn calls it.
    drawWindow();
    drawTitle();
    const ScriptPicture logo = scriptLogo();
    putPicture(logo.x, logo.y, logo.picture);
    putPicture(sc::BACK_X, sc::ARROWS_Y, sc::standardPicture(sc::STD_BACK));
    putPicture(sc::FORWARD_X, sc::ARROWS_Y, sc::standardPicture(sc::STD_FORWARD));
    return key;
}

void drawIndicator() {
    int16_t backWidth = sc::standardWidth(sc::STD_BACK);
    int16_t backHeight = sc::standardHeight(sc::STD_BACK);
    if (backHeight <= 0) backHeight = 19;
    const int16_t left = int16_t(sc::BACK_X + backWidth);
    useFont(sc::FONT_TEXT12);
    pc::String255 text(sc::intToText(int16_t(articlePage() + 1)).view());
    text.append("/");
    text.append(sc::intToText(int16_t(lineStore.lastPage + 1)).view());
    if (left <= INDICATOR_RIGHT)
        sc::fillBar(left, sc::ARROWS_Y, INDICATOR_RIGHT, int16_t(sc::ARROWS_Y + backHeight - 1), PAGE_COLOUR, SOLID);
    int16_t x = int16_t(left + (INDICATOR_RIGHT - left - int(sc::measureText(text.view()))) / 2);
    sc::drawTextAt(x, INDICATOR_Y, 0, text.view());
}

void drawArticlePagePixels() {
    sc::selectBackPage(false);
    const int16_t len = lineStore.pageLength;
    const int16_t p = pitch();
    // Clears a full page even when fewer lines follow, so a short last page shows nothing of the
    // one before.
    sc::fillBar(TEXT_X1, TEXT_TOP, TEXT_X2, int16_t((len + 1) * p + TEXT_TOP), PAGE_COLOUR, SOLID);
    useFont(sc::FONT_TEXT12);
    // Each page starts with the styles off; a page end closes what is open.
    issue::resetStyleState();
    const ui::LineColours colours{0, 10, PAGE_COLOUR};
    const int first = articlePage() * len;
    for (int i = 1; i <= len && first + i <= lineStore.articleLineCount; ++i)
        ui::drawLinePixels(int16_t(i * p + TEXT_TOP), storedLine(lineStore, first + i), colours);
    drawIndicator();
    ui::showScreen();
}

// Line i is drawn i pitches below TEXT_TOP and the cleared bar is len + 1 pitches high, so taking
// one off the quotient keeps the bar from passing ARROWS_Y. With a pitch of 14, 238 pixels of room
// would give 17 - 1 = 16 lines.
int16_t pageLengthPixels() { return int16_t((sc::ARROWS_Y - TEXT_TOP) / pitch() - 1); }

void prepareArticlePixels(bool reopening) {
    // A reopened article is not read again, so its channel table must be put back; for a new one
    // the old pictures are freed instead.
    if (reopening) {
        if (titleScript.restoreChannels) titleScript.restoreChannels();
    } else if (titleScript.releasePictures) {
        titleScript.releasePictures();
    }
}

}  // namespace

// The named fields must follow their order in PagerOps, and constinit has the table ready before
// any run-time initialisation.
constinit const PagerOps PAGER_PIXELS{
    .runTitleScreen = &runTitleScreenPixels,
    .drawArticlePage = &drawArticlePagePixels,
    .pageLength = &pageLengthPixels,
    .prepareArticle = &prepareArticlePixels,
};

}  // namespace qrx::reader
