// The graphics menu on a small issue of our own: where the pictures, the
// title bars, the pointer and the drop menu's box land, and what a missing,
// damaged or oversized picture does.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "pixels_env.h"
#include "shell/menu/menu_screen.h"
#include "shell/screen/display.h"
#include "shell/screen/input.h"
#include "shell/ui/buttons.h"

using namespace pixelstest;
namespace mn = qrx::menu;
namespace sc = qrx::screen;

namespace {

// Three top-level entries: a department of two items (and its closing
// line), then two articles.
const char* const FIXTURE_MENU =
    "Pellavon menu file\r\nFixture\r\n"
    "1S:DEPT\r\n1R:Item One,ONE.TXT\r\n1R:Item Two,TWO.TXT\r\n1Z:Back\r\n"
    "1R:Second,TWO.TXT\r\n1RE:Third,THREE.TXT,PROG\r\n";

constexpr uint8_t MENU_PALETTE[8] = {0x00, 0x11, 0x22, 0x33, 0x04, 0x05, 0x06, 0x07};

// Group 1 with a picture per entry in colours 1, 2, 5, and one more than
// the menu has entries, in colour 6.
void writeMenuPictures(std::vector<std::vector<uint8_t>> images) {
    Group g{"MENU", std::move(images), {}};
    std::copy(MENU_PALETTE, MENU_PALETTE + 8, g.palette);
    writeLibrary("ISSUEIMG.QRX", {g});
}

struct MenuPixelsTest : PixelsTest {
    void SetUp() override {
        PixelsTest::SetUp();
        copySampleIssue();
        testsupport::writeFile(driveC() / "MENU.QRY", FIXTURE_MENU);
        writeMenuPictures({solidImage(44, 40, 1), solidImage(44, 40, 2), solidImage(44, 40, 5), solidImage(44, 40, 6)});
    }
    // The main menu as runMenuScreen draws it first, shown.
    void drawMenu() {
        readIssue();
        mn::menuPos() = 1;
        mn::menu.dropPos = 1;
        mn::setButtonStates(0);
        mn::menuOps->menuInit();
        sc::showBackPage();
    }
    void openDrop() {
        sc::clickModes.dropMenuClickMode = true;
        sc::clickModes.mainMenuClickMode = false;
        mn::menu.dropHead = 1;
        mn::menu.dropLast = 4;
        mn::menu.dropPos = 2;
        mn::menu.dropCount = 3;
        mn::menuOps->focusEntry();
        mn::menuOps->drawDropMenu();
        sc::showBackPage();
    }
};

int countColour(int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += pixel(x, y) == colour;
    return n;
}

TEST_F(MenuPixelsTest, PicturesFillTheColumnUnderTheMasthead) {
    drawMenu();
    look("fixture-menu");
    // 64 for the first; then 114, and an even gap of 75 to the bottom.
    const int tops[] = {64, 114, 229};
    const int colours[] = {1, 2, 5};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j + 1);
        EXPECT_EQ(countColour(460, tops[j], 503, tops[j] + 39, colours[j]), 44 * 40);
        EXPECT_EQ(pixel(460, tops[j] - 1) == colours[j], false);
        const sc::HotZone& z = sc::clickZones.departmentZones[j + 1];
        EXPECT_EQ(z.x1, 460);
        EXPECT_EQ(z.y1, tops[j]);
        EXPECT_EQ(z.y2, tops[j] + 39);
        // The title zone: from the bar's start, level with the title.
        const sc::HotZone& t = sc::clickZones.secondZones[j + 1];
        EXPECT_EQ(t.x1, 504);
        EXPECT_EQ(t.y1, tops[j] + 10 + 4 - 2);
        EXPECT_EQ(t.x2, 639);
    }
    EXPECT_EQ(sc::clickZones.departmentCount, 3);
    EXPECT_EQ(sc::clickZones.departmentEntry[2], 5);
    // The group's extra picture is not shown; its palette is the shell's.
    EXPECT_EQ(countColour(439, 0, 639, 349, 6), 0);
    EXPECT_EQ(sc::shellPalette[1], 0x11);
    EXPECT_EQ(sc::shellPalette[3], 0x33);
    // Title bars: the black bar from x 504, the titles in their colour.
    EXPECT_EQ(pixel(510, 74 + 8), 0);
    EXPECT_GT(countColour(518, 78, 600, 90, 9), 20);
    // Buttons 3-5 on the main menu, their zones 68 apart.
    EXPECT_EQ(sc::clickZones.commandButtons[3].x1, 197);
    EXPECT_EQ(sc::clickZones.commandButtons[3].x2, 263);
    EXPECT_EQ(sc::clickZones.commandButtons[3].y1, 329);
    // A dimmed button is hatched over its face, and only there.
    for (int i = 1; i <= 5; ++i) qrx::ui::commandButtons[i].dimmed = false;
    qrx::ui::buttonOps->drawButtons(1);
    sc::showBackPage();
    std::vector<uint8_t> clear = frontPage();
    qrx::ui::commandButtons[1].dimmed = true;
    qrx::ui::buttonOps->drawButtons(1);
    sc::showBackPage();
    std::vector<uint8_t> dimmed = frontPage();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool face = x >= 63 && x <= 123 && y >= 331 && y <= 345;
            bool hatched = face && ((y % 2 == 0) == (x % 2 == 0));
            uint8_t want = hatched ? 14 : clear[size_t(y) * W + x];
            ASSERT_EQ(dimmed[size_t(y) * W + x], want) << x << "," << y;
        }
}

