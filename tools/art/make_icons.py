#!/usr/bin/python3
"""Draws the program's icon: a 3.5-inch disk of the magazine in the 16
standard EGA colours, drawn pixel by pixel at each size it is shown at
natively (16, 24, 32, 48, 64); the build enlarges 64 to 128 and 256 by
whole pixels (tools/icons). Writes assets/icons/pellavon-N.png."""
import os

from PIL import Image

from ega import Canvas, ROOT, code_rgb, pc_font

# The standard EGA colours, as a text-mode screen shows them.
EGA16 = [0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F]
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LGREY, DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(16)
CLEAR = 16


def glyph(c, x, y, ch, colour, scale, font="8x8", bold=False):
    rows, _ = pc_font(font)
    for dy, bits in enumerate(rows[ord(ch)]):
        for dx in range(8):
            if bits & (0x80 >> dx):
                for k in range(2 if bold else 1):
                    c.rect(x + (dx + k) * scale, y + dy * scale, x + (dx + k + 1) * scale - 1,
                           y + (dy + 1) * scale - 1, colour)


def draw(s):
    c = Canvas(s, s, CLEAR)
    u = s / 32.0                       # one pixel of the 32-pixel design
    def p(v):
        return int(round(v * u))
    m = max(1, p(1))
    x1, y1, x2, y2 = m - 1, m - 1, s - m, s - m
    # The body, its top right corner cut, a black edge and a bevel.
    cut = max(2, p(3))
    c.poly([(x1, y1), (x2 - cut, y1), (x2, y1 + cut), (x2, y2), (x1, y2)], BLUE, outline=BLACK)
    c.line(x1 + 1, y1 + 1, x2 - cut - 1, y1 + 1, LBLUE)
    c.line(x1 + 1, y1 + 1, x1 + 1, y2 - 1, LBLUE)
    if s >= 32:
        c.line(x1 + 2, y2 - 1, x2 - 1, y2 - 1, BLACK)
    # The metal shutter with its window.
    sx1, sx2, sy2 = p(9), p(23), p(12)
    c.rect(sx1, y1 + 1, sx2, sy2, LGREY)
    c.line(sx1, sy2, sx2, sy2, DGREY)
    c.line(sx2, y1 + 1, sx2, sy2, DGREY)
    if s >= 24:
        c.line(sx1, y1 + 1, sx1, sy2 - 1, WHITE)
    wx1, wx2 = p(16), p(20) - (1 if s < 24 else 0)
    c.rect(wx1, y1 + 1 + max(1, p(2)), wx2, sy2 - max(1, p(2)), BLUE)
    # The label: white paper with the magazine's red band and its letter.
    lx1, ly1, lx2, ly2 = p(6), p(16), p(26) - 1, y2 - max(1, p(1))
    c.rect(lx1, ly1, lx2, ly2, WHITE)
    c.line(lx1, ly2, lx2, ly2, LGREY)
    c.line(lx2, ly1, lx2, ly2, LGREY)
    band = max(1, p(3))
    c.rect(lx1, ly1, lx2 - 1, ly1 + band - 1, RED)
    if s >= 32:
        c.line(lx1, ly1 + band - 1, lx2 - 1, ly1 + band - 1, LRED)
        c.set(lx1, ly1 + band - 1, RED)
    if s >= 32:
        scale = s // 32
        gx = lx1 + max(1, p(2))
        gy = ly1 + band + max(1, p(1))
        glyph(c, gx, gy, "P", BLUE, scale, bold=True)
        # Lines of type beside the letter.
        tx = gx + 10 * scale
        for i, ty in enumerate(range(gy + scale, ly2 - scale, 2 * scale)):
            c.rect(tx, ty, lx2 - 2 * scale - (3 * scale if i % 2 else 0), ty + scale - 1, DGREY)
    else:
        # Too small for a letter: a blue mark and a line of type.
        ty = ly1 + band + 1
        c.rect(lx1 + 1, ty, lx1 + 2 if s > 16 else lx1 + 1, ly2 - 1, BLUE)
        for yy in range(ty, ly2, 2):
            c.line(lx1 + (4 if s > 16 else 3), yy, lx2 - 2, yy, LGREY if s == 16 else DGREY)
    # The write-protect hole and the corner hole.
    if s >= 24:
        h = max(1, p(2))
        c.rect(x1 + max(2, p(2)), y2 - max(2, p(2)) - h + 1, x1 + max(2, p(2)) + h - 1, y2 - max(2, p(2)), BLACK)
    return c


def save(c, path):
    img = c.img.copy()
    pal = []
    for code in EGA16:
        pal += list(code_rgb(code))
    pal += [255, 0, 255]
    img.putpalette(pal)
    img.save(path, transparency=CLEAR, optimize=False)


if __name__ == "__main__":
    out = os.path.join(ROOT, "assets", "icons")
    os.makedirs(out, exist_ok=True)
    for size in (16, 24, 32, 48, 64):
        save(draw(size), os.path.join(out, "pellavon-%d.png" % size))
