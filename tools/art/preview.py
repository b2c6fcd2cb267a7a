#!/usr/bin/python3
"""Mock screens of the graphics shell, composed from the PNG sources, to
look at the art as a reader will see it (640 x 350, EGA colours, each
pixel shown 1 x 1 and a copy doubled):

    tools/art/preview.py [--out DIR]

writes menu.png (the menu screen), article-NAME.png (an article page),
title.png and title-slide.png (the opening title screen, at its end and
half way through the slide), and for every article with a graphics script
script-NAME.png (its title screen when the animations have run) and
script-NAME.gif (the animation, step by step). The script is played by
the rules of the shell's script player; text is set in the shell's own
fonts; the window, bars and panels the shell draws are a mock.
"""
import argparse
import os
import re

from PIL import Image, ImageDraw

import ega
from ega import CLEAR, STANDARD_LOW, ROOT

ISSUE = os.path.join(ROOT, "assets", "issue")
PICTURES = os.path.join(ISSUE, "pictures")
STANDARD = os.path.join(ROOT, "assets", "standard")
FULL = (0, 0, 639, 349)


# -- libraries from their sources -----------------------------------------------------

class Picture:
    def __init__(self, path):
        img = Image.open(path)
        self.path = path
        self.w, self.h = img.size
        self.px = list(img.getdata()) if img.mode == "P" else None
        if self.px is None:
            raise SystemExit("%s: not an indexed PNG" % path)
        self.masked = "transparency" in img.info
        pal = img.getpalette()[:48]
        self.palette = [tuple(pal[i * 3:i * 3 + 3]) for i in range(16)]

    def at(self, x, y):
        return self.px[y * self.w + x]


def read_groups(folder):
    groups = []
    for line in open(os.path.join(folder, "groups.txt"), encoding="utf-8"):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, *files = line.split()
        paths = []
        for f in files:
            paths += menu_pictures(os.path.join(folder, f[1:])) if f.startswith("@") else [f]
        pics = [Picture(os.path.join(folder, f)) for f in paths]
        # the group's colours 0-7: those of its first picture
        groups.append((name, pics, pics[0].palette[:8]))
    return groups


def menu_pictures(table):
    """The pictures of the top-level entries, by title, from a menu table."""
    by_title = {}
    for line in open(table, encoding="utf-8"):
        if line.strip() and not line.startswith("#"):
            title, f = line.rsplit("=", 1)
            by_title[title.strip()] = f.strip()
    return [by_title[title] for title, _, _ in read_menu()]


def find_group(groups, name):
    for i, (n, pics, pal) in enumerate(groups):
        if n == name:
            return i
    return -1


# -- the shell's fonts ---------------------------------------------------------------------

