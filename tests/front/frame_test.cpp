// The window's picture without a window: the monitor's shape, the pointer
// and the cell looks, host keys to PC keys.
#include <gtest/gtest.h>

#include <vector>

#include "pc/bios.h"
#include "pc/video.h"
#include "pc/font/fonts.h"
#include "pc/front/frame.h"
#include "pc/host/power_on.h"
#include "pc/front/keymap.h"
#include "pc/front/scaler.h"
#include "pc/front/screenshot.h"
#include "pc/front/text_render.h"
#include "pc/keys.h"

using namespace pc;

namespace {

TEST(Frame, FitsTheMonitorsShapeInAnyWindow) {
    struct Case { int w, h, winW, winH; bool square; frame::Rect want; } cases[] = {
        {640, 350, 640, 480, false, {0, 0, 640, 480}},
        {640, 350, 1920, 1080, false, {240, 0, 1440, 1080}},   // wide: bars left and right
        {320, 200, 800, 1000, false, {0, 200, 800, 600}},      // tall: bars above and below
        {720, 400, 1024, 768, false, {0, 0, 1024, 768}},
        {640, 350, 1280, 700, true, {0, 0, 1280, 700}},        // square pixels keep 640:350
        {320, 200, 1000, 1000, true, {0, 187, 1000, 625}},
        {640, 350, 0, 0, false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        frame::Rect r = frame::fit(c.w, c.h, c.winW, c.winH, c.square);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.w << "x" << c.h << " in " << c.winW << "x" << c.winH;
    }
    // Sharp: whole factors no larger than the destination allows.
    int fx, fy;
    frame::sharpFactors(640, 350, {240, 0, 1440, 1080}, fx, fy);
    EXPECT_EQ(fx, 2);
    EXPECT_EQ(fy, 3);
    frame::sharpFactors(640, 350, {0, 0, 320, 200}, fx, fy);
    EXPECT_EQ(fx, 1);
    EXPECT_EQ(fy, 1);
}

TEST(Frame, AKeptWindowOpensWithinReach) {
    const std::vector<frame::Rect> one = {{0, 0, 1024, 768}};
    const std::vector<frame::Rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case { frame::Rect saved; const std::vector<frame::Rect>* screens; frame::Rect want; } cases[] = {
        {{10, 20, 960, 720}, &one, {10, 20, 960, 720}},        // fits: as it was
        {{160, 152, 960, 720}, &one, {64, 48, 960, 720}},      // saved on a larger screen
        {{3000, 40, 960, 720}, &one, {64, 40, 960, 720}},      // on a monitor since removed
        {{-50, -30, 2000, 1500}, &one, {0, 0, 1024, 768}},     // larger than the screen
        {{2000, 50, 960, 720}, &two, {2000, 50, 960, 720}},    // wholly on the second screen
        {{1800, 50, 960, 720}, &two, {1920, 50, 960, 720}},    // mostly on the second
    };
    for (const auto& c : cases) {
        frame::Rect r = frame::keepOnScreen(c.saved, *c.screens);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.saved.x << "," << c.saved.y << " " << c.saved.w << "x" << c.saved.h;
    }
}

TEST(Frame, SharpScalingAndRedrawingOnlyWhatChanged) {
    // A 4 x 2 picture of distinct colours.
    std::vector<uint32_t> src = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                 0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008};
    frame::Scaler s;
    // Whole factors: every pixel a block of its own colour, nothing blended.
    std::vector<uint32_t> out(8 * 6, 0);
    s.setUp(4, 2, {0, 0, 8, 6});
    frame::Rect r = s.scale(src.data(), out.data(), 8, 0, 0, 4, 2);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{0, 0, 8, 6}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(out[size_t(y) * 8 + x], src[size_t(y / 3) * 4 + x / 2]) << x << "," << y;
    // An odd size: blends only where two source pixels meet, within one
    // destination pixel of the edge.
    out.assign(10 * 2, 0);
    s.setUp(4, 2, {0, 0, 10, 2});
    s.scale(src.data(), out.data(), 10, 0, 0, 4, 2);
    int blended = 0;
    for (int x = 0; x < 10; ++x) {
        uint32_t v = out[size_t(x)];
        bool pure = v == src[0] || v == src[1] || v == src[2] || v == src[3];
        blended += !pure;
    }
    EXPECT_LE(blended, 3);
    // A changed pixel: only its neighbourhood is written again, the same as
    // a full pass there.
    s.setUp(4, 2, {0, 0, 8, 6});
    std::vector<uint32_t> full(8 * 6, 0), part(8 * 6, 0xFFABCDEF);
    src[5] = 0xFFFFFFFF;
    s.scale(src.data(), full.data(), 8, 0, 0, 4, 2);
    r = s.scale(src.data(), part.data(), 8, 1, 1, 2, 2);
    EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{2, 3, 2, 3}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            EXPECT_EQ(part[size_t(y) * 8 + x], inside ? full[size_t(y) * 8 + x] : 0xFFABCDEFu) << x << "," << y;
        }
    // What changed between two pictures.
    std::vector<uint32_t> a(16 * 4, 1), b = a;
    int x0, y0, x1, y1;
    EXPECT_FALSE(frame::changedRect(a, b, 16, 4, x0, y0, x1, y1));
    b[1 * 16 + 3] = 2;
    b[2 * 16 + 9] = 2;
    ASSERT_TRUE(frame::changedRect(a, b, 16, 4, x0, y0, x1, y1));
    EXPECT_EQ((std::vector<int>{x0, y0, x1, y1}), (std::vector<int>{3, 1, 10, 3}));
}

