#!/usr/bin/env python3
"""Builds the graphics shell's proportional fonts FONT_TEXT12 and FONT_TITLE15
(src/shell/screen/font_text12.cpp, font_title15.cpp) from BDF fonts, fitted
cell by cell to the glyph widths the shell's text layout is built on. Run by
hand; the build uses the committed output.

    tools/fonts/make_shell_fonts.py [--out DIR] [--specimen PNG]

Sources (Debian packages): helvR10 and helvB14 of xfonts-75dpi for the
letters, misc-fixed 6x12 of xfonts-base for the symbols and letters the
former lack; box drawing, blocks, shades and the two triangles are drawn
for their cells. --specimen also writes a picture of both fonts (needs
ImageMagick's convert).
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_fonts as mf  # noqa: E402  (read_bdf, to_bdf, unicode_of)

ROOT = mf.ROOT
DPI75 = "/usr/share/fonts/X11/75dpi"
MISC = "/usr/share/fonts/X11/misc"

# The binding glyph widths, for characters 1-255.
TEXT12_WIDTHS = [int(v) for v in """
2 3 4 5 6 7 8 9 8 9 8 8 9 9 9 8  8 8 8 9 8 8 8 8 8 8 8 8 8 12 14 5
3 6 7 6 8 7 3 3 3 6 6 3 5 3 5 8  4 6 6 6 6 6 6 6 6 3 3 4 5 4 6 8
8 6 8 7 6 6 9 7 2 5 6 6 9 8 9 6  9 6 6 6 8 8 11 9 8 7 3 5 3 5 3 4
7 7 7 7 7 5 7 7 3 5 6 3 10 7 7 7  7 5 5 4 7 6 10 7 6 6 4 2 4 5 2 8
8 8 8 8 8 8 8 8 8 8 8 8 7 8 8 8  8 8 8 8 8 8 8 8 8 8 8 8 8 8 9 8
7 8 8 8 8 8 7 8 8 8 8 8 7 8 8 9  9 9 6 6 6 8 8 6 8 8 8 8 8 6 6 9
9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9  9 9 9 9 9 9 9 9 6 9 9 9 5 9 9 8
8 8 8 8 8 8 8 8 8 8 8 9 9 7 8 8  9 8 8 9 6 8 8 7 6 6 9 7 6 7 2
""".split()]
TITLE15_WIDTHS = [int(v) for v in """
3 4 5 6 7 8 9 10 2 2 2 2 2 2 2 2  2 2 2 2 2 2 2 2 2 2 2 2 2 13 11 6
7 9 10 9 12 11 6 8 8 8 9 7 8 7 8 9  7 8 8 9 9 9 9 9 9 7 7 9 8 6 8 11
10 9 10 11 7 7 11 10 5 6 10 7 15 10 12 9  12 11 10 8 10 11 17 10 12 10 8 8 8 9 11 7
8 9 9 9 9 7 10 9 6 6 9 5 14 9 10 9  9 7 7 7 9 9 14 9 10 8 8 7 8 9 2 1
""".split()] + [1] * 127
assert len(TEXT12_WIDTHS) == 255 and len(TITLE15_WIDTHS) == 255

NOTICE = [
    "Letters derived from the Helvetica bitmap fonts (helvR10, helvB14) of",
    "Debian's xfonts-75dpi package: Copyright 1984-1989, 1994 Adobe Systems",
    "Incorporated; Copyright 1988, 1994 Digital Equipment Corporation.",
    "Permission to use, copy, modify, distribute and sell this software and",
    "its documentation for any purpose and without fee is hereby granted,",
    "provided that the above copyright notices appear in all copies and that",
    "both those copyright notices and this permission notice appear in",
    "supporting documentation, and that the names of Adobe Systems and Digital",
    "Equipment Corporation not be used in advertising or publicity pertaining",
    "to distribution of the software without specific, written prior",
    "permission. Adobe Systems and Digital Equipment Corporation make no",
    "representations about the suitability of this software for any purpose.",
    "It is provided \"as is\" without express or implied warranty. Symbols from",
    "the public-domain misc-fixed 6x12 font of xfonts-base. Full notices in",
    "tools/fonts/README.md.",
]


class Source:
    def __init__(self, path, tmp):
        bdf = mf.to_bdf(path, tmp)
        self.name = os.path.basename(path)
        _, self.glyphs = mf.read_bdf(bdf)
        self.dwidth = {}
        enc = None
        for line in open(bdf, encoding="latin-1"):
            p = line.split()
            if not p:
                continue
            if p[0] == "FONT_ASCENT":
                self.ascent = int(p[1])
            elif p[0] == "ENCODING":
                enc = int(p[1])
            elif p[0] == "DWIDTH":
                self.dwidth[enc] = int(p[1])

    def columns(self, cp, cell_ascent, height):
        """The glyph as (left bearing, advance, ink columns), each column a
        bit set of cell rows (bit r = row r from the top)."""
        (w, h, xo, yo), bits, rw = self.glyphs[cp]
        cols = [0] * w
        for r, v in enumerate(bits):
            row = cell_ascent - yo - h + r
            if not 0 <= row < height:
                continue
            for c in range(w):
                if v >> (rw - 1 - c) & 1:
                    cols[c] |= 1 << row
        # Ink only: trim empty columns at both ends.
        while cols and cols[0] == 0:
            cols.pop(0)
            xo += 1
        while cols and cols[-1] == 0:
            cols.pop()
        return xo, self.dwidth.get(cp, w), cols


def squeeze(cols, width):
    """Narrows ink to `width` columns, dropping repeated columns first, then
    merging the most alike neighbours."""
    cols = list(cols)
    while len(cols) > width:
        dup = [i for i in range(1, len(cols)) if cols[i] == cols[i - 1]]
        if dup:
            # The repeat nearest the middle keeps the glyph symmetric.
            mid = (len(cols) - 1) / 2
            i = min(dup, key=lambda k: (abs(k - 0.5 - mid), k))
            del cols[i]
            continue
        best = min(range(len(cols) - 1),
                   key=lambda k: (bin(cols[k] ^ cols[k + 1]).count("1"), abs(k + 0.5 - (len(cols) - 1) / 2)))
        cols[best] |= cols[best + 1]
        del cols[best + 1]
    return cols


def place(bearing, advance, cols, width, even=False):
    """Ink columns placed in a cell of `width`: the source's side bearings,
    shifted by half the difference in advance, one column kept free on the
    right where the ink allows. `even` (the small letters) splits a cell's
    spare columns on both sides of the ink instead, so a narrow letter in a
    wide cell (r, j) has no gap after it that its neighbours do not have."""
    room = width - 1 if len(cols) < width else width
    if len(cols) > room:
        cols = squeeze(cols, room)
    elif room - len(cols) >= 1 and len(cols) >= 4:
        # A cell wider than the letter: a letter with a plain middle (the
        # horizontal strokes of o, e, n, H) is widened there by a column,
        # so the extra room is not all gap; diagonals are left alone.
        mid = len(cols) // 2
        for i in (mid, mid - 1, mid + 1):
            if 0 < i < len(cols) - 1 and bin(cols[i] ^ cols[i + 1]).count("1") <= 1:
                cols = cols[:i] + [cols[i]] + cols[i:]
                break
    x = bearing + (width - advance) // 2
    x = max(0, min(x, room - len(cols)))
    if even and width - len(cols) >= 2:
        x = (width - len(cols)) // 2
    out = [0] * width
    for i, c in enumerate(cols):
        out[x + i] = c
    return out


def centred(cols, width):
    if len(cols) > width:
        cols = squeeze(cols, width)
    x = (width - len(cols)) // 2
    out = [0] * width
    for i, c in enumerate(cols):
        out[x + i] = c
    return out


# Box drawing: (up, down, left, right) line kinds, 1 single, 2 double.
BOX = {
    0x2502: (1, 1, 0, 0), 0x2524: (1, 1, 1, 0), 0x2561: (1, 1, 2, 0), 0x2562: (2, 2, 1, 0),
    0x2556: (0, 2, 1, 0), 0x2555: (0, 1, 2, 0), 0x2563: (2, 2, 2, 0), 0x2551: (2, 2, 0, 0),
    0x2557: (0, 2, 2, 0), 0x255D: (2, 0, 2, 0), 0x255C: (2, 0, 1, 0), 0x255B: (1, 0, 2, 0),
    0x2510: (0, 1, 1, 0), 0x2514: (1, 0, 0, 1), 0x2534: (1, 0, 1, 1), 0x252C: (0, 1, 1, 1),
    0x251C: (1, 1, 0, 1), 0x2500: (0, 0, 1, 1), 0x253C: (1, 1, 1, 1), 0x255E: (1, 1, 0, 2),
    0x255F: (2, 2, 0, 1), 0x255A: (2, 0, 0, 2), 0x2554: (0, 2, 0, 2), 0x2569: (2, 0, 2, 2),
    0x2566: (0, 2, 2, 2), 0x2560: (2, 2, 0, 2), 0x2550: (0, 0, 2, 2), 0x256C: (2, 2, 2, 2),
    0x2567: (1, 0, 2, 2), 0x2568: (2, 0, 1, 1), 0x2564: (0, 1, 2, 2), 0x2565: (0, 2, 1, 1),
    0x2559: (2, 0, 0, 1), 0x2558: (1, 0, 0, 2), 0x2552: (0, 1, 0, 2), 0x2553: (0, 2, 0, 1),
    0x256B: (2, 2, 1, 1), 0x256A: (1, 1, 2, 2), 0x2518: (1, 0, 1, 0), 0x250C: (0, 1, 0, 1),
}


def box(cp, width, height):
    """A box-drawing character whose lines run to the cell's edges. Each
    arm is one stroke (single) or two (double) from the edge towards the
    middle; where a stroke stops depends on the arms beside it."""
    up, down, left, right = BOX[cp]
    arms = {"u": up, "d": down, "l": left, "r": right}
    opposite = {"u": "d", "d": "u", "l": "r", "r": "l"}
    cx, cy = width // 2, height // 2 - 1
    px = set()
    for a, kind in arms.items():
        if not kind:
            continue
        vertical = a in "ud"
        sign = -1 if a in "ul" else 1            # from the middle towards the edge
        across = cx if vertical else cy          # the arm's middle line
        m = cy if vertical else cx               # the middle along the arm
        edge = (0 if sign < 0 else (height - 1 if vertical else width - 1))
        sides = ("l", "r") if vertical else ("u", "d")
        perp = max(arms[sides[0]], arms[sides[1]])
        for off in ([0] if kind == 1 else [-1, 1]):
            if kind == 1:
                if perp != 2:
                    end = m
                elif arms[opposite[a]]:
                    end = m                       # runs through
                elif arms[sides[0]] and arms[sides[1]]:
                    end = m + sign                # a tee: meets the near stroke
                else:
                    end = m - sign                # a corner: meets the far stroke
            else:
                neighbour = arms[sides[0] if off < 0 else sides[1]]
                if neighbour == 2:
                    end = m + sign                # turns into the neighbour's stroke
                elif arms[opposite[a]]:
                    end = m                       # runs on into the opposite arm
                else:
                    end = m - sign if perp == 2 else m
            lo, hi = min(edge, end), max(edge, end)
            for t in range(lo, hi + 1):
                px.add((across + off, t) if vertical else (t, across + off))
    return to_cols(px, width)


def to_cols(px, width):
    cols = [0] * width
    for x, y in px:
        if 0 <= x < width:
            cols[x] |= 1 << y
    return cols


def block(cp, width, height):
    full = (1 << height) - 1
    half = height // 2
    if cp == 0x2588:
        return [full] * width
    if cp == 0x2580:
        return [(1 << half) - 1] * width
    if cp == 0x2584:
        return [full & ~((1 << half) - 1)] * width
    if cp == 0x258C:
        return [full if x < width // 2 + 1 else 0 for x in range(width)]
    if cp == 0x2590:
        return [full if x >= width // 2 else 0 for x in range(width)]
    shade = {0x2591: (4, 1), 0x2592: (2, 1), 0x2593: (4, 3)}
    if cp in shade:
        period, on = shade[cp]
        px = set()
        for y in range(height):
            for x in range(width):
                v = (x + 2 * y) % period if period == 4 else (x + y) % 2
                if (period == 4 and ((on == 1 and v == 0) or (on == 3 and v != 0))) or \
                   (period == 2 and v == 0):
                    px.add((x, y))
        return to_cols(px, width)
    return None


def triangle(up, width, height, top, rows):
    """A filled triangle (the scroll arrows) across the cell."""
    px = set()
    span = width - 1
    for r in range(rows):
        half = (r * span) // (2 * (rows - 1)) if rows > 1 else 0
        y = top + (r if up else rows - 1 - r)
        mid = span // 2
        for x in range(mid - half, mid + half + 1):
            px.add((x, y))
    return to_cols(px, width)


def glyph_rows(cols, width, height):
    """Columns back to rows of bytes, leftmost pixel in bit 7."""
    nbytes = (width + 7) // 8
    rows = []
    for r in range(height):
        v = 0
        for x in range(width):
            if cols[x] >> r & 1:
                v |= 1 << (nbytes * 8 - 1 - x)
        rows.append(v)
    out = []
    for v in rows:
        out += [(v >> (8 * (nbytes - 1 - i))) & 0xFF for i in range(nbytes)]
    return out


def build(widths, height, ascent, letters, symbols, kind):
    """Returns {char: columns} for characters 1-255 of one font."""
    table = {}
    missing = []
    for c in range(1, 256):
        w = widths[c - 1]
        blank = [0] * w
        cp = mf.unicode_of(c)
        if c <= 8 or c == 32 or c == 127 or c == 255:
            table[c] = blank
            continue
        if kind == "title" and (9 <= c <= 29 or c >= 128):
            table[c] = blank
            continue
        if c in (30, 31):
            rows = 5 if height == 12 else 6
            top = (ascent - rows) // 2 + (1 if height == 12 else 2)
            table[c] = triangle(c == 30, w, height, top, rows)
            continue
        if cp in BOX:
            table[c] = box(cp, w, height)
            continue
        b = block(cp, w, height)
        if b is not None:
            table[c] = b
            continue
        if cp in letters.glyphs:
            bearing, adv, cols = letters.columns(cp, ascent, height)
            small = kind == "text" and ord("a") <= c <= ord("z")
            if small and c == ord("j") and len(cols) == 1:
                # The source's j is a bare stem ending one row down: its
                # hook turns left on the cell's last row, under the stem.
                cols = [1 << (height - 1), cols[0]]
            table[c] = place(bearing, adv, cols, w, even=small)
        elif symbols is not None and cp in symbols.glyphs:
            _, _, cols = symbols.columns(cp, ascent, height)
            table[c] = centred(cols, w - 1 if w > 6 else w)
            table[c] += [0] * (w - len(table[c]))
        else:
            missing.append(f"{c:02X} U+{cp:04X}")
            table[c] = blank
    return table, missing


def emit(symbol, table, height, sources, label):
    """The BitmapFont bytes as a C++ array; equal glyphs share one copy."""
    data = [0, height] + [0] * 510
    seen = {}
    for c in range(1, 256):
        cols = table[c]
        blob = tuple([len(cols)] + glyph_rows(cols, len(cols), height))
        if blob not in seen:
            seen[blob] = len(data)
            data += list(blob)
        off = seen[blob]
        data[2 * c] = off & 0xFF
        data[2 * c + 1] = off >> 8
    lines = [f"// {label}, generated by tools/fonts/make_shell_fonts.py from",
             f"// {sources}. Do not edit; regenerate instead.", "//"]
    lines += ["// " + n for n in NOTICE]
    lines += ['#include "shell/screen/fonts.h"', "", "namespace qrx::screen {", "",
              f"extern const uint8_t {symbol}[] = {{"]
    for i in range(0, len(data), 16):
        lines.append("    " + ", ".join(f"0x{v:02X}" for v in data[i:i + 16]) + ",")
    lines += ["};", "", "}  // namespace qrx::screen", ""]
    return "\n".join(lines), data


def specimen(tables, path, tmp):
    """Both fonts, magnified 2x, as a PNG (through a PGM and convert)."""
    text_lines = [
        ("text", "The quick brown fox jumps over the lazy dog. 0123456789"),
        ("text", "Pellavon: ISSUE 12 - Reading, running & printing (F1 Help)"),
        ("text", "".join(chr(c) for c in range(33, 80))),
        ("text", "".join(chr(c) for c in range(80, 127))),
        ("text", bytes(range(128, 176)).decode("latin-1")),
        ("text", bytes(range(176, 224)).decode("latin-1")),
        ("text", bytes(range(224, 256)).decode("latin-1") + bytes(range(9, 32)).decode("latin-1")),
        ("title", "The Quick Brown Fox Jumps Over The Lazy Dog"),
        ("title", "".join(chr(c) for c in range(33, 80))),
        ("title", "".join(chr(c) for c in range(80, 127)) + "\x1e\x1f"),
    ]
    heights = {"text": 12, "title": 15}
    width = 640
    rows = []
    for kind, s in text_lines:
        h = heights[kind]
        canvas = [[0] * width for _ in range(h + 4)]
        x = 4
        for ch in s.encode("latin-1"):
            cols = tables[kind][ch]
            for i, col in enumerate(cols):
                for r in range(h):
                    if col >> r & 1 and x + i < width:
                        canvas[r + 2][x + i] = 1
            x += len(cols)
        rows += canvas
    scale = 2
    pgm = os.path.join(tmp, "specimen.pgm")
    with open(pgm, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (width * scale, len(rows) * scale))
        for row in rows:
            line = bytes(0x10 if v else 0xF0 for v in row for _ in range(scale))
            for _ in range(scale):
                f.write(line)
    subprocess.run(["convert", pgm, "-strip", "-define", "png:exclude-chunks=date,time", path],
                   check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "src", "shell", "screen"))
    ap.add_argument("--specimen", default=None)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        body = Source(os.path.join(DPI75, "helvR10.pcf.gz"), tmp)
        title = Source(os.path.join(DPI75, "helvB14.pcf.gz"), tmp)
        fixed = Source(os.path.join(MISC, "6x12.pcf.gz"), tmp)
        text, miss1 = build(TEXT12_WIDTHS, 12, 10, body, fixed, "text")
        head, miss2 = build(TITLE15_WIDTHS, 15, 12, title, None, "title")
        if miss1 or miss2:
            sys.exit("glyphs missing:\n  " + "\n  ".join(miss1 + miss2))
        for c in range(1, 256):
            assert len(text[c]) == TEXT12_WIDTHS[c - 1] and len(head[c]) == TITLE15_WIDTHS[c - 1]
        src, _ = emit("FONT_TEXT12_DATA", text, 12,
                      "helvR10.pcf.gz (xfonts-75dpi) and 6x12.pcf.gz (xfonts-base)",
                      "FONT_TEXT12, the body text of the graphics shell (12 rows)")
        with open(os.path.join(args.out, "font_text12.cpp"), "w") as f:
            f.write(src)
        src, _ = emit("FONT_TITLE15_DATA", head, 15, "helvB14.pcf.gz (xfonts-75dpi)",
                      "FONT_TITLE15, the titles of the graphics shell (15 rows)")
        with open(os.path.join(args.out, "font_title15.cpp"), "w") as f:
            f.write(src)
        if args.specimen:
            specimen({"text": text, "title": head}, args.specimen, tmp)


if __name__ == "__main__":
    main()
