// Pictures in a terminal: the replies read at start, where a picture goes,
// and the sixel output read back by a decoder of its own and compared with
// the picture, pixel by pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pc/front/term/term_front.h"
#include "pc/front/term/term_graphics.h"
#include "pc/machine.h"

using namespace pc;
using namespace pc::term;

namespace {

// A terminal screen of pixels that understands cursor moves (CSI r;c H)
// and sixel images (DCS q ... ST), written from the sixel format alone.
struct SixelScreen {
    int cellW, cellH, w, h;
    std::vector<uint32_t> px;  // 0xRRGGBB; 0xFF000000 where nothing was drawn
    int images = 0;
    SixelScreen(int cols, int rows, int cw, int ch)
        : cellW(cw), cellH(ch), w(cols * cw), h(rows * ch), px(size_t(w) * size_t(h), 0xFF000000u) {}

    static int num(const std::string& s, size_t& i) {
        int v = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
        return v;
    }

    void feed(const std::string& s) {
        int row = 0, col = 0;
        for (size_t i = 0; i < s.size();) {
            if (s.compare(i, 2, "\x1b[") == 0) {
                size_t j = i + 2;
                std::vector<int> p;
                while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == '?')) {
                    if (s[j] == ';' || s[j] == '?') { ++j; continue; }
                    p.push_back(num(s, j));
                }
                if (s[j] == 'H' && p.size() == 2) {
                    row = p[0] - 1;
                    col = p[1] - 1;
                }
                i = j + 1;
            } else if (s.compare(i, 2, "\x1bP") == 0) {
                size_t j = s.find('q', i);
                size_t end = s.find("\x1b\\", j);
                ASSERT_NE(end, std::string::npos);
                image(s.substr(j + 1, end - j - 1), col * cellW, row * cellH);
                i = end + 2;
            } else {
                ++i;
            }
        }
    }

    void image(const std::string& d, int x0, int y0) {
        ++images;
        std::map<int, uint32_t> reg;
        int colour = 0, x = 0, y = 0;
        for (size_t i = 0; i < d.size();) {
            char c = d[i];
            if (c == '"') {  // raster attributes: skipped, the sixels say it all
                ++i;
                while (i < d.size() && ((d[i] >= '0' && d[i] <= '9') || d[i] == ';')) ++i;
            } else if (c == '#') {
                ++i;
                int n = num(d, i);
                if (i < d.size() && d[i] == ';') {
                    ++i;
                    int kind = num(d, i);
                    EXPECT_EQ(kind, 2);  // RGB in percent
                    int v[3];
                    for (int& k : v) {
                        ++i;
                        k = num(d, i);
                    }
                    reg[n] = uint32_t(v[0] * 255 / 100) << 16 | uint32_t(v[1] * 255 / 100) << 8 |
                             uint32_t(v[2] * 255 / 100);
                }
                colour = n;
                EXPECT_TRUE(reg.count(colour)) << "colour " << n << " used undefined";
            } else if (c == '$') {
                x = 0;
                ++i;
            } else if (c == '-') {
                x = 0;
                y += 6;
                ++i;
            } else {
                int count = 1;
                if (c == '!') {
                    ++i;
                    count = num(d, i);
                    c = d[i];
                }
                ASSERT_TRUE(c >= 63 && c <= 126) << int(c);
                int bits = c - 63;
                for (int k = 0; k < count; ++k, ++x)
                    for (int b = 0; b < 6; ++b)
                        if (bits & 1 << b) {
                            int X = x0 + x, Y = y0 + y + b;
                            ASSERT_TRUE(X < w && Y < h) << X << "," << Y;
                            px[size_t(Y) * w + X] = reg[colour];
                        }
                ++i;
            }
        }
    }
};

// The colours through sixel's percent steps, as a decoder gets them back.
uint32_t viaPercent(uint32_t c) {
    auto ch = [](uint32_t v) { return uint32_t((v * 100 + 127) / 255 * 255 / 100); };
    return ch(c >> 16 & 0xFF) << 16 | ch(c >> 8 & 0xFF) << 8 | ch(c & 0xFF);
}