// Enlarged by a whole number across, each column is the column of the
// picture at its own width (the same rows blended down), for the whole
// picture and for a part drawn again.
TEST(Frame, WholeFactorsAcrossRepeatEachSourceColumn) {
    const int sw = 13, sh = 7;
    std::vector<uint32_t> src(size_t(sw) * sh);
    for (size_t i = 0; i < src.size(); ++i) src[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    for (int h : {7, 19, 30}) {
        frame::Scaler one;
        std::vector<uint32_t> narrow(size_t(sw) * h);
        one.setUp(sw, sh, {0, 0, sw, h});
        one.scale(src.data(), narrow.data(), sw, 0, 0, sw, sh);
        for (int k : {1, 2, 3, 4, 5}) {
            int w = sw * k, pitch = w + 6;
            frame::Scaler s;
            s.setUp(sw, sh, {3, 0, w, h});
            std::vector<uint32_t> out(size_t(pitch) * h, 0), part(size_t(pitch) * h, 0);
            s.scale(src.data(), out.data(), pitch, 0, 0, sw, sh);
            s.scale(src.data(), part.data(), pitch, 5, 2, 11, 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t got = out[size_t(y) * pitch + 3 + x];
                    ASSERT_EQ(got, narrow[size_t(y) * sw + x / k]) << "x" << k << " height " << h << " at " << x << "," << y;
                    uint32_t p = part[size_t(y) * pitch + 3 + x];
                    EXPECT_TRUE(p == 0 || p == got) << "part, x" << k << " at " << x << "," << y;
                }
            EXPECT_EQ(out[0], 0u);  // nothing left of the destination
        }
    }
}

TEST(Frame, WindowPositionsInDriverCoordinates) {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    frame::Rect d{100, 0, 800, 600};
    struct Case { uint8_t mode; int wx, wy; bool inside; int x, y; } cases[] = {
        {3, 100, 0, true, 0, 0},
        {3, 899, 599, true, 632, 192},   // last cell of 80 x 25
        {3, 110, 20, true, 8, 0},        // column 1, row 0
        {3, 50, 300, false, 0, 96},      // left of the picture: clamped to its edge
        {0x10, 500, 300, true, 320, 175},
        {0x04, 500, 300, true, 320, 100},  // 320 x 200: x counts to 639
        {0x01, 140, 0, true, 32, 0},       // 40 columns: 16 units a cell
    };
    for (const auto& c : cases) {
        bios::setMode(*m, c.mode);
        int16_t x = -1, y = -1;
        EXPECT_EQ(frame::driverPosition(*m, d, c.wx, c.wy, x, y), c.inside) << int(c.mode) << " " << c.wx;
        EXPECT_EQ(x, c.x) << int(c.mode) << " " << c.wx;
        EXPECT_EQ(y, c.y) << int(c.mode) << " " << c.wy;
    }
}

TEST(Frame, PointerOverTheFrameWhileTheDriverShowsIt) {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    m->video.cursorStart = 0x20;
    m->mouse.driverLoaded = true;
    m->mouse.x = 16;   // cell (0, 2)
    m->mouse.y = 0;
    frame::Picture hidden, shown;
    m->mouse.hideCounter = -1;
    frame::render(*m, hidden, true, true);
    m->mouse.hideCounter = 0;
    frame::render(*m, shown, true, true);
    ASSERT_EQ(shown.width, 720);
    // Text modes: the cell under the pointer inverted, nothing else touched.
    size_t differ = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            uint32_t a = hidden.pixels[size_t(y) * 720 + x], b = shown.pixels[size_t(y) * 720 + x];
            bool inCell = y < 16 && x >= 18 && x < 27;
            if (inCell) EXPECT_EQ(b, a ^ 0x00FFFFFFu);
            else differ += a != b;
        }
    EXPECT_EQ(differ, 0u);
    // Graphics: an arrow with its tip at the pointer, outlined in black.
    bios::setMode(*m, 0x10);
    m->mouse.x = 100;
    m->mouse.y = 50;
    frame::render(*m, shown, true, true);
    ASSERT_EQ(shown.width, 640);
    EXPECT_EQ(shown.pixels[50 * 640 + 100], 0xFF000000u);
    EXPECT_EQ(shown.pixels[53 * 640 + 101], 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixels[50 * 640 + 99], 0xFF000000u | video::paletteCodeToRgb(m->video.palette[0]));
}

