// The graphics shell's menu screen: the contents window on the left, the
// column of entry pictures with their title bars on the right under the
// masthead, composed in the back page.
#include "shell/menu/menu_pixels.h"

#include <algorithm>

#include "pc/bios.h"
#include "shell/issue/article_format.h"
#include "shell/issue/entry_table.h"
#include "shell/reader/line_store.h"
#include "shell/screen/display.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/screen/standard_pictures.h"
#include "shell/ui/line_pixels.h"

namespace qrx::menu {

namespace sc = qrx::screen;

MenuPixels menuPixels;

namespace {

constexpr int16_t RIGHT = 639, BOTTOM = 349;
constexpr int16_t PANEL_LEFT = 437;
constexpr int16_t BLANK_WIDTH = 44, BLANK_HEIGHT = 40;   // the place of a missing picture
constexpr int16_t BUTTON_Y = 329;
// The contents window's text area, down to just above the buttons.
constexpr int16_t WINDOW_TOP = 50, WINDOW_BOTTOM = BUTTON_Y - 2;
constexpr int16_t DROP_X1 = 453;
constexpr uint16_t SOLID = 0xFFFF, DITHER = 0xAA55;
// Colours: the window's text, the titles, the panels. The pointed title
// is bright: in colour 0 it would vanish on its black bar (docs/quirks.md).
constexpr uint8_t TITLE_COLOUR = 9, POINTED_TITLE = 15, FOCUS_OTHER_FRAME = 12, HIGHLIGHT = 12;
constexpr uint8_t PANEL_FACE = 11, PANEL_LIGHT = 13, PANEL_DARK = 8;

MenuPixels& mp() { return menuPixels; }

uint16_t selectFont(uint8_t font) {
    uint16_t w = 0, h = 0;
    sc::selectFont(font, w, h);
    return h;
}

int16_t fontHeightOf(uint8_t font) {
    const uint8_t* f = sc::fontData(font);
    return f ? int16_t(sc::fontHeight(f)) : int16_t(12);
}

// The longest front of text that ends left of `right` when drawn from x
// in bold: titles never run off the screen.
std::string_view fitting(std::string_view text, int16_t x, int16_t right) {
    int w = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        w += sc::charWidth(uint8_t(text[i]));
        if (x + w - 1 > right) return text.substr(0, i);
    }
    return text;
}

void drawBold(int16_t x, int16_t y, uint8_t colour, std::string_view text) {
    text = fitting(text, x, RIGHT);
    sc::drawTextAt(x, y, colour, text);
    sc::drawTextAt(int16_t(x + 1), y, colour, text);
}

int16_t boldWidth(std::string_view text) { return text.empty() ? 0 : int16_t(sc::measureText(text) + 1); }

// A raised panel: the face, a light edge top and left, a dark one bottom
// and right.
void bevelPanel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t face) {
    sc::fillBar(x1, y1, x2, y2, face, SOLID);
    sc::drawLineSegment(x1, y1, x2, y1, PANEL_LIGHT);
    sc::drawLineSegment(x1, y1, x1, y2, PANEL_LIGHT);
    sc::drawLineSegment(x1, y2, x2, y2, PANEL_DARK);
    sc::drawLineSegment(x2, y1, x2, y2, PANEL_DARK);
}

void putPicture(int16_t x, int16_t y, const uint8_t* picture) {
    if (picture) sc::putImage(x, y, picture, sc::WRITE_COPY);
}

// --- Picture column ---

void readMenuPictures() {
    MenuPixels& s = mp();
    if (s.groupRead) return;
    s.groupRead = true;
    sc::loadIssueGroup(1, s.group);
    // The menu's palette: colours 0-7 come with its pictures.
    if (s.group.imageCount > 0) std::copy(s.group.palette, s.group.palette + 8, sc::shellPalette);
}