const uint32_t EGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// An EGA-like screen: bands, a dither, a frame and a "text line".
std::vector<uint32_t> testPicture(int w, int h) {
    std::vector<uint32_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = (y / 20) % 16;
            if (x < 64 && y < 40 && (x + y) % 7 == 0) c = 15;  // a dither in one corner
            if (x < 3 || y < 2 || x >= w - 3 || y >= h - 2) c = 14;
            p[size_t(y) * w + x] = 0xFF000000u | EGA[c];
        }
    return p;
}

// Whether the screen shows the picture as laid out by l.
void expectShows(const SixelScreen& s, const Layout& l, const std::vector<uint32_t>& pic, const char* what) {
    int bad = 0;
    for (int Y = 0; Y < l.h && bad < 5; ++Y)
        for (int X = 0; X < l.w && bad < 5; ++X) {
            uint32_t want = viaPercent(pic[size_t(Y * l.srcH / l.h) * l.srcW + size_t(X * l.srcW / l.w)] & 0xFFFFFF);
            uint32_t got = s.px[size_t(l.row * l.cellH + Y) * s.w + size_t(l.col * l.cellW + X)];
            if (got != want) {
                ADD_FAILURE() << what << ": pixel " << X << "," << Y << " is " << std::hex << got << " not " << want;
                ++bad;
            }
        }
}

}  // namespace

TEST(TermSixel, SmallPictureDecodesBackExactly) {
    // 11 x 14: a colour first met below and left of where it starts in the
    // band's top row, runs long and short, and a last band of two rows.
    const int W = 11, H = 14;
    std::vector<uint8_t> px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) px[size_t(y * W + x)] = uint8_t(y == 0 ? (x > 6 ? 3 : 0) : y == 1 ? (x == 1 ? 3 : 1) : (x * y) % 5);
    uint32_t colours[5] = {0x000000, 0x0000AA, 0xFFFF55, 0x55FFFF, 0xAA5500};
    std::string out;
    encodeSixel(px.data(), W, W, H, colours, 5, out);
    EXPECT_EQ(out.rfind("\x1bP0;1;0q", 0), 0u);  // P2 = 1: undrawn pixels stay as they are
    SixelScreen s(2, 2, 8, 8);
    s.feed(out);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint32_t got = s.px[size_t(y) * s.w + x];
            uint32_t want = x < W && y < H ? viaPercent(colours[px[size_t(y * W + x)]]) : 0xFF000000u;
            EXPECT_EQ(got, want) << x << "," << y;
        }
}

TEST(TermSixel, WholeFrameThenOnlyTheChangedCells) {
    // A 100 x 40 terminal of 9 x 18 cells: 640 x 350 goes out at 640 x 480.
    const int COLS = 100, ROWS = 40, CW = 9, CH = 18;
    Layout l = layoutPicture(640, 350, COLS, ROWS, CW, CH, 0, 0);
    ASSERT_TRUE(l.fits);
    EXPECT_EQ(l.w, 640);
    EXPECT_EQ(l.h, 480);
    std::vector<uint32_t> pic = testPicture(640, 350);
    PicturePainter painter(Graphics::Sixel, 16);
    SixelScreen s(COLS, ROWS, CW, CH);
    std::string out;
    painter.paint(l, pic.data(), 0xFF000000, false, out);
    s.feed(out);
    expectShows(s, l, pic, "whole frame");
    EXPECT_LE(out.size(), 40u * 1024) << "a whole frame";

    out.clear();
    painter.paint(l, pic.data(), 0xFF000000, false, out);
    EXPECT_EQ(out.size(), 0u) << "an unchanged frame sends nothing";

    // One line of text (8 rows) changes, and the pointer far below it.
    for (int y = 100; y < 108; ++y)
        for (int x = 200; x < 400; ++x) pic[size_t(y) * 640 + x] = 0xFF000000u | EGA[(x / 3) % 2 ? 15 : 1];
    for (int y = 280; y < 285; ++y)
        for (int x = 50; x < 53; ++x) pic[size_t(y) * 640 + x] = 0xFFFFFFFF;
    painter.paint(l, pic.data(), 0xFF000000, false, out);
    int before = s.images;
    s.feed(out);
    EXPECT_EQ(s.images - before, 2) << "two separate changes, two rectangles";
    expectShows(s, l, pic, "after the change");
    EXPECT_LE(out.size(), 2048u);
    std::vector<CellRect> r = changedCells(l, pic.data(), pic.data());
    EXPECT_TRUE(r.empty());
}