// A text screen drawn again for what changed and the phases that turned
// gives the picture a whole render gives, draws again only the rows that
// hold such cells, and says every row in which the picture differs.
TEST(Frame, RedrawingWhatChangedOrTurnedGivesTheSamePicture) {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    auto fill = [&] {
        for (int i = 0; i < 80 * 25; ++i) {
            m->colorText[2 * i] = uint8_t('A' + i % 26);
            m->colorText[2 * i + 1] = 0x17;
        }
        for (int c = 5; c < 12; ++c) m->colorText[2 * (10 * 80 + c) + 1] = 0x9E;  // blinking
        m->colorText[2 * (20 * 80 + 70) + 1] = 0xF1;
    };
    m->bda[BDA_CURSOR_POS] = 5;  // column 5, row 3
    m->bda[BDA_CURSOR_POS + 1] = 3;
    m->mouse.driverLoaded = true;
    struct Case {
        const char* what;
        ChangedRows changed;
        frame::Phases was, now;
        bool cursorShown;
        std::vector<int> rows;  // character rows drawn again
    } cases[] = {
        {"nothing", {}, {true, true}, {true, true}, true, {}},
        {"the cursor turns", {}, {true, true}, {true, false}, true, {3}},
        {"a hidden cursor turns", {}, {true, true}, {true, false}, false, {}},
        {"the blink turns", {}, {true, true}, {false, true}, true, {10, 20}},
        {"a row and both phases", {false, 23, 24}, {false, false}, {true, true}, true, {3, 10, 20, 23}},
        {"rows over blinking cells", {false, 9, 11}, {true, true}, {false, true}, true, {9, 10, 20}},
        {"the whole screen", {true, 0, 0}, {true, true}, {true, true}, true, {}},
    };
    struct Pointer { const char* where; int row, col; bool shown; } pointers[] = {
        {"on the cursor", 3, 5, true}, {"on a blinking cell", 10, 6, true},
        {"on a changed row", 23, 40, true}, {"elsewhere", 15, 40, true}, {"hidden", 0, 0, false}};
    for (const Case& c : cases)
        for (const Pointer& pt : pointers) {
            fill();
            m->video.cursorStart = c.cursorShown ? 6 : 0x20;
            m->mouse.hideCounter = pt.shown ? 0 : 1;
            m->mouse.x = int16_t(pt.col * 8);
            m->mouse.y = int16_t(pt.row * 8);
            frame::Picture quick, before, full;
            frame::render(*m, quick, c.was.blink, c.was.cursor);
            before = quick;
            for (int r = c.changed.top; r < c.changed.bottom; ++r)
                for (int col = 0; col < 80; ++col) m->colorText[2 * (r * 80 + col)] = uint8_t('a' + col % 26);
            frame::RowSpans drawn;
            frame::redraw(*m, quick, c.changed, c.now, c.was, drawn);
            frame::render(*m, full, c.now.blink, c.now.cursor);
            std::string label = std::string(c.what) + ", pointer " + pt.where;
            EXPECT_TRUE(quick.pixels == full.pixels) << label;
            std::vector<bool> said(400, false);
            for (const auto& s : drawn)
                for (int y = s.top; y < s.bottom; ++y) said[size_t(y)] = true;
            for (int y = 0; y < 400; ++y) {
                bool differs = !std::equal(before.pixels.begin() + y * 720, before.pixels.begin() + (y + 1) * 720,
                                           full.pixels.begin() + y * 720);
                EXPECT_TRUE(!differs || said[size_t(y)]) << label << ": scan line " << y << " differs, not said";
            }
            if (c.changed.whole) {
                ASSERT_EQ(drawn.size(), 1) << label;
                EXPECT_EQ(drawn.begin()->top, 0) << label;
                EXPECT_EQ(drawn.begin()->bottom, 400) << label;
                continue;
            }
            std::vector<int> rows;
            for (int r = 0; r < 25; ++r)
                if (said[size_t(r * 16)]) rows.push_back(r);
            EXPECT_EQ(rows, c.rows) << label;
        }
}