void layoutPixels() {
    MenuPixels& s = mp();
    readMenuPictures();
    int count = std::min(issue::topLevelCount(), int(issue::ENTRY_MAX));
    int16_t widths[issue::ENTRY_MAX + 1] = {}, heights[issue::ENTRY_MAX + 1] = {};
    const uint8_t* pictures[issue::ENTRY_MAX + 1] = {};
    for (int j = 1; j <= count; ++j) {
        // Pictures past the entries are not used; an entry past the
        // pictures gets a blank place of the usual size.
        const uint8_t* p = j <= s.group.imageCount ? sc::groupImage(s.group, uint16_t(j)) : nullptr;
        pictures[j] = p;
        widths[j] = p ? int16_t(sc::imageWidth(p)) : BLANK_WIDTH;
        heights[j] = p ? int16_t(sc::imageHeight(p)) : BLANK_HEIGHT;
        if (widths[j] < 1 || heights[j] < 1) {
            widths[j] = BLANK_WIDTH;
            heights[j] = BLANK_HEIGHT;
            pictures[j] = nullptr;
        }
    }
    // The width check takes the titles as the menu file measured them (pixel
    // width plus the number of characters), not as wide as the bold bars
    // draw them.
    layoutPictureColumn(s.column, widths, heights, count, issue::current.maxTitleWidth);
    sc::ClickZones& z = sc::clickZones;
    z.departmentCount = int16_t(count);
    for (int j = 1; j <= count; ++j) {
        int k = issue::topLevelEntry(j);
        PictureRecord& r = s.column.records[j];
        r.entry = int16_t(k);
        r.picture = pictures[j];
        issue::MenuEntry& e = issue::current.entryTable[k];
        int16_t c = int16_t(r.y1 + (heights[j] - 20) / 2);
        s.titleMark[j] = c;
        e.layoutX = r.x1;
        e.layoutMark = int16_t(c - 3);
        e.layoutY = int16_t(c + 4);
        bool onScreen = r.y1 >= 0 && c >= 0 && c + 17 <= BOTTOM;
        z.departmentZones[j] = onScreen ? sc::HotZone{r.x1, r.y1, r.x2, std::min(r.y2, BOTTOM)} : sc::HotZone{};
        z.departmentEntry[j] = int16_t(k);
        z.secondZones[j] = onScreen ? sc::HotZone{int16_t(e.layoutX + 44), int16_t(e.layoutY - 2), RIGHT, int16_t(e.layoutY + 12)}
                                    : sc::HotZone{};
    }
    int16_t buttonHeight = sc::standardHeight(sc::STD_FIRST_BUTTON);
    if (buttonHeight == 0) buttonHeight = 19;
    for (int i = 1; i <= 5; ++i) {
        int16_t x1 = int16_t(68 * i - 7);
        z.commandButtons[i] = sc::HotZone{x1, BUTTON_Y, int16_t(x1 + 66), int16_t(BUTTON_Y + buttonHeight - 1)};
    }
}

// The record of top-level entry k, 0 when it has none.
int recordOf(int k) {
    const PictureColumn& col = mp().column;
    for (int j = 1; j <= col.count; ++j)
        if (col.records[j].entry == k) return j;
    return 0;
}

bool barOnScreen(int j) { return mp().titleMark[j] >= 0 && mp().titleMark[j] + 19 <= BOTTOM; }