TEST(TermSixel, LayoutsKeepTheMonitorShapeOnWholeCells) {
    struct Case { int srcW, srcH, cols, rows, cw, ch, maxW, maxH; bool fits; int w, h; };
    const Case cases[] = {
        {640, 350, 100, 40, 9, 18, 0, 0, true, 640, 480},     // 4:3 at scale 1
        {640, 350, 80, 25, 9, 18, 0, 0, true, 640, 350},      // 720 x 432: square pixels
        {320, 200, 240, 67, 8, 16, 0, 0, true, 1280, 960},    // CGA, four times as wide
        {320, 200, 240, 67, 8, 16, 1000, 1000, true, 960, 720},  // the terminal's largest sixel
        {640, 350, 60, 20, 8, 16, 0, 0, false, 0, 0},         // too small for either
        {720, 348, 100, 40, 8, 16, 0, 0, true, 720, 540},     // Hercules
    };
    for (const Case& c : cases) {
        Layout l = layoutPicture(c.srcW, c.srcH, c.cols, c.rows, c.cw, c.ch, c.maxW, c.maxH);
        SCOPED_TRACE(testing::Message() << c.srcW << "x" << c.srcH << " on " << c.cols << "x" << c.rows);
        ASSERT_EQ(l.fits, c.fits);
        if (!c.fits) continue;
        EXPECT_EQ(l.w, c.w);
        EXPECT_EQ(l.h, c.h);
        // Centred, on whole cells, off the last row.
        EXPECT_LE(std::abs((c.cols - l.cols()) - 2 * l.col), 1);
        EXPECT_LE(l.row + l.rows(), c.rows - 1);
        EXPECT_LE(std::abs((c.rows - 1 - l.rows()) - 2 * l.row), 1);
    }
}

TEST(TermCaps, RepliesReadInPiecesKeysKept) {
    // What xterm -ti vt340 answers (no kitty reply; the XTWINOPS sizes
    // only where its window operations are allowed), a key typed in the
    // middle, split at awkward places.
    std::string replies = "\x1b[?1;0;16S\x1b[?2;0;800;480S" "a"
                          "\x1b[6;18;9t\x1b[4;720;900t\x1b[?1016;2$y\x1b[?63;1;2;4;6;9;15;16;22;28c" "q";
    Caps c;
    std::string buf, rest;
    bool done = false;
    size_t at = 0;
    for (; at < replies.size() && !done; at += 5) {
        buf += replies.substr(at, 5);
        done = parseReplies(buf, c, rest);
    }
    buf += replies.substr(std::min(at, replies.size()));  // what came after, as the caller keeps it
    EXPECT_TRUE(done);
    EXPECT_TRUE(c.sixel);
    EXPECT_FALSE(c.kitty);
    EXPECT_EQ(c.colourRegisters, 16);
    EXPECT_EQ(c.maxW, 800);
    EXPECT_EQ(c.maxH, 480);
    EXPECT_EQ(c.cellW, 9);
    EXPECT_EQ(c.cellH, 18);
    EXPECT_EQ(c.screenW, 900);
    EXPECT_TRUE(c.pixelMouse);
    EXPECT_EQ(rest + buf, "aq");

    // A kitty that shows pictures, no sixel, no 1016; a terminal with only DA1.
    Caps k;
    std::string in = "\x1b_Gi=31;OK\x1b\\\x1b[?1016;0$y\x1b[?62;22c", r2;
    EXPECT_TRUE(parseReplies(in, k, r2));
    EXPECT_TRUE(k.kitty);
    EXPECT_FALSE(k.sixel);
    EXPECT_FALSE(k.pixelMouse);
    EXPECT_EQ(r2, "");

    Graphics g;
    EXPECT_TRUE(parseGraphicsSetting("kitty", g));
    EXPECT_EQ(g, Graphics::Kitty);
    EXPECT_FALSE(parseGraphicsSetting("Sixel", g));
}

