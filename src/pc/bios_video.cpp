// INT 10h: video modes, the cursor, scrolling, teletype, palettes and the
// adapter's answers to the display questions.
#include <cstring>

#include "pc/bios.h"
#include "pc/bios_graphics_text.h"
#include "pc/clock.h"
#include "pc/pc.h"
#include "pc/runtime_internal.h"
#include "pc/speaker.h"
#include "pc/video.h"

namespace pc::bios {

using rt::bdaGetWord;
using rt::bdaPutWord;

namespace {

bool isMono(MachineKind k) { return k == MachineKind::Mda || k == MachineKind::Hercules; }

bool adapterShows(MachineKind k, uint8_t mode) {
    switch (k) {
        case MachineKind::Mda:
        case MachineKind::Hercules: return mode == 7;
        case MachineKind::Cga:
        case MachineKind::Mcga: return mode <= 6;
        case MachineKind::Ega:
        case MachineKind::Ega64: return mode <= 6 || mode == 0x0D || mode == 0x0E || mode == 0x10;
        case MachineKind::Vga: return mode <= 7 || mode == 0x0D || mode == 0x0E || mode == 0x10 || mode == 0x12;
    }
    return false;
}

// The data area knows the rows (0x84) and the character height (0x85)
// only on adapters with an EGA-class or MCGA BIOS.
bool biosKeepsRows(MachineKind k) {
    return k == MachineKind::Vga || k == MachineKind::Ega || k == MachineKind::Ega64 || k == MachineKind::Mcga;
}

uint16_t charHeight(MachineKind k, const video::ModeInfo& info) {
    if (info.height == 200) return 8;
    if (k == MachineKind::Vga || k == MachineKind::Mcga) return (info.text || info.height == 480) ? 16 : 14;
    return 14;
}

void cgaPaletteRegisters(Machine& m) {
    // Palette 1 cyan/magenta/white, palette 0 green/red/brown; bit 4 of the
    // background value picks the intense set.
    uint8_t intense = (m.video.cgaBackground & 0x10) ? 0x10 : 0x00;
    bool mode5 = (m.video.mode == 5);
    static constexpr uint8_t SETS[3][3] = {{2, 4, 6}, {3, 5, 7}, {3, 4, 7}};
    const uint8_t* set = SETS[mode5 ? 2 : (m.video.cgaPaletteId & 1)];
    for (int i = 0; i < 3; ++i) m.video.palette[i + 1] = uint8_t(set[i] | intense);
    uint8_t bg = m.video.cgaBackground & 0x0F;
    m.video.palette[0] = uint8_t((bg & 7) | ((bg & 8) ? 0x10 : 0));
}

struct TextPage {
    uint8_t* base = nullptr;   // first cell of the active page
    unsigned columns = 80, rows = 25;
};

bool activeTextPage(Machine& m, TextPage& t) {
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode, info) || !info.text) return false;
    t.columns = bdaGetWord(m, BDA_COLUMNS);
    if (t.columns == 0 || t.columns > 132) t.columns = info.columns;
    t.rows = m.bda[BDA_ROWS_MINUS_1] ? unsigned(m.bda[BDA_ROWS_MINUS_1]) + 1 : 25;
    size_t memSize = info.mono ? sizeof m.monoText : sizeof m.colorText;
    uint8_t* mem = info.mono ? m.monoText : m.colorText;
    size_t pageBytes = size_t(t.columns) * 2;
    if (t.rows * pageBytes > memSize) t.rows = unsigned(memSize / pageBytes);
    size_t start = size_t(m.bda[BDA_ACTIVE_PAGE]) * bdaGetWord(m, BDA_PAGE_SIZE);
    if (start + t.rows * pageBytes > memSize) start = 0;
    t.base = mem + start;
    return true;
}