// The title bar of record j with its frame, shadow, title and the
// department's triangle.
void drawTitleBar(int j, uint8_t frameColour, uint8_t titleColour) {
    if (!barOnScreen(j)) return;
    const MenuPixels& s = mp();
    const PictureRecord& r = s.column.records[j];
    int16_t c = s.titleMark[j];
    int16_t x1 = int16_t(r.x1 + 44);
    sc::fillBar(x1, c, RIGHT, int16_t(c + 17), 0, SOLID);
    sc::drawLineSegment(int16_t(x1 + 1), int16_t(c + 1), int16_t(RIGHT - 1), int16_t(c + 1), frameColour);
    sc::drawLineSegment(int16_t(x1 + 1), int16_t(c + 1), int16_t(x1 + 1), int16_t(c + 16), frameColour);
    sc::drawLineSegment(int16_t(x1 + 1), int16_t(c + 16), int16_t(RIGHT - 1), int16_t(c + 16), PANEL_DARK);
    sc::drawLineSegment(int16_t(RIGHT - 1), int16_t(c + 1), int16_t(RIGHT - 1), int16_t(c + 16), PANEL_DARK);
    // The shadow under the bar, in two colours, as far as the masthead reaches.
    int16_t shadowEnd = sc::standardWidth(sc::STD_MASTHEAD) ? int16_t(438 + sc::standardWidth(sc::STD_MASTHEAD)) : RIGHT;
    sc::fillBar(x1, int16_t(c + 18), shadowEnd, int16_t(c + 19), PANEL_DARK, SOLID);
    sc::fillBar(x1, int16_t(c + 18), shadowEnd, int16_t(c + 19), PANEL_FACE, DITHER);
    const issue::MenuEntry& e = issue::current.entryTable[r.entry];
    selectFont(sc::FONT_TEXT12);
    int16_t tx = int16_t(s.column.columnX + s.column.titleGap);
    int16_t right = RIGHT - 2;
    if (issue::isDepartmentHead(r.entry)) {
        const char triangle[] = "\x1f";
        int16_t w = boldWidth(triangle);
        drawBold(int16_t(RIGHT - w), e.layoutY, titleColour, triangle);
        right = int16_t(RIGHT - w - 3);
    }
    std::string_view title = fitting(e.title.view(), tx, right);
    drawBold(tx, e.layoutY, titleColour, title);
}

void drawEntry(int j, uint8_t frameColour, uint8_t titleColour) {
    const PictureRecord& r = mp().column.records[j];
    if (r.y1 < 0 || r.y1 > BOTTOM) return;
    int16_t y2 = std::min(r.y2, BOTTOM);
    sc::fillBar(r.x1, r.y1, std::min(r.x2, RIGHT), y2, 0, SOLID);
    if (r.x2 - r.x1 >= 4 && y2 - r.y1 >= 4)
        sc::fillBar(int16_t(r.x1 + 2), int16_t(r.y1 + 2), std::min<int16_t>(int16_t(r.x2 - 2), RIGHT), int16_t(y2 - 2), PANEL_FACE, SOLID);
    // Clipped to the screen: a picture larger than its place is cut there.
    sc::clipToScreen();
    putPicture(r.x1, r.y1, r.picture);
    drawTitleBar(j, frameColour, titleColour);
}

void drawEntriesPixels() {
    for (int j = 1; j <= mp().column.count; ++j) drawEntry(j, FOCUS_OTHER_FRAME, TITLE_COLOUR);
}

void focusEntryPixels() {
    const MenuPixels& s = mp();
    for (int j = 1; j <= s.column.count; ++j) {
        bool current = s.column.records[j].entry == menuPos();
        drawEntry(j, current ? PANEL_FACE : FOCUS_OTHER_FRAME, current ? POINTED_TITLE : TITLE_COLOUR);
        if (!current && barOnScreen(j)) {
            int16_t c = s.titleMark[j];
            sc::fillBar(int16_t(s.column.records[j].x1 + 46), int16_t(c + 2), RIGHT - 2, int16_t(c + 15), HIGHLIGHT, DITHER);
        }
    }
}

// --- Menu column and main window ---