TEST(TermCaps, LateRepliesTypeNothing) {
    // Replies that come after the wait at start are dropped by the input
    // decoder: "CSI ? ... S" is not F4, a kitty string is not Alt+_.
    InputDecoder d;
    std::string late = "\x1b[?1;0;16S\x1b_Gi=31;OK\x1b\\\x1b[?62;4c\x1b[6;18;9t\x1b[?1016;2$y" "x";
    d.feed(late.data(), late.size(), 0);
    d.expire(1000);
    HostEvent e;
    int w, h;
    EXPECT_FALSE(d.takeSixelLimit(w, h));
    // The largest sixel picture, asked again after a resize, is kept once.
    d.feed("\x1b[?2;0;1392;1027S", 17, 0);
    ASSERT_TRUE(d.takeSixelLimit(w, h));
    EXPECT_EQ(w, 1392);
    EXPECT_EQ(h, 1027);
    EXPECT_FALSE(d.takeSixelLimit(w, h));
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.type, HostEvent::KeyDown);
    EXPECT_EQ(e.ch, 'x');
    ASSERT_TRUE(d.next(e));
    EXPECT_FALSE(d.next(e));
}

TEST(TermInput, MouseOverAPictureInPixelsOrCellCentres) {
    // A picture at terminal pixel (90, 36), 640 x 480 for a 640 x 350 mode:
    // a report maps into it.
    auto map = [](int px, int py, int16_t& x, int16_t& y) {
        x = int16_t((px - 90) * 640 / 640);
        y = int16_t((py - 36) * 350 / 480);
    };
    InputDecoder d;
    d.setPixelMap(map);
    HostEvent e;
    d.setPixelReports(true, 9, 18);
    d.feed("\x1b[<0;391;277M", 13, 0);  // pixels 390, 276
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.type, HostEvent::MouseMove);
    EXPECT_EQ(e.x, 300);
    EXPECT_EQ(e.y, 175);
    while (d.next(e)) {}
    d.setPixelReports(false, 9, 18);
    d.feed("\x1b[<0;11;3m", 10, 0);  // cell 11, 3: centre 94, 45
    ASSERT_TRUE(d.next(e));
    EXPECT_EQ(e.x, 4);
    EXPECT_EQ(e.y, 6);
    // Pixels on a text screen: the cell they fall in, in driver units.
    InputDecoder t;
    t.setPixelReports(true, 9, 18);
    t.feed("\x1b[<0;95;40M", 11, 0);  // pixel 94, 39: column 11, row 3
    ASSERT_TRUE(t.next(e));
    EXPECT_EQ(e.x, 80);
    EXPECT_EQ(e.y, 16);
}