void scroll(bool up, uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    Machine& m = machine();
    TextPage t;
    if (!activeTextPage(m, t)) {
        video::ModeInfo info;
        if (!video::modeInfo(m.video.mode, info)) return;
        if (bottom >= info.rows) bottom = uint8_t(info.rows - 1);
        if (right >= info.columns) right = uint8_t(info.columns - 1);
        if (top > bottom || left > right) return;
        scrollGraphics(m, info, up, lines, attr, top, left, bottom, right);
        return;
    }
    if (bottom >= t.rows) bottom = uint8_t(t.rows - 1);
    if (right >= t.columns) right = uint8_t(t.columns - 1);
    if (top > bottom || left > right) return;
    unsigned height = unsigned(bottom - top) + 1, width = unsigned(right - left) + 1;
    if (lines == 0 || lines > height) lines = uint8_t(height);
    auto cell = [&](unsigned row, unsigned col) { return t.base + (size_t(row) * t.columns + col) * 2; };
    for (unsigned i = 0; i < height; ++i) {
        unsigned row = up ? top + i : bottom - i;
        uint8_t* dst = cell(row, left);
        if (i + lines < height) {
            unsigned src = up ? row + lines : row - lines;
            std::memmove(dst, cell(src, left), width * 2);
        } else {
            for (unsigned c = 0; c < width; ++c) { dst[2 * c] = ' '; dst[2 * c + 1] = attr; }
        }
    }
    rt::markDirty();
}

}  // namespace

void setMode(Machine& m, uint8_t requested) {
    bool keepMemory = requested & 0x80;
    uint8_t mode = requested & 0x7F;
    video::ModeInfo info;
    if (!video::modeInfo(mode, info) || !adapterShows(m.kind, mode)) return;

    VideoState v;
    v.mode = mode;
    if (mode == 0x0D || mode == 0x0E || mode <= 6) {
        static constexpr uint8_t CGA_LIKE[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                                 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
        if (mode == 0x0D || mode == 0x0E) std::memcpy(v.palette, CGA_LIKE, 16);
        if (mode == 6) { v.palette[0] = 0; v.palette[1] = 0x17; }
    }
    v.cursorStart = info.mono ? 11 : 6;
    v.cursorEnd = info.mono ? 12 : 7;
    m.video = v;
    if (mode == 4 || mode == 5) {
        m.video.cgaPaletteId = 1;
        m.video.cgaBackground = 0x10;
        cgaPaletteRegisters(m);
    }

    if (!keepMemory) {
        if (info.text) {
            uint8_t* mem = info.mono ? m.monoText : m.colorText;
            size_t size = info.mono ? sizeof m.monoText : sizeof m.colorText;
            for (size_t i = 0; i + 1 < size; i += 2) { mem[i] = ' '; mem[i + 1] = 0x07; }
        } else if (info.segment == 0xB800) {
            std::memset(m.colorText, 0, sizeof m.colorText);
        } else {
            std::memset(m.planes, 0, sizeof m.planes);
        }
    }

    m.bda[BDA_VIDEO_MODE] = mode;
    bdaPutWord(m, BDA_COLUMNS, info.columns);
    bdaPutWord(m, BDA_PAGE_SIZE, info.pageSize);
    bdaPutWord(m, BDA_PAGE_START, 0);
    std::memset(m.bda + BDA_CURSOR_POS, 0, 16);
    m.bda[BDA_CURSOR_SHAPE] = v.cursorEnd;
    m.bda[BDA_CURSOR_SHAPE + 1] = v.cursorStart;
    m.bda[BDA_ACTIVE_PAGE] = 0;
    bdaPutWord(m, BDA_CRTC_PORT, info.mono ? 0x3B4 : 0x3D4);
    if (biosKeepsRows(m.kind)) {
        m.bda[BDA_ROWS_MINUS_1] = uint8_t(info.rows - 1);
        bdaPutWord(m, BDA_CHAR_HEIGHT, charHeight(m.kind, info));
    }
    rt::markDirty();
}

void powerOn(Machine& m, MachineKind kind, MouseKind mouse) {
    m.kind = kind;
    m.mouseKind = mouse;
    std::memset(m.bda, 0, sizeof m.bda);
    bdaPutWord(m, BDA_KBD_HEAD, BDA_KBD_BUFFER);
    bdaPutWord(m, BDA_KBD_TAIL, BDA_KBD_BUFFER);
    m.modeSetByProgram = false;
    m.mouse = MouseState{};
    m.speakerHz = 0;
    std::memset(m.diskIndex, 0, sizeof m.diskIndex);
    setMode(m, isMono(kind) ? 7 : 3);
    // Both text memories start blank, whichever one the adapter shows.
    for (size_t i = 0; i + 1 < sizeof m.monoText; i += 2) { m.monoText[i] = ' '; m.monoText[i + 1] = 0x07; }
    for (size_t i = 0; i + 1 < sizeof m.colorText; i += 2) { m.colorText[i] = ' '; m.colorText[i + 1] = 0x07; }
}

uint8_t bdaByte(uint16_t offset) {
    if (offset >= 256) return 0;
    if (offset >= BDA_TICKS && offset < BDA_TICKS + 4) (void)pc::biosTicks();
    return machine().bda[offset];
}

uint16_t bdaWord(uint16_t offset) {
    if (offset >= 255) return 0;
    if (offset + 1 >= BDA_TICKS && offset < BDA_TICKS + 4) (void)pc::biosTicks();
    return bdaGetWord(machine(), offset);
}

void setVideoMode(uint8_t mode) {
    Machine& m = machine();
    m.modeSetByProgram = true;
    setMode(m, mode);
}

void setActivePage(uint8_t page) {
    Machine& m = machine();
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode, info) || !info.text) return;
    size_t memSize = info.mono ? sizeof m.monoText : sizeof m.colorText;
    if (size_t(page + 1) * info.pageSize > memSize) return;
    m.bda[BDA_ACTIVE_PAGE] = page;
    bdaPutWord(m, BDA_PAGE_START, uint16_t(page * info.pageSize));
    rt::markDirty();
}

