#!/usr/bin/env python3
"""Builds the code page 437 glyph tables of the virtual PC (src/pc/font/)
from BDF fonts. Run by hand; the build uses the committed output.

    tools/fonts/make_fonts.py [--source-dir DIR] [--out DIR]

DIR holds the .pcf.gz files (default /usr/share/fonts/X11/misc); pcf2bdf
turns them into BDF. Every table is listed in FONTS below: to add a font,
add a line there (name, source file, cell width and height, how to fit).
"""
import argparse
import gzip
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# name, source, width, height, fit, licence note for the generated file
FONTS = [
    ("8X16", "ter-u16b_unicode.pcf.gz", 8, 16, "exact", "ofl"),
    ("8X14", "ter-u14n_unicode.pcf.gz", 8, 14, "exact", "ofl"),
    ("8X8", "5x8.pcf.gz", 8, 8, "centre", "pd"),
]

LOW = [0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
       0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
       0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
       0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC]

NOTICES = {
    "ofl": [
        "Glyphs derived from a font of Debian's xfonts-terminus package,",
        "Copyright (c) 2010-2014 Dimitar Toshkov Zhekov, with Reserved Font Name",
        "\"Terminus Font\". This table is a Modified Version under the SIL Open",
        "Font License 1.1 (full text in tools/fonts/README.md) and stays under it.",
    ],
    "pd": [
        "Glyphs derived from the misc-fixed 5x8 font of Debian's xfonts-base",
        "package (\"Public domain font. Share and enjoy.\"), centred in the cell,",
        "box-drawing and block characters widened to the full cell.",
    ],
}


def unicode_of(byte):
    if byte < 32:
        return LOW[byte]
    if byte == 127:
        return 0x2302
    return ord(bytes([byte]).decode("cp437"))


def read_bdf(path):
    """Returns (font bounding box, {codepoint: (bbx, rows as ints, row width)})."""
    glyphs = {}
    fbb = None
    with open(path, encoding="latin-1") as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        parts = lines[i].split()
        if parts and parts[0] == "FONTBOUNDINGBOX":
            fbb = tuple(int(v) for v in parts[1:5])
        if parts and parts[0] == "STARTCHAR":
            enc = None
            bbx = None
            rows = []
            i += 1
            while not lines[i].startswith("ENDCHAR"):
                p = lines[i].split()
                if p[0] == "ENCODING":
                    enc = int(p[1])
                elif p[0] == "BBX":
                    bbx = tuple(int(v) for v in p[1:5])
                elif p[0] == "BITMAP":
                    i += 1
                    while not lines[i].startswith("ENDCHAR"):
                        rows.append(lines[i].strip())
                        i += 1
                    break
                i += 1
            if enc is not None and enc >= 0 and bbx is not None:
                bits = [int(r, 16) for r in rows]
                glyphs[enc] = (bbx, bits, len(rows[0]) * 4 if rows else 8)
        i += 1
    return fbb, glyphs


def to_bdf(pcf_gz, tmp):
    raw = os.path.join(tmp, os.path.basename(pcf_gz)[:-3])
    with gzip.open(pcf_gz, "rb") as src, open(raw, "wb") as dst:
        dst.write(src.read())
    bdf = raw[:-4] + ".bdf"
    subprocess.run(["pcf2bdf", "-o", bdf, raw], check=True)
    return bdf


def pixels(fbb, glyph):
    """The glyph as a set of (x, y) in the font's full box, y from the top."""
    (w, h, xo, yo), bits, rw = glyph
    fw, fh, fxo, fyo = fbb
    top = (fh + fyo) - (h + yo)  # rows above the glyph in the font box
    out = set()
    for r, v in enumerate(bits):
        for c in range(w):
            if v >> (rw - 1 - c) & 1:
                out.add((c + xo - fxo, r + top))
    return out


def box_or_block(cp):
    return 0x2500 <= cp <= 0x259F