TEST(TermCaps, DetectReadsTheTerminalsAnswerAndTheSetting) {
    struct Case {
        const char* reply;  // what the "terminal" answers
        const char* setting;
        int pixelW, pixelH;  // TIOCGWINSZ's, 0 when it gives none
        Graphics graphics;
        int cellW, cellH, maxW;
        bool asked;
    };
    const Case cases[] = {
        // xterm -ti vt340 at 120 x 45 of 6 x 13: its window as the largest
        // picture; the cell from TIOCGWINSZ.
        {"\x1b[?1;0;1024S\x1b[?2;0;720;585S\x1b[?1016;2$y\x1b[?63;1;2;4;6;9;15;16;22;28c", nullptr, 720, 585,
         Graphics::Sixel, 6, 13, 720, true},
        // The cell from CSI 16 t.
        {"\x1b[?2;0;640;480S\x1b[6;20;10t\x1b[?62;4c", nullptr, 0, 0, Graphics::Sixel, 10, 20, 640, true},
        // Kitty alone; sizes from CSI 14 t.
        {"\x1b_Gi=31;OK\x1b\\\x1b[4;900;1200t\x1b[?62;22c", nullptr, 0, 0, Graphics::Kitty, 10, 20, 0, true},
        // Pictures but no size anywhere: none.
        {"\x1b[?62;4c", nullptr, 0, 0, Graphics::None, 0, 0, 0, true},
        // Told: none asks nothing; sixel with no answer takes 10 x 20.
        {"", "none", 0, 0, Graphics::None, 0, 0, 0, false},
        {"", "sixel", 0, 0, Graphics::Sixel, 10, 20, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        int answer[2], asked[2];
        ASSERT_EQ(pipe(answer), 0);
        ASSERT_EQ(pipe(asked), 0);
        ASSERT_EQ(write(answer[1], c.reply, strlen(c.reply)), ssize_t(strlen(c.reply)));
        ASSERT_EQ(write(answer[1], "k", 1), 1);  // a key typed after the replies
        std::string typed;
        Caps caps = detect(answer[0], asked[1], 120, 45, c.pixelW, c.pixelH, 100, c.setting, typed);
        close(asked[1]);
        char buf[512];
        ssize_t n = read(asked[0], buf, sizeof buf);
        EXPECT_EQ(n > 0, c.asked);
        if (c.asked) {
            EXPECT_EQ(std::string(buf, size_t(n)), CAPABILITY_QUERIES);
        }
        EXPECT_EQ(caps.graphics, c.graphics);
        EXPECT_EQ(caps.cellW, c.cellW);
        EXPECT_EQ(caps.cellH, c.cellH);
        EXPECT_EQ(caps.maxW, c.maxW);
        if (c.asked) {
            EXPECT_EQ(typed, "k");
        }
        for (int fd : {answer[0], answer[1], asked[0]}) close(fd);
    }
}

TEST(TermKitty, ImagesUnderNewerOnesAreLetGoAndNeverPileUp) {
    const int COLS = 100, ROWS = 40, CW = 9, CH = 18;
    Layout l = layoutPicture(640, 350, COLS, ROWS, CW, CH, 0, 0);
    std::vector<uint32_t> pic = testPicture(640, 350);
    PicturePainter painter(Graphics::Kitty, 0);
    std::string out;
    painter.paint(l, pic.data(), 0xFF000000, false, out);
    EXPECT_NE(out.find("\x1b_Ga=d,d=A"), std::string::npos) << "a whole frame clears what kitty kept";
    EXPECT_NE(out.find("a=T,q=2,C=1,f=24,o=z,i=1,s=640,v=480,"), std::string::npos);
    // The same line blinks: each new image covers the last, which goes.
    auto change = [&](int y0, uint32_t c, int x0 = 200) {
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 200; ++x) pic[size_t(y) * 640 + x] = 0xFF000000u | c;
        out.clear();
        painter.paint(l, pic.data(), 0xFF000000, false, out);
    };
    change(100, 0xFFFFFF);
    change(100, 0x0000AA);
    EXPECT_NE(out.find("\x1b_Ga=d,d=I,q=2,i=2\x1b\\"), std::string::npos) << out.substr(0, 80);
    // Small changes all over (stars, say) cover no earlier image: after a
    // few dozen a whole frame replaces them all.
    size_t wholes = 0;
    for (int k = 0; k < 150; ++k) {
        int x0 = (k * 37) % 600, y0 = (k * 53) % 340;
        for (int y = y0; y < y0 + 4; ++y)
            for (int x = x0; x < x0 + 4; ++x) pic[size_t(y) * 640 + x] = 0xFF000000u | uint32_t(k);
        out.clear();
        painter.paint(l, pic.data(), 0xFF000000, false, out);
        if (out.find("\x1b_Ga=d,d=A") != std::string::npos) ++wholes;
    }
    EXPECT_GE(wholes, 1u);
    EXPECT_LE(wholes, 3u);
}
