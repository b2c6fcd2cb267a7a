"""Drawing kit for the shell's pictures: 16-colour EGA canvases written as
indexed PNG files (indices 0-15 as the shell's colour numbers, index 16
transparent), with the dithers, bevels and type a picture of the time used.

Colours 8-15 are the shell's fixed colours; 0-7 come from each picture
group's 8 palette bytes (EGA palette register codes, rgbRGB).
"""
import os
import re

from PIL import Image, ImageDraw, ImageFont

from ega_codes import code_rgb  # noqa: F401 (the scripts take it from here)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# The shell's fixed colours 8-15 as palette register codes.
FIXED = [0x14, 0x26, 0x36, 0x18, 0x03, 0x1B, 0x07, 0x3F]
# Names for the fixed colours, as the pictures use them.
BROWN, ORANGE, YELLOW, TEAL, CYAN, BRIGHT_CYAN, GREY, WHITE = range(8, 16)
BLACK = 0
CLEAR = 16          # transparent: a masked image's mask bit 1

# Colours 0-5 are the same in every group of the sample issue, so the menu
# pictures keep their colours while an article's own palette is set; 6 and
# 7 are each group's own.
SHARED = [0x00, 0x01, 0x38, 0x08, 0x04, 0x02]
BLUE, DARK_GREY, NAVY, RED, GREEN = 1, 2, 3, 4, 5
# What the shell's palette holds before the menu palette is read
# (the opening title screen): the standard EGA colours.
STANDARD_LOW = [0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07]


def palette_rgb(low8):
    """The 16 RGB colours of a group with the palette codes low8 (0-7)."""
    return [code_rgb(c) for c in list(low8) + FIXED]


# Bayer 4 x 4 order: a level l of 0-16 sets the pixels whose rank is below l.
BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