void drawMenuColumnPixels() {
    sc::fillBar(PANEL_LEFT, 0, RIGHT, BOTTOM, 0, SOLID);
    sc::drawLineSegment(438, 0, 438, BOTTOM, PANEL_FACE);
    sc::clipToScreen();
    putPicture(sc::MASTHEAD_X, 0, sc::standardPicture(sc::STD_MASTHEAD));
    int16_t mw = sc::standardWidth(sc::STD_MASTHEAD), mh = sc::standardHeight(sc::STD_MASTHEAD);
    int16_t panelRight = mw ? std::min<int16_t>(int16_t(438 + mw), RIGHT) : RIGHT;
    int16_t panelTop = mh >= 3 ? int16_t(mh - 3) : int16_t(61);
    bevelPanel(sc::MASTHEAD_X, panelTop, panelRight, BOTTOM, PANEL_FACE);
}

void drawContents() {
    const issue::IssueMenu& m = issue::current;
    const MenuPixels& s = mp();
    int16_t fh = int16_t(selectFont(sc::FONT_TEXT12));
    int16_t pitch = int16_t(fh - 1);
    issue::resetStyleState();
    // The window is dark: light text, the highlight brighter still.
    const ui::LineColours colours{14, 13, 0};
    for (int j = 1; j <= s.column.count && j <= m.contentsItemCount; ++j) {
        const PictureRecord& r = s.column.records[j];
        const issue::ContentsItem& item = m.contentsItems[j];
        int lines = std::max(0, item.last - item.first + 1);
        int16_t y = int16_t(r.y1 + ((r.y2 - r.y1 + 1) - pitch * lines) / 2);
        for (int c = item.first; c <= item.last && c <= issue::CONTENTS_LINE_MAX; ++c, y = int16_t(y + pitch)) {
            // Lines that would leave the window are not drawn.
            if (y < WINDOW_TOP || y + fh - 1 > WINDOW_BOTTOM) continue;
            ui::drawLinePixels(y, m.contentsLines[c].view(), colours);
        }
    }
    issue::resetStyleState();
}

void drawMainWindowPixels() {
    reader::lineStore.bannerColour1 = 7;
    reader::lineStore.bannerColour2 = 3;
    // The area below the window, then the window's frame and its face.
    sc::fillBar(0, 0, 436, BOTTOM, 0, SOLID);
    bevelPanel(16, 12, 436, 341, 14);
    sc::drawLineSegment(18, 14, 434, 14, 15);
    sc::fillBar(35, WINDOW_TOP, 415, WINDOW_BOTTOM, 0, SOLID);
    // The issue label and the picture beside it.
    selectFont(sc::FONT_TEXT12);
    drawBold(0, 0, PANEL_FACE, issueLabel().view());
    sc::clipToScreen();
    putPicture(sc::LABEL_PICTURE_X, sc::LABEL_PICTURE_Y, sc::standardPicture(sc::STD_LABEL));
    // The banner.
    sc::fillBar(35, 24, 415, 49, 7, 0x55AA);
    sc::fillBar(35, 24, 415, 49, 3, DITHER);
    selectFont(sc::FONT_TITLE15);
    pc::String255 issue("ISSUE ");
    issue.append(issueNumberText().view());
    drawBold(43, 32, 14, issue.view());
    drawBold(int16_t(408 - boldWidth("CONTENTS")), 32, 14, "CONTENTS");
    drawContents();
}

// --- Buttons ---

void drawButtonsPixels(int first) {
    sc::clipToScreen();
    for (int i = std::max(first, 1); i <= 5; ++i) {
        const ui::CommandButton& b = ui::commandButtons[i];
        int16_t x1 = int16_t(68 * i - 7);
        putPicture(x1, BUTTON_Y, sc::standardPicture(int(sc::STD_FIRST_BUTTON) + int(b.picture)));
        if (b.dimmed) sc::fillBar(int16_t(x1 + 2), BUTTON_Y + 2, int16_t(x1 + 62), BUTTON_Y + 16, 14, DITHER);
    }
}

// --- Pointers ---

const uint8_t* pointerPicture() {
    return sc::standardPicture(sc::clickModes.pagerClickMode ? sc::STD_POINTER_ARTICLE : sc::STD_POINTER);
}

