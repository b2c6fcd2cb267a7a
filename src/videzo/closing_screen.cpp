#include "closing_screen.h"

#include <string_view>

#include "formats/status_file.h"
#include "pc/dos.h"

namespace videzo {

namespace {

// The masthead in block letters, five rows high.
constexpr const char* GLYPHS[][5] = {
    {"#### ", "#   #", "#### ", "#    ", "#    "},   // P
    {"#####", "#    ", "#### ", "#    ", "#####"},   // E
    {"#    ", "#    ", "#    ", "#    ", "#####"},   // L
    {"#    ", "#    ", "#    ", "#    ", "#####"},   // L
    {" ### ", "#   #", "#####", "#   #", "#   #"},   // A
    {"#   #", "#   #", "#   #", " # # ", "  #  "},   // V
    {" ### ", "#   #", "#   #", "#   #", " ### "},   // O
    {"#   #", "##  #", "# # #", "#  ##", "#   #"},   // N
};

struct Painter {
    Screen& s;
    void put(int row, int col, uint8_t ch, uint8_t attr) {
        if (row >= 0 && row < ROWS && col >= 0 && col < COLUMNS) s[size_t(row * COLUMNS + col)] = uint16_t(attr << 8 | ch);
    }
    void text(int row, int col, std::string_view t, uint8_t attr) {
        for (size_t i = 0; i < t.size(); ++i) put(row, col + int(i), uint8_t(t[i]), attr);
    }
    // A line too long for the screen (a long issue name or publisher in the
    // status file) keeps its start and a blank inside each side of the frame.
    void centred(int row, std::string_view t, uint8_t attr) {
        t = t.substr(0, COLUMNS - 4);
        text(row, (COLUMNS - int(t.size())) / 2, t, attr);
    }
    void fill(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) put(r, c, ch, attr);
    }
};

}  // namespace

IssueInfo readIssueInfo() {
    IssueInfo info;
    pc::dos::TextFile t;
    if (pc::dos::textOpenRead(t, "STATUS.QRY") != 0) return info;
    pc::String255 lines[9];
    int n = 0;
    while (n < 9 && pc::dos::textReadLine(t, lines[n])) ++n;
    pc::dos::textClose(t);
    if (n < 9 || lines[0].view() != formats::STATUS_HEADER) return info;
    std::string number(lines[2].view()), name(lines[3].view()), date(lines[8].view());
    const std::string dot = "  \xFA  ";
    if (number != "0" && !number.empty()) info.issueLine = "Issue " + number;
    if (!name.empty()) info.issueLine += (info.issueLine.empty() ? "" : dot) + name;
    if (!date.empty()) info.issueLine += (info.issueLine.empty() ? "" : dot) + date;
    info.publisher = lines[1].view();
    return info;
}

Screen composeClosingScreen(const IssueInfo& info, bool mono) {
    const uint8_t back = mono ? 0x07 : 0x1F, frame = mono ? 0x0F : 0x1B, letters = mono ? 0x0F : 0x1E,
                  shadow = mono ? 0x07 : 0x10, bright = mono ? 0x0F : 0x1F, dim = mono ? 0x07 : 0x17;
    Screen s;
    Painter p{s};
    p.fill(0, 0, ROWS - 1, COLUMNS - 1, ' ', back);

    // Double frame round the whole screen.
    p.fill(0, 1, 0, COLUMNS - 2, 0xCD, frame);
    p.fill(ROWS - 1, 1, ROWS - 1, COLUMNS - 2, 0xCD, frame);
    p.fill(1, 0, ROWS - 2, 0, 0xBA, frame);
    p.fill(1, COLUMNS - 1, ROWS - 2, COLUMNS - 1, 0xBA, frame);
    p.put(0, 0, 0xC9, frame);
    p.put(0, COLUMNS - 1, 0xBB, frame);
    p.put(ROWS - 1, 0, 0xC8, frame);
    p.put(ROWS - 1, COLUMNS - 1, 0xBC, frame);

    // The masthead, with a shadow one cell down and right.
    const int glyphs = int(sizeof GLYPHS / sizeof GLYPHS[0]);
    const int width = glyphs * 5 + (glyphs - 1) * 2, left = (COLUMNS - width) / 2, top = 4;
    for (int pass = 0; pass < 2; ++pass)
        for (int g = 0; g < glyphs; ++g)
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c)
                    if (GLYPHS[g][r][c] == '#') {
                        if (pass == 0) p.put(top + r + 1, left + g * 7 + c + 1, mono ? ' ' : 0xB1, shadow);
                        else p.put(top + r, left + g * 7 + c, 0xDB, letters);
                    }

    p.centred(11, "\xC4\xC4\xC4\xC4\xC4\xC4  the disk magazine  \xC4\xC4\xC4\xC4\xC4\xC4", frame);
    if (!info.issueLine.empty()) p.centred(13, info.issueLine, bright);
    p.centred(16, "Thank you for reading.", bright);
    p.centred(17, "Make something small this season, and write and tell us.", back);
    if (!info.publisher.empty()) p.centred(20, info.publisher, dim);
    p.centred(ROWS - 2, "Press any key", dim);
    return s;
}

}  // namespace videzo