// Rows drawn again, kept as a few spans: joined where they overlap or
// touch, in order, and past the limit the two nearest joined.
TEST(Frame, RowSpansJoinWhatTouchesAndKeepAFew) {
    auto spans = [](std::initializer_list<std::pair<int, int>> adds) {
        frame::RowSpans s;
        for (auto [t, b] : adds) s.add(t, b);
        std::vector<std::pair<int, int>> out;
        for (const auto& x : s) out.push_back({x.top, x.bottom});
        return out;
    };
    using V = std::vector<std::pair<int, int>>;
    EXPECT_EQ(spans({}), V{});
    EXPECT_EQ(spans({{5, 5}}), V{});
    EXPECT_EQ(spans({{20, 30}, {0, 10}}), (V{{0, 10}, {20, 30}}));
    EXPECT_EQ(spans({{0, 10}, {10, 20}}), (V{{0, 20}}));
    EXPECT_EQ(spans({{0, 10}, {20, 30}, {40, 50}, {5, 45}}), (V{{0, 50}}));
    EXPECT_EQ(spans({{0, 10}, {20, 30}, {12, 15}}), (V{{0, 10}, {12, 15}, {20, 30}}));
    // Nine apart: the two with the smallest gap between them become one.
    EXPECT_EQ(spans({{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 71}, {73, 74}}),
              (V{{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}, {60, 61}, {70, 74}}));
}

// Drawing again only the rows a present says changed gives the picture a
// whole render gives, in text (the pointer on a changed row or not) and
// in graphics.
TEST(Frame, RedrawingOnlyTheChangedRowsGivesTheSamePicture) {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    m->mouse.driverLoaded = true;
    m->mouse.hideCounter = 0;
    for (int pointerRow : {3, 10}) {  // on a changed row, elsewhere
        m->mouse.x = 40;
        m->mouse.y = int16_t(pointerRow * 8);
        frame::Picture quick, full;
        frame::render(*m, quick, true, true);
        for (int c = 0; c < 80; ++c) {
            m->colorText[2 * (3 * 80 + c)] = uint8_t('a' + c % 26);
            m->colorText[2 * (4 * 80 + c) + 1] = 0x4E;
        }
        ASSERT_TRUE(frame::renderRows(*m, quick, 3, 5, true, true));
        frame::render(*m, full, true, true);
        EXPECT_TRUE(quick.pixels == full.pixels) << "text, pointer on row " << pointerRow;
    }
    bios::setMode(*m, 0x10);
    m->mouse.x = 100;
    m->mouse.y = 95;  // the arrow reaches into the changed lines
    frame::Picture quick, full;
    frame::render(*m, quick, true, true);
    for (int y = 100; y < 104; ++y)
        for (int x = 0; x < 80; ++x) m->planes[x % 4][y * 80 + x] = 0xA5;
    ASSERT_TRUE(frame::renderRows(*m, quick, 100, 104, true, true));
    frame::render(*m, full, true, true);
    EXPECT_TRUE(quick.pixels == full.pixels) << "graphics";
}