// Saves the screen under the pointer at (x, y) and draws it there.
void showPointerAt(int16_t x, int16_t y, bool inDrop, int16_t entry) {
    MenuPixels& s = mp();
    const uint8_t* p = pointerPicture();
    s.pointerShown = false;
    if (!p || !sc::standardPictures.pointerSave) return;
    int16_t w = int16_t(sc::imageWidth(p)), h = int16_t(sc::imageHeight(p));
    if (x < 0 || y < 0 || x + w - 1 > RIGHT || y + h - 1 > BOTTOM) return;
    sc::clipToScreen();
    sc::getImage(x, y, int16_t(x + w - 1), int16_t(y + h - 1), sc::standardPictures.pointerSave);
    sc::putMaskedImage(x, y, p);
    s.pointerShown = true;
    s.pointerX = x;
    s.pointerY = y;
    s.pointerInDrop = inDrop;
    s.pointerEntry = entry;
}

void drawPointerPixels() {
    const uint8_t* p = pointerPicture();
    int16_t w = p ? int16_t(sc::imageWidth(p)) : 0;
    if (sc::clickModes.dropMenuClickMode) {
        int k = menu.dropPos;
        if (k <= menu.dropHead || k > menu.dropLast) return;
        int16_t y = int16_t(mp().dropY1 + menu.dropPitch * (k - menu.dropHead - 1) - 2);
        showPointerAt(mp().dropPointerX, y, true, int16_t(k));
        return;
    }
    int16_t k = menuPos();
    menu.lastDrawnPos = k;
    int j = recordOf(k);
    if (j == 0) return;
    int16_t x = int16_t(PANEL_LEFT - (w - 1) / 2);
    showPointerAt(x, issue::current.entryTable[k].layoutMark, false, k);
    drawTitleBar(j, PANEL_FACE, POINTED_TITLE);
}

void erasePointerPixels() {
    MenuPixels& s = mp();
    if (!s.pointerShown) return;
    s.pointerShown = false;
    sc::clipToScreen();
    sc::putImage(s.pointerX, s.pointerY, sc::standardPictures.pointerSave, sc::WRITE_COPY);
    if (!s.pointerInDrop) {
        if (int j = recordOf(s.pointerEntry)) drawTitleBar(j, FOCUS_OTHER_FRAME, TITLE_COLOUR);
    }
}

// --- Drop menu ---

void drawDropItem(int k, uint8_t colour) {
    const MenuPixels& s = mp();
    int16_t fh = fontHeightOf(sc::FONT_TEXT12);
    int16_t y = int16_t(s.dropY1 + menu.dropPitch * (k - menu.dropHead - 1) + fh / 2);
    if (y + fh > s.dropY2) return;
    selectFont(sc::FONT_TEXT12);
    drawBold(s.dropTitleX, y, colour, issue::current.entryTable[k].title.view());
}