// The column moves left for the widest top-level title as the menu file
// measured it, its pixel width plus its number of characters, which is
// more than the width the bold bar draws it at.
TEST_F(MenuPixelsTest, TheColumnMakesRoomForTheWidestTitleAsTheFileMeasuresIt) {
    struct Case { const char* title; int16_t measured, columnX, titleX; };
    const Case cases[] = {
        {"Second Thoughts", 0, 460, 518},
        // 114 wide, 18 characters: bold (115) it fits, measured (132) it is
        // over by 14.
        {"Closing Screen Now", 132, 450, 498},
        // 119 wide, 18 characters: 137, over by 19; bold (120) it would be
        // over by 2 only.
        {"Vexum Space Report", 137, 447, 493},
        // Far over: the column stops at the panel's edge and the title at
        // two columns into its bar, cut at the bar's end, rather than over
        // the picture (the rule's gap would be 58 - 63).
        {"Next Issue Coming Soon To You All", 233, 439, 485},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        testsupport::writeFile(driveC() / "MENU.QRY", std::string("Pellavon menu file\r\nFixture\r\n1R:") + c.title +
                                                            ",ONE.TXT\r\n1R:Second,TWO.TXT\r\n");
        drawMenu();
        if (c.measured) { EXPECT_EQ(qrx::issue::current.maxTitleWidth, c.measured); }
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(sc::clickZones.departmentZones[j].x1, c.columnX);
            EXPECT_EQ(sc::clickZones.secondZones[j].x1, c.columnX + 44);
        }
        EXPECT_EQ(countColour(c.columnX, 64, c.columnX + 43, 103, 1), 44 * 40);
        // The title's first bold column: nothing of colour 9 before it.
        EXPECT_EQ(countColour(c.columnX, 74, c.titleX - 1, 90, 9), 0);
        EXPECT_GT(countColour(c.titleX, 74, c.titleX + 1, 90, 9), 0);
    }
}