class ShellFont:
    """One of the shell's proportional fonts, read from its generated table
    (src/shell/screen/font_*.cpp): a width byte and rows per glyph."""

    def __init__(self, name):
        text = open(os.path.join(ROOT, "src", "shell", "screen", "font_%s.cpp" % name), encoding="utf-8").read()
        body = text[text.index("DATA[] = {"):]
        body = body[:body.index("};")]
        self.data = bytes(int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", body))
        self.height = self.data[1]

    def glyph(self, ch):
        code = ord(ch) & 0xFF if ord(ch) < 256 else ord("?")
        if code == 0:
            return 0, []
        at = self.data[2 * code] | self.data[2 * code + 1] << 8
        w = self.data[at]
        per = (w + 7) // 8
        rows = [self.data[at + 1 + r * per: at + 1 + (r + 1) * per] for r in range(self.height)]
        return w, rows

    def width(self, text):
        return sum(self.glyph(ch)[0] for ch in text)


FONTS = {}


def shell_font(name):
    if name not in FONTS:
        FONTS[name] = ShellFont(name)
    return FONTS[name]


# -- the screen -------------------------------------------------------------------------

class Screen:
    def __init__(self):
        self.px = [[0] * 640 for _ in range(350)]
        self.clip = FULL
        self.palette = ega.palette_rgb(STANDARD_LOW)

    def set_palette_low(self, rgb8):
        self.palette = list(rgb8) + ega.palette_rgb(STANDARD_LOW)[8:]

    def set_clip(self, r):
        x1, y1, x2, y2 = r
        self.clip = (x1 // 8 * 8, y1, (x2 + 1) // 8 * 8 - 1, y2)

    def bar(self, x1, y1, x2, y2, c, pattern=0xFFFF):
        if x1 > x2:
            x1, x2 = x2, x1
        if y1 > y2:
            y1, y2 = y2, y1
        for y in range(max(0, y1), min(349, y2) + 1):
            bits = (pattern >> 8) & 0xFF if y % 2 == 0 else pattern & 0xFF
            for x in range(max(0, x1), min(639, x2) + 1):
                if bits & (0x80 >> (x & 7)):
                    self.px[y][x] = c & 15

    def line(self, x1, y1, x2, y2, c):
        img = Image.new("P", (640, 350), 255)
        ImageDraw.Draw(img).line([x1, y1, x2, y2], fill=c)
        d = img.load()
        for y in range(max(0, min(y1, y2)), min(349, max(y1, y2)) + 1):
            for x in range(max(0, min(x1, x2)), min(639, max(x1, x2)) + 1):
                if d[x, y] != 255:
                    self.px[y][x] = c

    def bevel(self, x1, y1, x2, y2, light, face, dark):
        self.bar(x1, y1, x2, y2, face)
        self.line(x1, y1, x2, y1, light)
        self.line(x1, y1, x1, y2, light)
        self.line(x1 + 1, y2, x2, y2, dark)
        self.line(x2, y1 + 1, x2, y2, dark)

    def put(self, x, y, pic, clip=True):
        """putImage / putMaskedImage by the picture's kind, clipped."""
        cx1, cy1, cx2, cy2 = self.clip if clip else FULL
        for yy in range(pic.h):
            sy = y + yy
            if sy < cy1 or sy > cy2:
                continue
            row = self.px[sy]
            base = yy * pic.w
            for xx in range(pic.w):
                sx = x + xx
                if cx1 <= sx <= cx2:
                    c = pic.px[base + xx]
                    if c != CLEAR:
                        row[sx] = c

    def get_image(self, x1, y1, x2, y2):
        cx1, cy1, cx2, cy2 = self.clip
        x1, y1, x2, y2 = max(x1, cx1), max(y1, cy1), min(x2, cx2), min(y2, cy2)
        if x1 > x2 or y1 > y2:
            return None
        return (x2 - x1 + 1, y2 - y1 + 1, [self.px[y][x1:x2 + 1] for y in range(y1, y2 + 1)])

    def restore_image(self, x, y, img):
        w, h, rows = img
        cx1, cy1, cx2, cy2 = self.clip
        x, y = max(x, cx1), max(y, cy1)
        for yy in range(h):
            if y + yy > cy2 or y + yy > 349:
                break
            for xx in range(w):
                if x + xx <= cx2 and x + xx <= 639:
                    self.px[y + yy][x + xx] = rows[yy][xx]

    def text(self, x, y, s, c, font="text12", bold=False):
        """Text in one of the shell's fonts; bold draws each glyph twice,
        a pixel apart. Returns the width taken."""
        f = shell_font(font)
        x0 = x
        for ch in s:
            w, rows = f.glyph(ch)
            for dy, row in enumerate(rows):
                for dx in range(w):
                    if row[dx // 8] & (0x80 >> (dx % 8)):
                        for b in ((0, 1) if bold else (0,)):
                            if 0 <= x + dx + b < 640 and 0 <= y + dy < 350:
                                self.px[y + dy][x + dx + b] = c
            x += w + (1 if bold else 0)
        return x - x0

    def text_width(self, s, font="text12", bold=False):
        return shell_font(font).width(s) + (len(s) if bold else 0)

    def image(self):
        img = Image.new("P", (640, 350))
        img.putdata([c for row in self.px for c in row])
        pal = []
        for rgb in self.palette:
            pal += list(rgb)
        img.putpalette(pal)
        return img.convert("RGB")


def save(screen, path):
    img = screen.image()
    img.save(path)
    img.resize((1280, 700), Image.NEAREST).save(path.replace(".png", "-x2.png"))


# -- the issue's menu ------------------------------------------------------------------

def read_menu():
    lines = open(os.path.join(ISSUE, "menu.qry"), encoding="utf-8").read().splitlines()[2:]
    entries, depth, i = [], 0, 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r"(\d*)([A-Za-z]*):([^,]*)(?:,([^,]*))?", line)
        i += 1
        if not m:
            continue
        flags, title, fname = m.group(2).upper(), m.group(3), m.group(4) or ""
        if "C" in flags:
            i += 1
        if depth == 0:
            entries.append((title, fname, "S" in flags))
        if "S" in flags:
            depth += 1
        if "Z" in flags:
            depth -= 1
    return entries


def read_contents():
    lines = open(os.path.join(ISSUE, "contents.qry"), encoding="utf-8").read().splitlines()[1:]
    items, cur = [], []
    for line in lines:
        if line.strip() == "":
            if cur:
                items.append(cur)
            cur = []
        else:
            cur.append(line)
    if cur:
        items.append(cur)
    return items


def wrap(screen, text, width):
    words, lines, cur = text.split(), [], ""
    for w in words:
        t = (cur + " " + w).strip()
        if screen.text_width(t) > width and cur:
            lines.append(cur)
            cur = w
        else:
            cur = t
    if cur:
        lines.append(cur)
    return lines


def draw_menu_column(s, shell, entries, layout, focus=None):
    mast = shell[0]
    s.bar(437, 0, 639, 349, 0)
    s.line(438, 0, 438, 349, 11)
    s.put(439, 0, mast)
    s.bevel(439, mast.h - 3, 438 + mast.w, 349, 13, 12, 11)
    for j, (title, fname, head) in enumerate(entries):
        x1, y1, x2, y2, pic, c, ly = layout[j]
        s.bar(x1, y1, x2, y2, 0)
        s.bar(x1 + 2, y1 + 2, x2 - 2, y2 - 2, 11)
        if pic:
            s.put(x1, y1, pic)
        s.bar(x1 + 44, c, 639, c + 17, 0)
        frame = 12 if focus is None or focus != j else 11
        s.line(x1 + 45, c + 1, 638, c + 1, frame)
        s.line(x1 + 45, c + 1, x1 + 45, c + 16, frame)
        s.line(x1 + 46, c + 16, 638, c + 16, 11)
        s.line(638, c + 2, 638, c + 16, 11)
        s.bar(x1 + 44, c + 18, 438 + mast.w, c + 18, 11, 0xAA55)
        s.bar(x1 + 44, c + 18, 438 + mast.w, c + 18, 8, 0x55AA)
        colour = 9 if focus is None or focus != j else 0
        tx = layout.title_x
        s.text(tx, ly, title, colour, bold=True)
        if head:
            s.text(639 - s.text_width("\x1f", bold=True), ly, "\x1f", 0, bold=True)
        if focus is not None and focus != j:
            s.bar(x1 + 46, c + 2, 637, c + 15, 12, 0xAA55)


class Layout(list):
    title_x = 518


def menu_layout(s, entries, pics):
    lay = Layout()
    column_x, gap = 460, 58
    widest = max(s.text_width(t, bold=True) for t, _, _ in entries)
    over = widest + 3 + column_x + gap - 639
    if over > 0:
        gap -= over // 2 + 3
        over -= over // 2 - 3
        if over > 0:
            column_x -= over
    lay.title_x = column_x + gap
    n = len(entries)
    first = pics[0]
    y = 64 + first.h + 10
    rest = sum(p.h + 2 for p in pics[1:n])
    step_gap = int((349 - y - rest) / (n - 1)) if n > 1 else 0
    rects = [(column_x, 64, column_x + first.w - 1, 64 + first.h - 1)]
    for p in pics[1:n]:
        rects.append((column_x, y, column_x + p.w - 1, y + p.h - 1))
        y += p.h + step_gap
    for j in range(n):
        x1, y1, x2, y2 = rects[j]
        h = y2 - y1 + 1
        c = y1 + (h - 20) // 2
        lay.append((x1, y1, x2, y2, pics[j] if j < len(pics) else None, c, c + 4))
    return lay


def draw_window_frame(s):
    s.bevel(16, 12, 436, 341, 15, 14, 11)
    s.bevel(18, 14, 434, 339, 11, 14, 15)


def draw_buttons(s, shell, pics, dimmed):
    for i, (pic, dim) in enumerate(zip(pics, dimmed)):
        x1 = 68 * (i + 1) - 7
        if pic is None:
            continue
        s.put(x1, 329, pic)
        if dim:
            s.bar(x1 + 2, 331, x1 + 62, 345, 14, 0xAA55)


def menu_screen(std, iss, out):
    shell = std[0][1]
    s = Screen()
    s.set_palette_low(iss[0][2])
    entries = read_menu()
    pics = iss[0][1]
    if len(pics) != len(entries):
        print("warning: group 1 has %d pictures for %d top-level entries" % (len(pics), len(entries)))
    lay = menu_layout(s, entries, pics)
    draw_menu_column(s, shell, entries, lay)
    # main window
    s.text(0, 0, "QRX 12 Autumn 1993", 11, bold=True)
    s.put(220, 2, shell[13])
    draw_window_frame(s)
    s.bar(35, 24, 415, 49, 7, 0x55AA)
    s.bar(35, 24, 415, 49, 3, 0xAA55)
    s.bar(35, 50, 415, 320, 0)
    s.text(43, 32, "ISSUE 12", 14, "title15", bold=True)
    w = s.text_width("CONTENTS", "title15", True)
    s.text(407 - w, 32, "CONTENTS", 14, "title15", bold=True)
    items = read_contents()
    for j, item in enumerate(items[:len(lay)]):
        x1, y1, x2, y2, pic, c, ly = lay[j]
        lines = []
        for k, t in enumerate(item):
            lines += [(t, k)] if k < 2 else [(l, k) for l in wrap(s, t, 380)]
        h = y2 - y1 + 1
        y = y1 + (h - 11 * len(lines)) // 2
        for t, k in lines:
            w = s.text_width(t, bold=k == 0)
            x = 35 + (380 - w) // 2 if k < 2 else 35
            s.text(x, y, t, 13 if k == 0 else (12 if k == 1 else 14), bold=k == 0)
            y += 11
    # buttons 3-5 on the main menu, the pointer on entry 1 (Install shows)
    draw_buttons(s, shell, [None, None, shell[9], shell[7], shell[8]], [False] * 5)
    ptr = shell[1]
    x1, y1, x2, y2, pic, c, ly = lay[0]
    s.put(437 - (ptr.w - 1) // 2, c - 3, ptr)
    s.text(lay.title_x, ly, entries[0][0], 0, bold=True)
    save(s, os.path.join(out, "menu.png"))
    return lay, entries


# -- articles -------------------------------------------------------------------------

def read_article(name):
    path = os.path.join(ISSUE, "text", name.lower())
    return open(path, encoding="utf-8").read().splitlines()


def banner_colours(lines):
    for l in lines:
        if "BANNER COLORS" in l.upper():
            a, b = l.upper().split("BANNER COLORS")[1].split()[:2]
            return int(a), int(b)
    return 7, 3


def article_window(s, banner, title=None):
    draw_window_frame(s)
    s.bar(35, 24, 415, 49, banner[0], 0x55AA)
    s.bar(35, 24, 415, 49, banner[1], 0xAA55)
    s.bar(35, 62, 415, 300, 14)
    if title:
        draw_title(s, title)


def draw_title(s, title):
    """The article title in the title font, letter-spaced toward 300
    pixels, each character glyph width + 2 apart, drawn twice in colour 10
    over a shadow in colour 11, centred between x = 115 and 415."""
    f = shell_font("title15")
    sp = f.glyph("\x01")[0] + 1
    n = len(title)
    natural = f.width(title) + 2 * n
    gap = (300 - natural) // n if n else 0
    spacer = ""
    if gap > 0:
        gap = max(sp + 1, min(sp + 16, gap))
        spacer = chr(gap - sp) if gap <= sp + 8 else chr(gap - sp - 8) + chr(8 - sp)
    text = title[:1] + "".join(spacer + ch for ch in title[1:])
    width = sum(f.glyph(ch)[0] + 2 for ch in text)
    x = 115 + (300 - width) // 2
    for ch in text:
        s.text(x + 1, 32, ch, 11, "title15")
        s.text(x + 2, 32, ch, 11, "title15")
        s.text(x, 31, ch, 10, "title15")
        s.text(x + 1, 31, ch, 10, "title15")
        x += f.glyph(ch)[0] + 2


def article_page(std, iss, lay, entries, fname, title, logo, banner, lines, out, tag, palette):
    shell = std[0][1]
    s = Screen()
    s.set_palette_low(palette)
    draw_menu_column(s, shell, entries, lay, focus=next(
        (j for j, e in enumerate(entries) if e[1].upper() == fname.upper()), 0))
    s.text(0, 0, "QRX 12 Autumn 1993", 11, bold=True)
    s.put(220, 2, shell[13])
    article_window(s, banner, title.upper())
    s.put(45, 16, logo)
    back, fwd = shell[11], shell[12]
    s.put(165, 308, back)
    s.put(249, 308, fwd)
    s.bar(165 + back.w, 308, 248, 308 + back.h - 1, 14)
    ind = "1/3"
    w = s.text_width(ind)
    s.text(165 + back.w + (248 - 165 - back.w - w) // 2, 311, ind, 0)
    y = 62
    text, skipping = [], False
    for line in lines[1:]:
        if line.strip().upper() in ("SG", "AG"):
            skipping = True
        elif skipping:
            skipping = line != ""
        elif "BANNER COLORS" not in line.upper():
            text.append(line)
    for line in text:
        if y > 286:
            break
        if line.startswith("^P"):
            break
        t = re.sub(r"\^[BUSOHCRF]", "", line)
        bold = "^B" in line
        centred = line.startswith("^C")
        w = s.text_width(t, bold=bold)
        s.text(35 + ((380 - w) // 2 if centred else 0), y, t, 0, bold=bold)
        y += 14
    draw_buttons(s, shell, [shell[4], shell[5], shell[6], shell[10], shell[8]],
                 [False, True, False, False, False])
    ptr = shell[2]
    j = next((j for j, e in enumerate(entries) if e[1].upper() == fname.upper()), 0)
    s.put(437 - (ptr.w - 1) // 2, lay[j][5] - 3, ptr)
    save(s, os.path.join(out, "article-%s.png" % tag))


# -- the graphics script player ----------------------------------------------------------

def unsigned(st):
    m = re.search(r"\d+", st[0])
    if not m:
        st[0] = ""
        return 0
    st[0] = st[0][m.end():]
    return int(m.group())


def signed_run(st):
    m = re.search(r"[-+0-9]+", st[0])
    if not m:
        st[0] = ""
        return None
    st[0] = st[0][m.end():]
    try:
        return int(m.group())
    except ValueError:
        return 0


def pair(st, prev):
    if st[0] == "":
        return prev
    x = signed_run(st)
    if x is None:
        return prev
    if st[0] != "":
        y = signed_run(st)
        if y is None:
            y = prev[1]
    else:
        y = prev[1]
    return (x, y)


def sign(v):
    return (v > 0) - (v < 0)


def idiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


class Channel:
    def __init__(self):
        self.kind = ""
        self.repeat = 0
        self.origin = self.target = self.step = self.pos = self.prev = (0, 0)
        self.window = (0, 0, 0, 0)
        self.wdelta = (0, 0, 0, 0)
        self.delay = 0
        self.index = 0
        self.frames = []
        self.bg = None          # a shared list [saved image or None]


def parse_channel(line, chans, images, warnings):
    c = Channel()
    c.kind = line[:1].upper()
    st = [line[1:]]
    while "#" in st[0]:
        n = unsigned(st)
        if st[0].startswith("-"):
            m = unsigned(st)
            c.frames += list(range(n, m + 1))
        else:
            c.frames.append(n)
    if len(c.frames) > 16:
        warnings.append("more than 16 frames: " + line)
        c.frames = c.frames[:16]
    c.repeat = unsigned(st)
    k = c.kind
    if k == "T":
        p = pair(st, None)
        if p is not None:
            c.pos = p
        c.origin = c.target = c.pos
        c.prev = c.pos
    elif k in "LSB":
        c.origin = pair(st, c.origin) or c.origin
        c.target = pair(st, c.target) or c.target
        n = unsigned(st)
        if n == 0:
            warnings.append("a move of 0 steps: " + line)
            n = 1
        if k == "L":
            rest = st[0].lstrip()
            if rest[:1].upper() == "W":
                st[0] = rest[1:]
                a = pair(st, (0, 0))
                b = pair(st, (0, 0))
                c.window = (a[0], a[1], b[0], b[1])
            sx = idiv(c.target[0] - c.origin[0] + 1, n)
            sy = idiv(c.target[1] - c.origin[1] + 1, n)
            c.step = (sx, sy)
            c.origin = (c.target[0] - sx * n, c.target[1] - sy * n)
            c.target = (c.target[0] + sx, c.target[1] + sy)
            c.pos = c.origin
        else:
            ox, oy = c.origin
            tx, ty = c.target
            ex = (tx - ox + 1) if k == "B" else (tx - ox + sign(tx - ox))
            dx = idiv(ex, n)
            if dx != 0:
                dx = (dx + 7) // 8 * 8 if dx > 0 else -((-dx + 7) // 8 * 8)
                n = idiv(ex, dx)
            ey = (ty - oy + 1) if k == "B" else (ty - oy + sign(ty - oy))
            dy = idiv(ey, n) if n else 0
            c.step = (dx, dy)
            if k == "S":
                c.origin = (tx - dx * n, ty - dy * n)
                c.target = (tx + dx, ty + dy)
            else:
                c.target = (ox + dx * n + dx, oy + dy * n + dy)
            f = images[c.frames[0]] if c.frames else None
            w = (f.w & 15) if f else 0
            h = (f.h & 15) if f else 0
            wx1, wy1, wx2, wy2 = FULL
            d = [0, 0, 0, 0]
            ox, oy = c.origin
            tx, ty = c.target
            px, py = c.prev
            if dy < 0:
                d[1] = dy
                wy2 = oy
                wy1 = oy + dy
                py = ty
                ox, oy = ox + dx, oy + dy
            elif dy > 0:
                d[3] = dy
                wy1 = oy
                wy2 = oy + dy
                py = oy
                if k == "S":
                    oy -= h
                    ty -= h
            if dx < 0:
                d[0] = dx
                wx2 = (ox + 8) // 8 * 8 - 1
                wx1 = (ox + dx + 7) // 8 * 8
                px = tx
            elif dx > 0:
                d[2] = dx
                wx1 = ox // 8 * 8
                wx2 = (ox + dx + 1) // 8 * 8 - 1
                px = ox
                if k == "S":
                    ox -= w
                    tx -= w
            c.window = (wx1, wy1, wx2, wy2)
            c.wdelta = tuple(d)
            c.origin, c.target, c.prev = (ox, oy), (tx, ty), (px, py)
            c.pos = c.origin
    elif k == "C":
        c.origin = pair(st, c.origin) or c.origin
        c.step = pair(st, c.step) or c.step
        start = unsigned(st)
        final = unsigned(st)
        inc = unsigned(st)
        extra = unsigned(st)
        c.pos = (start, final)
        c.target = (inc, extra)
    elif k == "W":
        a = pair(st, (0, 0))
        b = pair(st, (0, 0))
        c.window = (a[0], a[1], b[0], b[1])
    elif k == "R":
        first = c.frames[0] if c.frames else 0
        src = None
        for j in range(len(chans) - 1, -1, -1):
            if chans[j].frames and chans[j].frames[0] == first and chans[j].kind != "R":
                src = j
                break
        if src is None:
            warnings.append("nothing to remove: " + line)
        else:
            o = chans[src]
            c.bg = o.bg
            c.step = o.step
            c.pos = (o.target[0] - o.step[0], o.target[1] - o.step[1])
            c.window = o.window
            c.origin = o.origin
            c.frames = [src]
    elif k == "P":
        c.frames = [0]
    else:
        warnings.append("unknown kind: " + line)
        return None
    c.delay = unsigned(st)
    rest = st[0].lstrip(" ")
    if rest[:1] == "B":
        c.bg = [None]
    elif rest[:1] == "P":
        for o in reversed(chans):
            if o.bg is not None and o.kind != "R":
                c.bg = o.bg
                break
        else:
            c.bg = [None]
    return c


def read_script(lines, groups, warnings):
    """The placed pictures, logo, delayed-logo flag, channels and palette."""
    i = 0
    while i < len(lines) and lines[i].strip().upper() not in ("SG", "AG"):
        i += 1
    if i == len(lines):
        return None
    placed, logo, delay_logo, chans, images, pal = [], None, False, [], [None] * 61, None
    cur = lines[i].strip().upper()
    i += 1
    if cur == "SG":
        name = lines[i]
        i += 1
        g = find_group(groups, name)
        if g >= 0:
            pics, pal = groups[g][1], groups[g][2]
            logo = pics[0]
            k = 1
            while i < len(lines) and lines[i] != "" and lines[i].upper() != "AG":
                if lines[i].upper() == "DELAYICON":
                    delay_logo = True
                else:
                    k += 1
                    st = [lines[i]]
                    while st[0].strip():
                        p = pair(st, (0, 0))
                        placed.append((p[0], p[1], pics[k - 1]))
                i += 1
        else:
            warnings.append("no group " + name)
            i -= 1
        if i < len(lines) and lines[i] == "":
            return placed, logo, delay_logo, chans, images, pal
        i += 1
    if i < len(lines) and lines[i] != "":
        g = find_group(groups, lines[i])
        if g < 0:
            warnings.append("no group " + lines[i])
            return placed, logo, delay_logo, chans, images, pal
        pics = groups[g][1]
        pal = groups[g][2]
        for n, p in enumerate(pics):
            images[n + 1] = p
        i += 1
        while i < len(lines) and lines[i] != "":
            line = lines[i]
            if line[:5] == "SIMUL":
                i += 1
                line = lines[i]
            c = parse_channel(line, chans, images, warnings)
            if c is not None:
                chans.append(c)
            i += 1
    return placed, logo, delay_logo, chans, images, pal


def play(s, chans, images, frames_out):
    """Runs each channel to its end, untouched by keys, recording frames
    (screen image, ticks shown)."""
    def show(ticks):
        frames_out.append((s.image(), ticks))

    def put_frame(c, img_no, pos):
        pic = images[img_no] if 0 < img_no < len(images) else None
        if pic is not None:
            s.put(pos[0], pos[1], pic)

    def keep_background(c, pic, at):
        """Puts back what the channel saved at at, or saves it there first."""
        if c.bg is None:
            return
        if c.bg[0] is not None:
            s.restore_image(at[0], at[1], c.bg[0])
        else:
            c.bg[0] = s.get_image(at[0], at[1], at[0] + pic.w - 1, at[1] + pic.h - 1)

    for n, c in enumerate(chans):
        k = c.kind
        while True:
            if k == "W":
                s.set_clip(c.window)
                break
            if k == "P":
                show(c.delay)
                break
            if k == "T":
                f = c.frames[c.index]
                keep_background(c, images[f], c.pos)
                put_frame(c, f, c.pos)
                show(c.delay)
                c.prev = c.pos
                c.index += 1
                if c.index >= len(c.frames):
                    c.repeat -= 1
                    c.index = 0
                    if c.repeat <= 0:
                        break
                continue
            if k == "L":
                if c.window != (0, 0, 0, 0):
                    s.set_clip(c.window)
                f = c.frames[c.index]
                pic = images[f]
                if c.bg is not None:
                    if c.bg[0] is not None:
                        s.restore_image(c.prev[0], c.prev[1], c.bg[0])
                    c.bg[0] = s.get_image(c.pos[0], c.pos[1], c.pos[0] + pic.w - 1, c.pos[1] + pic.h - 1)
                put_frame(c, f, c.pos)
                show(c.delay)
                c.index = (c.index + 1) % len(c.frames)
                c.prev = c.pos
                c.pos = (c.pos[0] + c.step[0], c.pos[1] + c.step[1])
                done = False
                if c.pos == c.target:
                    c.pos = c.origin
                    c.repeat -= 1
                    done = c.repeat <= 0
                if c.window != (0, 0, 0, 0):
                    s.set_clip(FULL)
                if done:
                    break
                continue
            if k in "SB":
                s.set_clip(c.window)
                f = c.frames[c.index]
                keep_background(c, images[f], c.prev)
                put_frame(c, f, c.pos)
                s.set_clip(FULL)
                show(c.delay)
                c.index = (c.index + 1) % len(c.frames)
                c.window = tuple(a + b for a, b in zip(c.window, c.wdelta))
                if k == "S":
                    c.pos = (c.pos[0] + c.step[0], c.pos[1] + c.step[1])
                c.origin = (c.origin[0] + c.step[0], c.origin[1] + c.step[1])
                if c.origin == c.target:
                    c.repeat -= 1
                    if c.repeat <= 0:
                        break
                    c.step = (0, 0)
                    c.wdelta = (0, 0, 0, 0)
                continue
            if k == "C":
                value, final = c.pos
                o = c.origin
                v = value
                while True:
                    put_frame(c, c.frames[v % 10], o)
                    o = (o[0] + c.step[0], o[1] + c.step[1])
                    v //= 10
                    if v == 0:
                        break
                value += c.target[0]
                c.pos = (value, final)
                show(c.delay)
                if value >= final + c.target[0]:
                    c.repeat -= 1
                    if c.repeat <= 0:
                        break
                continue
            if k == "R":
                if c.window != (0, 0, 0, 0):
                    s.set_clip(c.window)
                j = c.frames[0]
                pos = chans[j].prev
                if c.bg is not None and c.bg[0] is not None:
                    s.restore_image(pos[0], pos[1], c.bg[0])
                    c.bg[0] = None
                show(c.delay)
                if c.window != (0, 0, 0, 0):
                    s.set_clip(FULL)
                break
    s.set_clip(FULL)


def script_screen(std, iss, lines, tag, out, banner):
    warnings = []
    res = read_script(lines, iss, warnings)
    if res is None:
        return None
    placed, logo, delay_logo, chans, images, pal = res
    s = Screen()
    s.set_palette_low(pal)
    shell = std[0][1]
    article_window(s, banner)
    for x, y, pic in placed:
        s.put(x, y, pic)
    logo = logo or shell[3]
    if not delay_logo:
        s.put(196, 17, logo)
    msg = "Press any key."
    w = s.text_width(msg)
    frames = []
    s.text(35 + (380 - w) // 2, 316, msg, 10)
    frames.append((s.image(), 20))
    play(s, chans, images, frames)
    if delay_logo:
        s.put(196, 17, logo)
    s.bar(35, 316, 415, 329, 14)
    s.text(35 + (380 - w) // 2, 316, msg, 11)
    frames.append((s.image(), 60))
    save(s, os.path.join(out, "script-%s.png" % tag))
    imgs = [f.quantize(colors=16) if False else f for f, t in frames]
    imgs[0].save(os.path.join(out, "script-%s.gif" % tag), save_all=True, append_images=imgs[1:],
                 duration=[max(20, int(t * 55)) for f, t in frames], loop=0)
    for w_ in warnings:
        print("%s: %s" % (tag, w_))
    print("%s: %d channels, %d steps" % (tag, len(chans), len(frames)))
    return logo, pal


# -- the opening title screen --------------------------------------------------------

def title_screen(std, out):
    title, slide = std[2][1], std[3][1]
    s = Screen()
    for k in range(10):
        s.put(40 + 60 * k, 10, title[k])
    s.put(151, 104, slide[2])
    # half way through the slide: the glint XORed over the slab at step 10
    mid = Screen()
    mid.px = [row[:] for row in s.px]
    sheen, mask = slide[0], slide[1]
    for k in (10,):
        for fx in (16 * k - 8, 640 - (16 * k - 8) - sheen.w):
            for yy in range(sheen.h):
                for xx in range(sheen.w):
                    mx = fx + xx
                    if 0 <= mx < 640 and mask.at(mx, yy) & 8:
                        mid.px[104 + yy][mx] ^= sheen.at(xx, yy)
    mid.put(307, 163, slide[3])
    save(mid, os.path.join(out, "title-slide.png"))
    s.put(307, 163, slide[3])
    s.put(333, 212, title[10])
    msg = "Press any key."
    w = s.text_width(msg)
    s.text((640 - w) // 2, 330, msg, 15)
    save(s, os.path.join(out, "title.png"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(HERE_DEFAULT_OUT))
    out = ap.parse_args().out
    os.makedirs(out, exist_ok=True)
    std = read_groups(STANDARD)
    iss = read_groups(PICTURES)
    title_screen(std, out)
    lay, entries = menu_screen(std, iss, out)
    for fname in ("CRAFT.TXT", "COLUMNS.TXT", "VEXUM.TXT", "CLOSING.TXT", "NEXT.TXT", "EDITOR.TXT"):
        lines = read_article(fname)
        banner = banner_colours(lines)
        tag = fname.split(".")[0].lower()
        res = script_screen(std, iss, lines, tag, out, banner)
        logo, pal = res if res else (std[0][1][3], iss[0][2])
        article_page(std, iss, lay, entries, fname, lines[0], logo, banner, lines, out, tag, pal)
    print("previews in", out)


HERE_DEFAULT_OUT = os.path.join(ROOT, "tools", "art", "preview")

if __name__ == "__main__":
    main()
