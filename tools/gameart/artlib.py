"""Small drawing kit for the game's art: canvases of palette indices,
shapes, the 8 x 8 font of the project, Hershey strokes, indexed PNG output."""
import math
import os
import re
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
from ega_codes import code_rgb as code_rgb_ega  # noqa: E402

EGA_TITLE = [0, 56, 53, 13, 19, 49, 40, 8, 28, 38, 54, 24, 3, 27, 7, 63]
EGA_PLAY = [0, 1, 18, 3, 4, 21, 20, 7, 56, 57, 51, 59, 52, 53, 54, 63]
CGA_TITLE = [0, 61, 59, 3]
CGA_PLAY = [0, 61, 59, 63]


TEXT16 = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
          0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]


def code_rgb_cga(code):
    c = TEXT16[(code & 7) | (8 if code & 0x10 else 0)]
    return (c >> 16, (c >> 8) & 255, c & 255)


PALETTES = {
    "egaplay": [code_rgb_ega(c) for c in EGA_PLAY],
    "egatitle": [code_rgb_ega(c) for c in EGA_TITLE],
    "cgaplay": [code_rgb_cga(c) for c in CGA_PLAY],
    "cgatitle": [code_rgb_cga(c) for c in CGA_TITLE],
}


def load_font8():
    path = os.path.join(ROOT, "src", "pc", "font", "font_8x8.cpp")
    rows = re.findall(r"\{((?:0x[0-9A-Fa-f]{2},?\s*){8})\}", open(path).read())
    return [[int(v, 16) for v in r.replace(",", " ").split()] for r in rows[:256]]


FONT8 = load_font8()


def load_hershey(name):
    """A .jhf font (a name of hershey-fonts-data or a path): per glyph its
    left and right bearings and its strokes, lists of (x, y)."""
    path = name if "/" in name else "/usr/share/hershey-fonts/%s.jhf" % name
    data = open(path).read().replace("\r", "")
    glyphs, pos = [], 0
    while pos < len(data):
        if data[pos] == "\n":
            pos += 1
            continue
        count = int(data[pos + 5:pos + 8])
        pos += 8
        body = ""
        while len(body) < 2 * count:
            if data[pos] != "\n":
                body += data[pos]
            pos += 1
        left, right = ord(body[0]) - 82, ord(body[1]) - 82
        strokes, cur = [], []
        for i in range(2, len(body), 2):
            pair = body[i:i + 2]
            if pair == " R":
                if cur:
                    strokes.append(cur)
                cur = []
            else:
                cur.append((ord(pair[0]) - 82, ord(pair[1]) - 82))
        if cur:
            strokes.append(cur)
        glyphs.append((left, right, strokes))
    return glyphs


class Canvas:
    def __init__(self, w, h, fill=0):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return None

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.p[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0, c)
        self.rect(x0, y1, x1, y1, c)
        self.rect(x0, y0, x0, y1, c)
        self.rect(x1, y0, x1, y1, c)

    def bevel(self, x0, y0, x1, y1, fill, light, dark, depth=1):
        self.rect(x0, y0, x1, y1, fill)
        for i in range(depth):
            self.rect(x0 + i, y0 + i, x1 - i, y0 + i, light)
            self.rect(x0 + i, y0 + i, x0 + i, y1 - i, light)
            self.rect(x0 + i, y1 - i, x1 - i, y1 - i, dark)
            self.rect(x1 - i, y0 + i, x1 - i, y1 - i, dark)

    def line(self, x0, y0, x1, y1, c, thick=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0), 1) * 2)
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i / n
            y = y0 + (y1 - y0) * i / n
            if thick == 1:
                self.set(x, y, c)
            else:
                self.disc(x, y, thick / 2.0, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry - 1), int(cy + ry + 2)):
            for x in range(int(cx - rx - 1), int(cx + rx + 2)):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1:
                    self.set(x, y, c)

    def poly(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= y + 0.5 < yb) or (yb <= y + 0.5 < ya):
                    xs.append(xa + (y + 0.5 - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                    self.set(x, y, c)

    def text8(self, x, y, s, c, sx=1, sy=1, bold=False):
        for i, ch in enumerate(s):
            rows = FONT8[ord(ch)]
            for r in range(8):
                for b in range(8):
                    if rows[r] & (0x80 >> b):
                        for dy in range(sy):
                            for dx in range(sx + (1 if bold else 0)):
                                self.set(x + i * 8 * sx + b * sx + dx, y + r * sy + dy, c)

    def text8_width(self, s, sx=1):
        return len(s) * 8 * sx

    def blit(self, other, x, y, transparent=None):
        for yy in range(other.h):
            for xx in range(other.w):
                c = other.p[yy][xx]
                if c != transparent:
                    self.set(x + xx, y + yy, c)

    def crop(self, x, y, w, h):
        out = Canvas(w, h)
        for yy in range(h):
            for xx in range(w):
                v = self.get(x + xx, y + yy)
                out.p[yy][xx] = 0 if v is None else v
        return out

    def map(self, fn):
        out = Canvas(self.w, self.h)
        out.p = [[fn(v) for v in row] for row in self.p]
        return out

    def outline(self, shape_colours, c):
        """Draws c around every pixel whose colour is in shape_colours."""
        marks = []
        for y in range(self.h):
            for x in range(self.w):
                if self.p[y][x] not in shape_colours:
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        if self.get(x + dx, y + dy) in shape_colours:
                            marks.append((x, y))
                            break
        for x, y in marks:
            self.p[y][x] = c

    def save(self, path, palette):
        rgb = PALETTES[palette]
        raw = b"".join(b"\x00" + bytes(row) for row in self.p)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 3, 0, 0, 0))
        png += chunk(b"PLTE", b"".join(bytes(c) for c in rgb))
        png += chunk(b"IDAT", zlib.compress(raw, 9))
        png += chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(png)


def stroke_text(canvas, glyphs, x, y, s, scale, c, thick=1.0, slant=0.0):
    """Hershey text with its cap top at y; returns the x after it."""
    for ch in s:
        left, right, strokes = glyphs[ord(ch) - 32]
        for st in strokes:
            for (ax, ay), (bx, by) in zip(st, st[1:]):
                ax2 = x + (ax - left) * scale - (ay + 12) * scale * slant
                bx2 = x + (bx - left) * scale - (by + 12) * scale * slant
                canvas.line(ax2, y + (ay + 12) * scale, bx2, y + (by + 12) * scale, c, thick)
        x += (right - left) * scale
    return x


def stroke_width(glyphs, s, scale):
    return sum((glyphs[ord(ch) - 32][1] - glyphs[ord(ch) - 32][0]) * scale for ch in s)


def mask_of(img, full, transparent=0):
    """AND mask: 0 where the image has a pixel, all ones (full) elsewhere."""
    return img.map(lambda v: full if v == transparent else 0)