TEST_F(MenuPixelsTest, ThePointerStandsBesideItsTitleAndLeavesNoTrace) {
    drawMenu();
    std::vector<uint8_t> before = frontPage();
    qrx::ui::buttonOps->drawPointer();
    sc::showBackPage();
    look("fixture-pointer");
    // The pointed title is bright; the pointer overlaps the panel's edge
    // at x 437, level with the bar.
    EXPECT_GT(countColour(518, 78, 600, 90, 15), 20);
    EXPECT_EQ(countColour(518, 78, 600, 90, 9), 0);
    EXPECT_NE(frontPage(), before);
    int changed = 0;
    std::vector<uint8_t> now = frontPage();
    for (int y = 71; y < 71 + 24; ++y)
        for (int x = 420; x < 456; ++x) changed += now[size_t(y) * W + x] != before[size_t(y) * W + x];
    EXPECT_GT(changed, 50);
    qrx::ui::buttonOps->erasePointer();
    sc::showBackPage();
    EXPECT_EQ(frontPage(), before);
}

TEST_F(MenuPixelsTest, DropMenuBoxEndsLevelWithAPictureBottom) {
    drawMenu();
    openDrop();
    look("fixture-drop");
    // Head's title at y 78: the box from 93 down to the first picture
    // bottom (153) that its items leave room for, less one.
    EXPECT_EQ(countColour(453, 92, 639, 92, 0), 187);     // the line over it
    EXPECT_EQ(countColour(451, 93, 451, 153, 11), 61);    // the light line at its left
    EXPECT_EQ(countColour(452, 93, 452, 152, 0), 60);     // the dark one inside it
    EXPECT_EQ(countColour(451, 153, 639, 153, 0), 188);   // the line under it
    const sc::HotZone& list = sc::clickZones.listZone;
    EXPECT_EQ(list.y1, 93 + 6 - 1);
    EXPECT_EQ(list.y2, list.y1 + 14 * 3);
    EXPECT_EQ(sc::clickZones.rowHeight, 14);
    EXPECT_EQ(sc::clickZones.baseEntry, 1);
    // The other entries' bars are hatched while the drop menu is open.
    EXPECT_GT(countColour(550, 239 + 2, 637, 239 + 15, 12), 100);
    // Dimmed while one of its articles opens.
    std::vector<uint8_t> open = frontPage();
    mn::menuOps->dimDropMenu();
    sc::showBackPage();
    EXPECT_GT(countColour(460, 100, 630, 150, 14), 170 * 50 / 3);
    EXPECT_EQ(countColour(0, 0, 450, 349, 14), [&] {
        int n = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x <= 450; ++x) n += open[size_t(y) * W + x] == 14;
        return n;
    }());
}