uint8_t videoMode() { return machine().video.mode; }
uint8_t videoColumns() { return uint8_t(bdaGetWord(machine(), BDA_COLUMNS)); }
uint8_t activePage() { return machine().bda[BDA_ACTIVE_PAGE]; }

void setCursorPos(uint8_t page, uint8_t row, uint8_t col) {
    if (page > 7) return;
    Machine& m = machine();
    m.bda[BDA_CURSOR_POS + page * 2] = col;
    m.bda[BDA_CURSOR_POS + page * 2 + 1] = row;
    rt::markDirty();
}

void cursorPos(uint8_t page, uint8_t& row, uint8_t& col) {
    Machine& m = machine();
    page &= 7;
    col = m.bda[BDA_CURSOR_POS + page * 2];
    row = m.bda[BDA_CURSOR_POS + page * 2 + 1];
}

void setCursorShape(uint8_t start, uint8_t end) {
    Machine& m = machine();
    m.video.cursorStart = start;
    m.video.cursorEnd = end;
    m.bda[BDA_CURSOR_SHAPE] = end;
    m.bda[BDA_CURSOR_SHAPE + 1] = start;
    rt::markDirty();
}

void cursorShape(uint8_t& start, uint8_t& end) {
    start = machine().video.cursorStart;
    end = machine().video.cursorEnd;
}

void scrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    scroll(true, lines, attr, top, left, bottom, right);
}

void scrollDown(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
    scroll(false, lines, attr, top, left, bottom, right);
}

void teletype(uint8_t ch) {
    video::ModeInfo info;
    bool known = video::modeInfo(machine().video.mode, info);
    teletypeColour(ch, known && !info.text ? defaultGraphicsColour(info) : 0);
}

void teletypeColour(uint8_t ch, uint8_t colour) {
    Machine& m = machine();
    TextPage t;
    bool text = activeTextPage(m, t);
    video::ModeInfo info;
    if (!video::modeInfo(m.video.mode, info)) return;
    if (!text) {
        t.columns = info.columns;
        t.rows = info.rows;
    }
    uint8_t page = m.bda[BDA_ACTIVE_PAGE] & 7;
    unsigned col = m.bda[BDA_CURSOR_POS + page * 2];
    unsigned row = m.bda[BDA_CURSOR_POS + page * 2 + 1];
    if (col >= t.columns) col = t.columns - 1;
    if (row >= t.rows) row = t.rows - 1;
    switch (ch) {
        case 7: speaker::beep(896, 250); return;
        case 8: if (col > 0) --col; break;
        case 10: ++row; break;
        case 13: col = 0; break;
        default:
            if (text) t.base[(size_t(row) * t.columns + col) * 2] = ch;
            else drawGraphicsChar(m, info, row, col, ch, colour);
            if (++col >= t.columns) { col = 0; ++row; }
            break;
    }
    if (row >= t.rows) {
        row = t.rows - 1;
        if (text) {
            // The new line takes the attribute of the cell the cursor is on.
            uint8_t attr = t.base[(size_t(row) * t.columns + col) * 2 + 1];
            scroll(true, 1, attr, 0, 0, uint8_t(t.rows - 1), uint8_t(t.columns - 1));
        } else {
            scrollGraphics(m, info, true, 1, 0, 0, 0, t.rows - 1, t.columns - 1);
        }
    }
    m.bda[BDA_CURSOR_POS + page * 2] = uint8_t(col);
    m.bda[BDA_CURSOR_POS + page * 2 + 1] = uint8_t(row);
    rt::markDirty();
}

