// Text cells into escape sequences, sending only what changed.
#include <cstdio>

#include "pc/cp437.h"
#include "pc/front/term/term_escape.h"
#include "pc/front/term/term_front.h"
#include "pc/front/text_view.h"

namespace pc::term {


std::string Painter::sgr(uint8_t attr, bool mono, const uint32_t rgb[16]) const {
    std::string s = "\x1b[0";
    if (mono || colours_ == Colours::Mono) {
        textview::MonoLook l = textview::monoLook(attr);
        if (l.intense) s += ";1";
        if (l.underline) s += ";4";
        if (l.blink) s += ";5";
        if (l.reverse) s += ";7";
        if (!l.visible) s += ";8";
    } else if (colours_ == Colours::TrueColour) {
        appendRgb(s, ";38;2;", rgb[attr & 15]);
        appendRgb(s, ";48;2;", rgb[(attr >> 4) & 7]);
        if (attr & 0x80) s += ";5";
    } else {
        uint8_t fg = attr & 15, bg = (attr >> 4) & 7;
        s += ';';
        appendNum(s, (fg & 8 ? 90 : 30) + cgaToAnsi(fg & 7));
        s += ';';
        appendNum(s, 40 + cgaToAnsi(bg));
        if (attr & 0x80) s += ";5";
    }
    s += 'm';
    return s;
}

void Painter::invalidate() {
    shown_.clear();
    cursorState_ = -1;
    cursorRow_ = cursorCol_ = -1;
}

void Painter::paint(const Frame& f, std::string& out) {
    size_t count = size_t(f.columns) * size_t(f.rows);
    bool full = shown_.size() != count || columns_ != f.columns || rows_ != f.rows;
    if (full) {
        shown_.assign(count, -1);
        columns_ = f.columns;
        rows_ = f.rows;
    }
    size_t start = out.size();
    int atRow = -1, atCol = -1;  // where the terminal's cursor is after our last write
    int attrNow = -1;
    char glyph[4];
    for (int r = 0; r < f.rows; ++r) {
        for (int c = 0; c < f.columns; ++c) {
            size_t i = size_t(r) * size_t(f.columns) + size_t(c);
            uint8_t ch = f.cells[2 * i], attr = f.cells[2 * i + 1];
            int32_t v = ch | attr << 8;
            if (shown_[i] == v) continue;
            shown_[i] = v;
            if (atRow != r || atCol != c) {
                moveTo(out, r, c);
            }
            if (attrNow != attr) {
                out += sgr(attr, f.mono, f.rgb);
                attrNow = attr;
            }
            bool hidden = (f.mono || colours_ == Colours::Mono) && !textview::monoLook(attr).visible;
            if (hidden) out += ' ';
            else out.append(glyph, cp437ToUtf8(ch, glyph));
            atRow = r;
            atCol = c + 1;
        }
    }
    bool drew = out.size() != start;
    if (drew) {
        // Drawn with the cursor hidden and as one update where the
        // terminal knows how, so no half-drawn screen shows.
        out.insert(start, "\x1b[?2026h\x1b[?25l");
        out += "\x1b[0m";
        cursorState_ = 0;
    }
    int want = !f.cursorVisible ? 0 : f.cursorBlock ? 2 : 1;
    if (want != 0 && (drew || cursorRow_ != f.cursorRow || cursorCol_ != f.cursorCol)) {
        out += "\x1b[";
        appendNum(out, f.cursorRow + 1);
        out += ';';
        appendNum(out, f.cursorCol + 1);
        out += 'H';
        cursorRow_ = f.cursorRow;
        cursorCol_ = f.cursorCol;
    }
    if (want != cursorState_) {
        if (want == 0) out += "\x1b[?25l";
        else out += want == 2 ? "\x1b[1 q\x1b[?25h" : "\x1b[3 q\x1b[?25h";
        cursorState_ = want;
    }
    if (drew) out += "\x1b[?2026l";
}

}  // namespace pc::term