// A drop menu too tall for its place below the head is drawn higher, so
// that it ends at the screen's bottom with every item on the screen, and
// End puts the pointer on the last of them.
TEST_F(MenuPixelsTest, ATallDropMenuIsDrawnHigherToEndAtTheScreenBottom) {
    struct Case { const char* what; int before, items, after; int16_t y1; };
    const Case cases[] = {
        // Head third of three: 21 items and the closing line, 22 rows.
        {"22 rows under the third entry", 2, 21, 0, 348 - (14 * 21 + 6 + 12 + 6)},
        // A 30-entry table: five entries, then a department of 24 rows.
        {"24 rows at the end of 30 entries", 5, 23, 0, 348 - (14 * 23 + 6 + 12 + 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string menu = "Pellavon menu file\r\nFixture\r\n";
        for (int i = 1; i <= c.before; ++i) menu += "1R:Entry " + std::to_string(i) + ",ONE.TXT\r\n";
        menu += "1S:Long\r\n";
        for (int i = 1; i <= c.items; ++i) menu += "1R:Item " + std::to_string(i) + ",ONE.TXT\r\n";
        menu += "1Z:Back\r\n";
        testsupport::writeFile(driveC() / "MENU.QRY", menu);
        drawMenu();
        int16_t head = int16_t(c.before + 1);
        sc::clickModes.dropMenuClickMode = true;
        sc::clickModes.mainMenuClickMode = false;
        mn::menuPos() = head;
        mn::menu.dropHead = head;
        mn::menu.dropLast = int16_t(head + c.items + 1);
        mn::menu.dropCount = int16_t(c.items + 1);
        mn::menu.dropPos = mn::menu.dropLast;   // End
        mn::menuOps->drawDropMenu();
        sc::showBackPage();
        EXPECT_EQ(countColour(453, c.y1 - 1, 639, c.y1 - 1, 0), 187);   // the line over it
        EXPECT_EQ(countColour(452, 349, 639, 349, 0), 188);             // the line under it
        EXPECT_EQ(countColour(451, c.y1, 451, 349, 11), 350 - c.y1);    // the light one at its left
        qrx::ui::buttonOps->drawPointer();
        sc::showBackPage();
        look(c.items == 21 ? "fixture-long-drop" : "fixture-longest-drop");
        const sc::HotZone& list = sc::clickZones.listZone;
        EXPECT_EQ(list.y1, c.y1 + 6 - 1);
        EXPECT_EQ(list.y2, list.y1 + 14 * (c.items + 1));
        EXPECT_LE(list.y2, 349);
        // The closing line is drawn, and the pointer stands beside it.
        int16_t lastTop = int16_t(c.y1 + 14 * c.items + 6);
        EXPECT_GT(countColour(470, lastTop, 600, lastTop + 11, 0), 20);
        mn::menu.dropPos = int16_t(head + 1);
        qrx::ui::buttonOps->erasePointer();
        std::vector<uint8_t> without = (sc::showBackPage(), frontPage());
        mn::menu.dropPos = mn::menu.dropLast;
        qrx::ui::buttonOps->drawPointer();
        sc::showBackPage();
        std::vector<uint8_t> with = frontPage();
        int changed = 0;
        for (int y = lastTop - 6; y < lastTop + 18 && y < 350; ++y)
            for (int x = 420; x < 470; ++x) changed += with[size_t(y) * W + x] != without[size_t(y) * W + x];
        EXPECT_GT(changed, 50);
        qrx::ui::buttonOps->erasePointer();
        sc::clickModes.dropMenuClickMode = false;
        sc::clickModes.mainMenuClickMode = true;
    }
}

TEST_F(MenuPixelsTest, MissingOrDamagedPicturesLeaveBlankPlaces) {
    struct Case {
        const char* what;
        std::string library;    // "" removes it; "fixture" keeps the test's own
        const char* memory;     // the heap's budget, nullptr for the default
    };
    const Case cases[] = {
        {"no library", "", nullptr},
        {"a damaged library", std::string(200, '\xff'), nullptr},
        {"a library cut short", "\x01\x00MENU", nullptr},
        {"too little memory for the group", "fixture", "20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelsTest::SetUp();
        copySampleIssue();
        testsupport::writeFile(driveC() / "MENU.QRY", FIXTURE_MENU);
        if (c.library == "fixture") {
            writeMenuPictures({solidImage(44, 40, 1), solidImage(44, 40, 2), solidImage(44, 40, 5)});
        } else {
            std::remove((driveC() / "ISSUEIMG.QRX").c_str());
            if (!c.library.empty()) testsupport::writeFile(driveC() / "ISSUEIMG.QRX", c.library);
        }
        if (c.memory) pc::memory::configure(c.memory);
        uint8_t paletteBefore[8];
        std::copy(sc::shellPalette, sc::shellPalette + 8, paletteBefore);
        drawMenu();
        // Each place: black edge, the panel's colour inside, no picture;
        // the layout as with pictures of the usual size.
        for (int top : {64, 114, 229}) {
            EXPECT_EQ(pixel(460, top), 0);
            EXPECT_EQ(countColour(462, top + 2, 501, top + 37, 11), 40 * 36);
        }
        EXPECT_TRUE(std::equal(paletteBefore, paletteBefore + 8, sc::shellPalette));
        EXPECT_GT(countColour(518, 124 + 4, 600, 124 + 16, 9), 20);
        pc::memory::configure(nullptr);
    }
}

TEST_F(MenuPixelsTest, APictureLargerThanItsPlaceIsCutAtTheScreenEdge) {
    writeMenuPictures({solidImage(300, 60, 5), solidImage(44, 40, 2), solidImage(44, 40, 1)});
    drawMenu();
    look("fixture-large");
    // Drawn up to the right edge, never wrapped onto the rows' left ends.
    EXPECT_EQ(pixel(639, 110), 5);
    EXPECT_EQ(countColour(0, 64, 15, 123, 5), 0);
}

TEST_F(MenuPixelsTest, HostilePictureSizesDrawNothingOutsideThePages) {
    // A picture 30,000 rows high throws the column's gap far negative:
    // the entries above it land off the screen, a department among them.
    testsupport::writeFile(driveC() / "MENU.QRY",
                           "Pellavon menu file\r\nFixture\r\n1R:A,ONE.TXT\r\n1R:B,ONE.TXT\r\n"
                           "1S:C\r\n1R:Item,ONE.TXT\r\n1Z:Back\r\n1R:D,ONE.TXT\r\n");
    writeMenuPictures({solidImage(8, 1, 1), solidImage(8, 1, 2), solidImage(8, 1, 5), solidImage(8, 30000, 6)});
    pc::Machine& m = pc::machine();
    auto outside = [](uint32_t at) { return (at >= 28000 && at < 0x8000) || at >= 0x8000 + 28000; };
    for (auto& plane : m.planes)
        for (uint32_t at = 0; at < 65536; ++at)
            if (outside(at)) plane[at] = 0x5A;
    drawMenu();
    qrx::ui::buttonOps->drawPointer();
    for (int16_t pos : {int16_t(3), int16_t(6)}) {
        mn::menuPos() = pos;
        mn::menuOps->focusEntry();
    }
    sc::clickModes.dropMenuClickMode = true;
    mn::menu.dropHead = 3;
    mn::menu.dropLast = 5;
    mn::menu.dropCount = 2;
    mn::menu.dropPos = 4;
    mn::menuOps->drawDropMenu();
    qrx::ui::buttonOps->drawPointer();
    sc::showBackPage();
    look("fixture-hostile");
    // The box of the head above the screen stands at the screen's top.
    EXPECT_EQ(pixel(600, 0), 0);
    EXPECT_EQ(pixel(600, 3), 11);
    mn::menuOps->dimDropMenu();
    int touched = 0;
    for (auto& plane : m.planes)
        for (uint32_t at = 0; at < 65536; ++at) touched += outside(at) && plane[at] != 0x5A;
    EXPECT_EQ(touched, 0);
}

TEST_F(MenuPixelsTest, ClicksInPixelsChooseEntriesButtonsAndTheMasthead) {
    drawMenu();
    sc::clickModes.anyClickMode = false;
    sc::clickModes.mainMenuClickMode = true;
    sc::clickModes.dropMenuClickMode = false;
    sc::clickModes.pagerClickMode = false;
    // A picture or a title of another entry moves the pointer there; a
    // second click on it opens it.
    EXPECT_EQ(sc::convertClick(480, 130), sc::KEY_SPACE);
    EXPECT_EQ(mn::menuPos(), 5);
    EXPECT_EQ(sc::convertClick(600, 239 + 4 + 5), sc::KEY_SPACE);
    EXPECT_EQ(mn::menuPos(), 6);
    EXPECT_EQ(sc::convertClick(480, 240), sc::KEY_ENTER);
    // Buttons 3-5 of the main menu, and the masthead for the about box.
    EXPECT_EQ(sc::convertClick(68 * 5 - 7 + 10, 335), 'H');
    EXPECT_EQ(sc::convertClick(68 * 4 - 7 + 10, 335), 'Q');
    EXPECT_EQ(sc::convertClick(500, 30), sc::KEY_ALT_O);
    // Between the pictures nothing happens.
    EXPECT_EQ(sc::convertClick(480, 108), 0);
}

}  // namespace