void writeCharAttr(uint8_t ch, uint8_t attr, uint16_t count) {
    Machine& m = machine();
    TextPage t;
    uint8_t page = m.bda[BDA_ACTIVE_PAGE] & 7;
    if (!activeTextPage(m, t)) {
        video::ModeInfo info;
        if (!video::modeInfo(m.video.mode, info)) return;
        unsigned row = m.bda[BDA_CURSOR_POS + page * 2 + 1], col = m.bda[BDA_CURSOR_POS + page * 2];
        for (uint16_t i = 0; i < count && row < info.rows; ++i) {
            drawGraphicsChar(m, info, row, col, ch, attr);
            if (++col >= info.columns) { col = 0; ++row; }
        }
        return;
    }
    size_t cell = size_t(m.bda[BDA_CURSOR_POS + page * 2 + 1]) * t.columns + m.bda[BDA_CURSOR_POS + page * 2];
    size_t cells = size_t(t.rows) * t.columns;
    for (uint16_t i = 0; i < count && cell < cells; ++i, ++cell) {
        t.base[cell * 2] = ch;
        t.base[cell * 2 + 1] = attr;
    }
    rt::markDirty();
}

uint16_t readCharAttr() {
    Machine& m = machine();
    TextPage t;
    uint8_t page = m.bda[BDA_ACTIVE_PAGE] & 7;
    if (!activeTextPage(m, t)) {
        video::ModeInfo info;
        if (!video::modeInfo(m.video.mode, info)) return 0;
        return readGraphicsChar(m, info, m.bda[BDA_CURSOR_POS + page * 2 + 1], m.bda[BDA_CURSOR_POS + page * 2]);
    }
    unsigned col = m.bda[BDA_CURSOR_POS + page * 2], row = m.bda[BDA_CURSOR_POS + page * 2 + 1];
    if (col >= t.columns || row >= t.rows) return 0;
    const uint8_t* c = t.base + (size_t(row) * t.columns + col) * 2;
    return uint16_t(c[1] << 8 | c[0]);
}

void setPaletteRegister(uint8_t index, uint8_t value) {
    Machine& m = machine();
    if (!video::hasAttributeController(m)) return;
    if (index < 16) m.video.palette[index] = value & 0x3F;
    else if (index == 0x11) m.video.overscan = value & 0x3F;
    rt::markDirty();
}

void setOverscan(uint8_t value) { setPaletteRegister(0x11, value); }

void setAllPalette(const uint8_t regs[17]) {
    Machine& m = machine();
    if (!video::hasAttributeController(m)) return;
    for (int i = 0; i < 16; ++i) m.video.palette[i] = regs[i] & 0x3F;
    m.video.overscan = regs[16] & 0x3F;
    rt::markDirty();
}

void setCgaPalette(uint8_t id) {
    Machine& m = machine();
    m.video.cgaPaletteId = id & 1;
    if (m.video.mode == 4 || m.video.mode == 5) cgaPaletteRegisters(m);
    rt::markDirty();
}

void setCgaBackground(uint8_t colour) {
    Machine& m = machine();
    m.video.cgaBackground = colour & 0x1F;
    uint8_t code = uint8_t((colour & 7) | ((colour & 8) ? 0x10 : 0));
    if (m.video.mode == 4 || m.video.mode == 5) cgaPaletteRegisters(m);
    else if (m.video.mode == 6) m.video.palette[1] = code;
    else m.video.overscan = code;
    rt::markDirty();
}

void egaInformation(uint8_t& bh, uint8_t& bl, uint8_t& ch, uint8_t& cl) {
    switch (machine().kind) {
        case MachineKind::Vga:
        case MachineKind::Ega:
            bh = 0; bl = 3; ch = 0; cl = 9;
            break;
        case MachineKind::Ega64:
            bh = 0; bl = 0; ch = 0; cl = 9;
            break;
        default:
            break;  // no EGA-class BIOS: the registers come back as they went in
    }
}

void displayCombination(uint8_t& al, uint8_t& bl, uint8_t& bh) {
    switch (machine().kind) {
        case MachineKind::Vga: al = 0x1A; bl = 0x08; bh = 0x00; break;
        case MachineKind::Mcga: al = 0x1A; bl = 0x0C; bh = 0x00; break;
        default: break;  // before the VGA BIOS the call is unknown
    }
}

}  // namespace pc::bios