void drawDropMenuPixels() {
    MenuPixels& s = mp();
    int16_t fh = fontHeightOf(sc::FONT_TEXT12);
    int16_t pitch = int16_t(fh + 2);
    menu.dropPitch = pitch;
    int16_t e = int16_t(fh * 3 / 2);
    const issue::MenuEntry& head = issue::current.entryTable[menu.dropHead];
    int b = head.layoutY + 5 + pitch * menu.dropCount + e - fh;
    // The box ends level with the bottom of the first picture below its
    // last item; without one, at the screen's bottom.
    int y2 = BOTTOM - 1;
    for (int j = 1; j <= s.column.count; ++j) {
        if (s.column.records[j].y2 - 9 >= b) {
            y2 = s.column.records[j].y2 - 1;
            break;
        }
    }
    y2 = std::min(y2, BOTTOM - 1);
    // A head placed off the screen by hostile pictures still gets a box on it.
    int y1 = std::clamp(head.layoutY + 15, 1, BOTTOM - 2);
    // A box whose last item would pass the screen's bottom is drawn higher,
    // to end there, with as much room under its last item as over its
    // first (docs/quirks.md); only more items than the screen's height
    // holds still lose their last ones.
    int lastItemEnd = y1 + pitch * (menu.dropCount - 1) + fh / 2 + fh;
    if (menu.dropCount > 0 && lastItemEnd > y2) {
        y2 = BOTTOM - 1;
        y1 = std::max(1, y2 - (pitch * (menu.dropCount - 1) + fh / 2 + fh + fh / 2));
        b = y1 - 15 + 5 + pitch * menu.dropCount + e - fh;
    }
    int stretch = (y2 + 1) + e - 11 - b;
    if (stretch < 0) stretch = 0;
    if (y2 < y1) y2 = y1;
    s.dropY1 = int16_t(y1);
    s.dropY2 = int16_t(y2);
    sc::drawLineSegment(DROP_X1, int16_t(y1 - 1), RIGHT, int16_t(y1 - 1), 0);
    bevelPanel(DROP_X1, y1, RIGHT, int16_t(y2), PANEL_FACE);
    sc::drawLineSegment(452, y1, 452, int16_t(y2), 0);
    sc::drawLineSegment(451, int16_t(y2 + 1), RIGHT, int16_t(y2 + 1), 0);
    sc::drawLineSegment(451, y1, 451, int16_t(y2 + 1), PANEL_FACE);
    const uint8_t* p = sc::standardPicture(sc::STD_POINTER);
    int16_t pw = p ? int16_t(sc::imageWidth(p)) : 0;
    // A long stretch would push the titles out of the box on the left:
    // the pointer's tip stops at the box's edge (docs/quirks.md).
    s.dropPointerX = int16_t(std::max(DROP_X1 - stretch / 2 - 13, DROP_X1 - pw));
    s.dropTitleX = int16_t(s.dropPointerX + pw + 4);
    for (int k = menu.dropHead + 1; k <= menu.dropLast; ++k) drawDropItem(k, 0);
    sc::ClickZones& z = sc::clickZones;
    int16_t top = int16_t(y1 + fh / 2 - 1);
    z.listZone = sc::HotZone{int16_t(s.dropTitleX - 4), top, 634, int16_t(top + pitch * menu.dropCount)};
    z.listTop = top;
    z.rowHeight = pitch;
    z.baseEntry = menu.dropHead;
}

void dimDropMenuPixels() {
    const MenuPixels& s = mp();
    sc::fillBar(DROP_X1, s.dropY1, RIGHT, s.dropY2, 14, DITHER);
}

// --- The whole screen ---

void setShellPalettePixels() { pc::bios::setAllPalette(sc::shellPalette); }

void menuInitPixels() {
    MenuPixels& s = mp();
    s.pointerShown = false;
    layoutPixels();
    drawMenuColumnPixels();
    drawMainWindowPixels();
    drawEntriesPixels();
    drawButtonsPixels(3);
}

void nothing() {}

}  // namespace

void resetMenuPixels() {
    sc::freeGroup(menuPixels.group);
    menuPixels = MenuPixels{};
}

constinit const MenuOps MENU_PIXELS{
    .menuInit = &menuInitPixels,
    .drawDropMenu = &drawDropMenuPixels,
    .drawMenuColumn = &drawMenuColumnPixels,
    .drawMainWindow = &drawMainWindowPixels,
    .drawEntries = &drawEntriesPixels,
    .focusEntry = &focusEntryPixels,
    .dimDropMenu = &dimDropMenuPixels,
    .followPointer = &nothing,
    .setShellPalette = &setShellPalettePixels,
    .shownEntries = issue::ENTRY_MAX,   // the picture column spreads over them all
};

constinit const ui::ButtonOps BUTTONS_PIXELS{
    .drawButtons = &drawButtonsPixels,
    .drawPointer = &drawPointerPixels,
    .erasePointer = &erasePointerPixels,
};

}  // namespace qrx::menu