def synth_block(cp, width, height):
    """Blocks and shades drawn for the cell, so they tile without seams."""
    full = (1 << width) - 1
    half = height // 2
    if cp == 0x2588:
        return [full] * height
    if cp == 0x2580:
        return [full] * half + [0] * (height - half)
    if cp == 0x2584:
        return [0] * half + [full] * (height - half)
    if cp == 0x258C:
        return [full & ~((1 << (width - width // 2)) - 1)] * height
    if cp == 0x2590:
        return [(1 << (width - width // 2)) - 1] * height
    if cp == 0x2591:
        return [0x88 if y % 2 == 0 else 0x22 for y in range(height)]
    if cp == 0x2592:
        return [0xAA if y % 2 == 0 else 0x55 for y in range(height)]
    if cp == 0x2593:
        return [0x77 if y % 2 == 0 else 0xDD for y in range(height)]
    return None


def fit(fbb, glyph, cp, width, height, how):
    px = pixels(fbb, glyph)
    fw, fh = fbb[0], fbb[1]
    rows = [0] * height
    if how == "exact":
        if fw != width or fh != height:
            sys.exit(f"font box {fw}x{fh} is not {width}x{height}")
        for x, y in px:
            if 0 <= x < width and 0 <= y < height:
                rows[y] |= 1 << (width - 1 - x)
        return rows
    # centre: a narrower font in a wider cell
    dy = (height - fh) // 2
    if box_or_block(cp):
        block = synth_block(cp, width, height)
        if block is not None:
            return block
        # Lines run to the cell's edges: each source column is spread so the
        # middle column stays a single column near the centre.
        mid = fw // 2
        left = width // 2 - 1  # where the middle column lands
        cols = {}
        for d in range(width):
            if d < left:
                s = max(0, mid - (left - d)) if d >= left - mid else 0
            elif d == left:
                s = mid
            else:
                s = min(fw - 1, mid + (d - left))
            cols.setdefault(s, []).append(d)
        for x, y in px:
            for d in cols.get(x, []):
                if 0 <= y + dy < height:
                    rows[y + dy] |= 1 << (width - 1 - d)
        return rows
    dx = (width - fw) // 2
    for x, y in px:
        if 0 <= y + dy < height and 0 <= x + dx < width:
            rows[y + dy] |= 1 << (width - 1 - (x + dx))
    return rows


def emit(name, table, width, height, notice, source):
    bits = "uint8_t" if width <= 8 else "uint16_t"
    lines = [f"// Code page 437 in {width} x {height} cells, generated by tools/fonts/make_fonts.py",
             f"// from {source}. Do not edit; regenerate instead.",
             "//"]
    lines += ["// " + n for n in NOTICES[notice]]
    lines += ['#include "pc/font/fonts.h"', "", "namespace pc {", "",
              f"extern const {bits} FONT_DATA_{name}[256][{height}] = {{"]
    fmt = "0x%02X" if width <= 8 else "0x%03X"
    for c in range(256):
        lines.append("    {" + ", ".join(fmt % v for v in table[c]) + f"}},  // {c:02X}")
    lines += ["};", "", "}  // namespace pc", ""]
    return "\n".join(lines)


def nine_wide(table8):
    """The 9-dot cell: a blank ninth column, the eighth repeated for C0h-DFh."""
    out = []
    for c, rows in enumerate(table8):
        out.append([(r << 1) | ((r & 1) if 0xC0 <= c <= 0xDF else 0) for r in rows])
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--source-dir", default="/usr/share/fonts/X11/misc")
    ap.add_argument("--out", default=os.path.join(ROOT, "src", "pc", "font"))
    args = ap.parse_args()
    missing = []
    with tempfile.TemporaryDirectory() as tmp:
        tables = {}
        for name, source, width, height, how, notice in FONTS:
            fbb, glyphs = read_bdf(to_bdf(os.path.join(args.source_dir, source), tmp))
            table = [[0] * height]
            for b in range(1, 256):
                cp = unicode_of(b)
                if cp not in glyphs:
                    missing.append(f"{name}: {b:02X} U+{cp:04X}")
                    table.append([0] * height)
                    continue
                table.append(fit(fbb, glyphs[cp], cp, width, height, how))
            tables[name] = table
            with open(os.path.join(args.out, f"font_{name.lower()}.cpp"), "w") as f:
                f.write(emit(name, table, width, height, notice, source))
        with open(os.path.join(args.out, "font_9x14.cpp"), "w") as f:
            f.write(emit("9X14", nine_wide(tables["8X14"]), 9, 14, "ofl", "ter-u14n_unicode.pcf.gz"))
    if missing:
        sys.exit("glyphs missing:\n  " + "\n  ".join(missing))


if __name__ == "__main__":
    main()