TEST(TextLook, ColoursMonochromeMeaningsBlinkAndCursor) {
    auto m = std::make_unique<Machine>();
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    // Colour 6 is brown through the default palette; a changed palette
    // register shows at once.
    EXPECT_EQ(textview::textRgb(*m, 6), 0xAA5500u);
    EXPECT_EQ(textview::textRgb(*m, 9), 0x5555FFu);
    m->video.palette[1] = 0x3F;
    EXPECT_EQ(textview::textRgb(*m, 1), 0xFFFFFFu);
    EXPECT_EQ(video::textColourRgb(6), 0xAA5500u);

    struct Mono { uint8_t attr; bool visible, reverse, underline, intense, blink; } monos[] = {
        {0x07, true, false, false, false, false}, {0x0F, true, false, false, true, false},
        {0x01, true, false, true, false, false},  {0x09, true, false, true, true, false},
        {0x70, true, true, false, false, false},  {0xF0, true, true, false, false, true},
        {0x00, false, false, false, false, false}, {0x88, false, false, false, true, true},
        {0x87, true, false, false, false, true},
    };
    for (const auto& c : monos) {
        textview::MonoLook l = textview::monoLook(c.attr);
        EXPECT_EQ((std::vector<bool>{l.visible, l.reverse, l.underline, l.intense, l.blink}),
                  (std::vector<bool>{c.visible, c.reverse, c.underline, c.intense, c.blink}))
            << std::hex << int(c.attr);
    }

    // The monochrome adapter: 9 x 14 cells, underline on line 12, C0h-DFh
    // fill the ninth dot.
    hostlink::powerOn(*m, MachineKind::Mda, MouseKind::On);
    m->video.cursorStart = 0x20;
    m->monoText[0] = ' ';
    m->monoText[1] = 0x01;       // underlined
    m->monoText[2] = 0xC4;       // ─
    m->monoText[3] = 0x70;       // reverse
    m->monoText[4] = 'A';
    m->monoText[5] = 0x87;       // blinking
    int w, h;
    ASSERT_TRUE(textview::textFrameSize(*m, w, h));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 350);
    std::vector<uint32_t> on(size_t(w) * h), off(size_t(w) * h);
    textview::renderText(*m, on.data(), true, true);
    textview::renderText(*m, off.data(), false, true);
    EXPECT_EQ(on[12 * 720 + 4], 0xFFAAAAAAu);
    EXPECT_EQ(on[11 * 720 + 4], 0xFF000000u);
    int line = -1;
    for (int y = 0; y < 14 && line < 0; ++y)
        if (FONT_DATA_8X14[0xC4][y]) line = y;
    ASSERT_GE(line, 0);
    EXPECT_EQ(on[line * 720 + 9 + 8], 0xFF000000u);   // dark on light: the line is dark...
    EXPECT_EQ(on[(line + 1) * 720 + 9 + 8], 0xFFAAAAAAu);  // ...and the ninth dot of other lines light
    size_t blinkDiffers = 0, elsewhere = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 27; ++x) (x >= 18 ? blinkDiffers : elsewhere) += on[y * 720 + x] != off[y * 720 + x];
    EXPECT_GT(blinkDiffers, 0u);
    EXPECT_EQ(elsewhere, 0u);

    // The colour cursor in a 16-line cell: the BIOS underline 6-7 is the
    // thin line 13-14; other shapes of an 8-line cell scale with it.
    hostlink::powerOn(*m, MachineKind::Vga, MouseKind::On);
    m->bda[BDA_CURSOR_POS] = 1;
    struct Shape { uint8_t start, end; int from, to; } shapes[] = {
        {6, 7, 13, 14}, {0, 7, 0, 15}, {4, 7, 8, 15}, {13, 14, 13, 14},
    };
    std::vector<uint32_t> with(720 * 400), without(720 * 400);
    for (const auto& c : shapes) {
        m->video.cursorStart = c.start;
        m->video.cursorEnd = c.end;
        textview::renderText(*m, with.data(), true, true);
        textview::renderText(*m, without.data(), true, false);
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(with[y * 720 + 9 + 3] != without[y * 720 + 9 + 3], y >= c.from && y <= c.to)
                << int(c.start) << "-" << int(c.end) << " line " << y;
    }
}

TEST(Fonts, EveryCharacterHasItsGlyphAndTheNinthDotRule) {
    auto blankIn = [](auto& table, int rows) {
        std::vector<int> blank;
        for (int c = 0; c < 256; ++c) {
            bool any = false;
            for (int y = 0; y < rows; ++y) any = any || table[c][y];
            if (!any) blank.push_back(c);
        }
        return blank;
    };
    // Only NUL, space and the non-breaking space FFh are blank.
    const std::vector<int> BLANK = {0x00, 0x20, 0xFF};
    EXPECT_EQ(blankIn(FONT_DATA_8X16, 16), BLANK);
    EXPECT_EQ(blankIn(FONT_DATA_8X14, 14), BLANK);
    EXPECT_EQ(blankIn(FONT_DATA_9X14, 14), BLANK);
    EXPECT_EQ(blankIn(FONT_DATA_8X8, 8), BLANK);
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 14; ++y) {
            uint16_t nine = FONT_DATA_9X14[c][y];
            EXPECT_EQ(nine >> 1, FONT_DATA_8X14[c][y]);
            EXPECT_EQ(nine & 1, (c >= 0xC0 && c <= 0xDF) ? FONT_DATA_8X14[c][y] & 1 : 0) << std::hex << c;
        }
    // The 8 x 8 box-drawing lines reach the cell's edges, so frames join.
    EXPECT_EQ(FONT_DATA_8X8[0xC4][3] | FONT_DATA_8X8[0xC4][4], 0xFF);  // ─
    bool topToBottom = true;
    for (int y = 0; y < 8; ++y) topToBottom = topToBottom && FONT_DATA_8X8[0xB3][y];  // │
    EXPECT_TRUE(topToBottom);
    EXPECT_EQ(FONT_DATA_8X8[0xDB][0], 0xFF);  // █
}

