#include "pc/front/text_view.h"

#include "pc/video.h"

namespace pc::textview {

namespace {
uint16_t word(const Machine& m, uint16_t off) { return uint16_t(m.bda[off] | m.bda[off + 1] << 8); }
}  // namespace

SelfChanging selfChanging(const Machine& m) {
    SelfChanging s;
    TextView v;
    if (!textView(m, v)) return s;
    s.cursor = v.cursorVisible;
    for (int i = 0; !s.blink && i < v.columns * v.rows; ++i) s.blink = v.cells[2 * i + 1] & 0x80;
    return s;
}

bool textView(const Machine& m, TextView& v) {
    uint8_t mode = m.video.mode;
    if (mode > 3 && mode != 7) return false;
    v.mono = mode == 7;
    v.columns = mode <= 1 ? 40 : 80;
    v.rows = 25;
    uint8_t page = m.bda[BDA_ACTIVE_PAGE] & 7;
    size_t bytes = size_t(v.columns) * v.rows * 2;
    if (v.mono) {
        v.cells = m.monoText;
    } else {
        size_t start = word(m, BDA_PAGE_START);
        if (start + bytes > sizeof m.colorText) start = 0;
        v.cells = m.colorText + start;
    }
    v.cursorCol = m.bda[BDA_CURSOR_POS + 2 * page];
    v.cursorRow = m.bda[BDA_CURSOR_POS + 2 * page + 1];
    v.cursorStart = m.video.cursorStart;
    v.cursorEnd = m.video.cursorEnd;
    v.cursorVisible = !(v.cursorStart & 0x20) && (v.cursorStart & 0x1F) <= (v.cursorEnd & 0x1F) &&
                      v.cursorRow < v.rows && v.cursorCol < v.columns;
    return true;
}

MonoLook monoLook(uint8_t attr) {
    MonoLook l;
    uint8_t fg = attr & 7, bg = (attr >> 4) & 7;
    l.blink = attr & 0x80;
    l.intense = attr & 0x08;
    if (fg == 0 && bg == 0) {
        l.visible = false;
    } else if (fg == 0 && bg == 7) {
        l.reverse = true;
    } else {
        l.underline = fg == 1;
    }
    return l;
}

uint32_t textRgb(const Machine& m, uint8_t index) {
    switch (m.kind) {
    case MachineKind::Vga:
    case MachineKind::Ega:
    case MachineKind::Ega64:
        return video::paletteCodeToRgb(m.video.palette[index & 15] & 0x3F);
    default:
        return video::textColourRgb(index);
    }
}

}  // namespace pc::textview