class Canvas:
    def __init__(self, w, h, fill=0):
        self.w, self.h = w, h
        self.img = Image.new("P", (w, h), fill)
        self.draw = ImageDraw.Draw(self.img)
        self.px = self.img.load()

    # -- pixels and shapes -------------------------------------------------
    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            self.px[x, y] = c

    def get(self, x, y):
        return self.px[x, y]

    def rect(self, x1, y1, x2, y2, c):
        """Filled rectangle, corners included."""
        if x2 < x1 or y2 < y1:
            return
        self.draw.rectangle([x1, y1, x2, y2], fill=c)

    def frame(self, x1, y1, x2, y2, c):
        self.draw.rectangle([x1, y1, x2, y2], outline=c)

    def line(self, x1, y1, x2, y2, c, width=1):
        self.draw.line([x1, y1, x2, y2], fill=c, width=width)

    def poly(self, pts, c, outline=None):
        self.draw.polygon(pts, fill=c, outline=outline)

    def ellipse(self, x1, y1, x2, y2, c, outline=None):
        self.draw.ellipse([x1, y1, x2, y2], fill=c, outline=outline)

    def dither(self, x1, y1, x2, y2, c, level, within=None):
        """Sets c on the Bayer pixels of level (0-16) in the rectangle;
        within, when given, limits it to pixels of those colours."""
        for y in range(max(0, y1), min(self.h - 1, y2) + 1):
            for x in range(max(0, x1), min(self.w - 1, x2) + 1):
                if BAYER4[y & 3][x & 3] < level and (within is None or self.px[x, y] in within):
                    self.px[x, y] = c

    def checker(self, x1, y1, x2, y2, c, phase=0, within=None):
        for y in range(max(0, y1), min(self.h - 1, y2) + 1):
            for x in range(max(0, x1), min(self.w - 1, x2) + 1):
                if (x + y + phase) & 1 == 0 and (within is None or self.px[x, y] in within):
                    self.px[x, y] = c

    def vgrad(self, x1, y1, x2, y2, steps, within=None):
        """Vertical gradient through a list of (colour_a, colour_b) bands:
        each band dithers from a to b over its share of the height."""
        self._grad(x1, y1, x2, y2, steps, within, vertical=True)

    def hgrad(self, x1, y1, x2, y2, steps, within=None):
        self._grad(x1, y1, x2, y2, steps, within, vertical=False)

    def _grad(self, x1, y1, x2, y2, steps, within, vertical):
        a0, a1 = (y1, y2) if vertical else (x1, x2)
        n = len(steps)
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                if within is not None and self.px[x, y] not in within:
                    continue
                t = ((y if vertical else x) - a0) * n / (a1 - a0 + 1)
                band = min(n - 1, int(t))
                a, b = steps[band]
                level = int((t - band) * 17)
                self.px[x, y] = b if BAYER4[y & 3][x & 3] < level else a

    def bevel(self, x1, y1, x2, y2, light, dark, face=None, depth=1):
        """A raised panel: light on top and left, dark on bottom and right."""
        if face is not None:
            self.rect(x1, y1, x2, y2, face)
        for i in range(depth):
            self.line(x1 + i, y1 + i, x2 - i, y1 + i, light)
            self.line(x1 + i, y1 + i, x1 + i, y2 - i, light)
            self.line(x1 + i + 1, y2 - i, x2 - i, y2 - i, dark)
            self.line(x2 - i, y1 + i + 1, x2 - i, y2 - i, dark)

    def outline(self, shape, c, diagonal=False):
        """Draws c around the pixels of colours in shape (on pixels not in it)."""
        inside = [[self.px[x, y] in shape for x in range(self.w)] for y in range(self.h)]
        near = [(-1, 0), (1, 0), (0, -1), (0, 1)]
        if diagonal:
            near += [(-1, -1), (1, -1), (-1, 1), (1, 1)]
        for y in range(self.h):
            for x in range(self.w):
                if inside[y][x]:
                    continue
                for dx, dy in near:
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < self.w and 0 <= yy < self.h and inside[yy][xx]:
                        self.px[x, y] = c
                        break

    def paste(self, other, x, y, skip=CLEAR):
        for yy in range(other.h):
            for xx in range(other.w):
                c = other.px[xx, yy]
                if c != skip:
                    self.set(x + xx, y + yy, c)

    def crop(self, x1, y1, x2, y2):
        c = Canvas(x2 - x1 + 1, y2 - y1 + 1)
        c.img = self.img.crop((x1, y1, x2 + 1, y2 + 1))
        c.draw = ImageDraw.Draw(c.img)
        c.px = c.img.load()
        return c

    def copy(self):
        return self.crop(0, 0, self.w - 1, self.h - 1)

    # -- type ----------------------------------------------------------------
    def bitmap_text(self, x, y, text, c, font="8x14", bold=False, shadow=None, spacing=0):
        """Code page 437 bitmap type from the virtual PC's font tables."""
        glyphs, cell_h = pc_font(font)
        for ch in text:
            rows = glyphs[ord(ch) & 0xFF]
            for dy, bits in enumerate(rows):
                for dx in range(8):
                    if bits & (0x80 >> dx):
                        if shadow is not None:
                            self.set(x + dx + 1, y + dy + 1, shadow)
                            if bold:
                                self.set(x + dx + 2, y + dy + 1, shadow)
            for dy, bits in enumerate(rows):
                for dx in range(8):
                    if bits & (0x80 >> dx):
                        self.set(x + dx, y + dy, c)
                        if bold:
                            self.set(x + dx + 1, y + dy, c)
            x += 8 + spacing + (1 if bold else 0)
        return x

    def ttf_mask(self, text, face, size):
        """A two-level mask of text in a TrueType face (no smoothing)."""
        font = ImageFont.truetype(face, size)
        l, t, r, b = font.getbbox(text)
        m = Image.new("1", (r - l + 2, b - t + 2), 0)
        d = ImageDraw.Draw(m)
        d.fontmode = "1"
        d.text((-l + 1, -t + 1), text, font=font, fill=1)
        return m

    def stamp(self, mask, x, y, c):
        """Sets c where the mask (a PIL "1" image) is set."""
        mp = mask.load()
        for yy in range(mask.size[1]):
            for xx in range(mask.size[0]):
                if mp[xx, yy]:
                    self.set(x + xx, y + yy, c)

    # -- output ----------------------------------------------------------------
    def save(self, path, low8):
        """Indexed PNG: entries 0-15 the group's colours, 16 transparent."""
        img = self.img.copy()
        pal = []
        for rgb in palette_rgb(low8):
            pal += list(rgb)
        pal += [255, 0, 255]
        img.putpalette(pal)
        transparent = any(v == CLEAR for v in img.getdata())
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if transparent:
            img.save(path, transparency=CLEAR, optimize=False)
        else:
            img.save(path, optimize=False)
        return path


FACE_DIR = "/usr/share/fonts/truetype/dejavu/"
SERIF_BOLD = FACE_DIR + "DejaVuSerif-Bold.ttf"
SERIF_BOLD_ITALIC = FACE_DIR + "DejaVuSerif-BoldItalic.ttf"
SERIF_ITALIC = FACE_DIR + "DejaVuSerif-Italic.ttf"
SANS_BOLD = FACE_DIR + "DejaVuSans-Bold.ttf"
SANS = FACE_DIR + "DejaVuSans.ttf"
CONDENSED_BOLD = FACE_DIR + "DejaVuSansCondensed-Bold.ttf"

_FONTS = {}


def pc_font(name):
    """The glyph table of one of the virtual PC's fonts (src/pc/font)."""
    if name not in _FONTS:
        path = os.path.join(ROOT, "src", "pc", "font", "font_%s.cpp" % name)
        text = open(path, encoding="utf-8").read()
        rows = []
        for m in re.finditer(r"\{((?:0x[0-9A-Fa-f]{2},?\s*)+)\}", text):
            rows.append([int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", m.group(1))])
        _FONTS[name] = (rows, len(rows[0]))
    return _FONTS[name]


def bitmap_width(text, bold=False, spacing=0):
    return len(text) * (8 + spacing + (1 if bold else 0))