TEST(Keymap, HostKeysGiveBiosWords) {
    // HID usage (the host's key), shift bits, the character the layout
    // types (0: none) -> the BIOS word.
    struct Case { int usage; uint8_t mods; uint8_t ch; uint16_t word; } cases[] = {
        {4, 0, 'a', 0x1E61}, {4, SHIFT_LEFT, 'A', 0x1E41}, {4, SHIFT_CTRL, 0, 0x1E01}, {4, SHIFT_ALT, 0, 0x1E00},
        {29, 0, 'y', 0x2C79},   // the Z key of a German layout types y
        {30, 0, '1', 0x0231}, {39, SHIFT_LEFT, ')', 0x0B29},
        {40, 0, 0, 0x1C0D}, {41, 0, 0, 0x011B}, {42, 0, 0, 0x0E08}, {43, 0, 0, 0x0F09}, {43, SHIFT_LEFT, 0, 0x0F00},
        {44, 0, ' ', 0x3920}, {58, 0, 0, 0x3B00}, {67, 0, 0, 0x4400}, {58, SHIFT_ALT, 0, 0x6800},
        {68, 0, 0, 0x8500}, {69, 0, 0, 0x8600},
        {82, 0, 0, 0x4800}, {81, 0, 0, 0x5000}, {80, 0, 0, 0x4B00}, {79, 0, 0, 0x4D00},   // grey arrows
        {74, 0, 0, 0x4700}, {77, 0, 0, 0x4F00}, {75, 0, 0, 0x4900}, {78, 0, 0, 0x5100},
        {73, 0, 0, 0x5200}, {76, 0, 0, 0x5300},
        {96, 0, 0, 0x4800}, {96, SHIFT_NUM_LOCK, '8', 0x4838},   // keypad 8 without and with Num Lock
        {88, 0, 0, 0x1C0D},                                      // keypad Enter
        {52, 0, 0xE4, 0x28E4},  // a layout's letter on the ' key: ä is E4h... in the low byte
    };
    for (const auto& c : cases) {
        uint8_t scan = keymap::pcScan(c.usage);
        ASSERT_NE(scan, 0) << c.usage;
        EXPECT_EQ(keys::wordFor(scan, c.mods, c.ch), c.word) << "usage " << c.usage;
    }
    // Ctrl and Alt with a letter follow the layout's label of the key.
    struct Command { int usage, sym; uint8_t mods; uint16_t word; } commands[] = {
        {29, 'y', SHIFT_CTRL, 0x1519},  // German: the key labelled Y (US Z place) is Ctrl+Y
        {28, 'z', SHIFT_CTRL, 0x2C1A},  // ...and the one labelled Z is Ctrl+Z
        {20, 'a', SHIFT_ALT, 0x1E00},   // French: A on the US Q place is Alt+A
        {4, 'a', SHIFT_CTRL, 0x1E01},   // US: as it is
        {30, '&', SHIFT_ALT, 0x7800},   // not a letter (French 1 key): the key's own place
        {92, 'x', SHIFT_ALT, keys::wordFor(0x4B, SHIFT_ALT)},  // keypad keys never move
    };
    for (const auto& c : commands)
        EXPECT_EQ(keys::wordFor(keymap::commandScan(keymap::pcScan(c.usage), c.sym), c.mods), c.word) << c.usage;
    EXPECT_EQ(keymap::pcScan(227), 0);  // the Windows key: none on a PC
    EXPECT_TRUE(keymap::isModifierScan(keymap::pcScan(225)));
    EXPECT_FALSE(keymap::isModifierScan(keymap::pcScan(4)));
}

}  // namespace
