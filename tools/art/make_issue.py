#!/usr/bin/python3
"""Draws the sample issue's pictures (ISSUEIMG.QRX) as PNG sources under
assets/issue/pictures/. Run by hand; the build packs the committed PNGs.

    tools/art/make_issue.py [--out DIR]

Every group keeps colours 0-5 of the issue (black, blue, dark grey, navy,
red, green) and chooses its own 6 and 7, so the menu pictures, drawn in
0-5 and 8-15, look the same while an article's palette is set. Sprites of
the animations are masked (they have transparent pixels); the digits of a
counter, the logos and the backdrops are plain pictures.
"""
import argparse
import os

from ega import (BLACK, BLUE, DARK_GREY, NAVY, RED, GREEN, BROWN, ORANGE, YELLOW, TEAL, CYAN,
                 BRIGHT_CYAN, GREY, WHITE, CLEAR, SHARED, Canvas, ROOT, SANS_BOLD, CONDENSED_BOLD,
                 BAYER4, bitmap_width)

# Group palettes: the shared 0-5 and the group's own 6 and 7.
MENU_PAL = SHARED + [0x3E, 0x09]       # 6 pale yellow, 7 bright blue (the contents banner: 7 and 3)
CRAFT_PAL = SHARED + [0x20, 0x3E]      # 6 maroon, 7 pale lamp light
COLUMNS_PAL = SHARED + [0x10, 0x3A]    # 6 dark phosphor green, 7 bright phosphor green
VEXUM_PAL = SHARED + [0x2D, 0x3A]      # 6 magenta, 7 bright green
CLOSING_PAL = SHARED + [0x3C, 0x2E]    # 6 salmon, 7 peach: a sunset
NEXT_PAL = SHARED + [0x3D, 0x3E]       # 6 pink, 7 paper

MAROON, LAMP = 6, 7
DARK_PHOSPHOR, PHOSPHOR = 6, 7
LIME = 7
SALMON, PEACH = 6, 7
PINK, PAPER = 6, 7

ICON_W, ICON_H = 44, 40


def icon_tile():
    """The common ground of the menu pictures: a 2-pixel black edge, a
    bevelled cyan rim and a dark stippled well."""
    c = Canvas(ICON_W, ICON_H, BLACK)
    c.bevel(2, 2, ICON_W - 3, ICON_H - 3, BRIGHT_CYAN, TEAL, face=CYAN)
    c.bevel(4, 4, ICON_W - 5, ICON_H - 5, TEAL, BRIGHT_CYAN, face=NAVY)
    c.vgrad(5, 5, ICON_W - 6, ICON_H - 6, [(NAVY, NAVY), (NAVY, BLUE)])
    return c


def floppy(c, x, y, s=16, body=BLUE, label=WHITE, shutter=GREY):
    """A 3.5-inch disk s pixels square with its top-left corner at (x, y)."""
    c.rect(x, y, x + s - 1, y + s - 1, body)
    sw = s * 5 // 8
    sx = x + (s - sw) // 2
    c.rect(sx, y, sx + sw - 1, y + s * 3 // 8, shutter)
    c.rect(sx + sw - 1 - s // 6, y + 1, sx + sw - 2, y + s * 3 // 8 - 1, body)
    c.rect(x + s // 8, y + s // 2, x + s - 1 - s // 8, y + s - 1, label)
    for ly in range(y + s // 2 + 2, y + s - 1, 3):
        c.line(x + s // 8 + 2, ly, x + s - 3 - s // 8, ly, GREY)
    c.frame(x, y, x + s - 1, y + s - 1, BLACK)


def icon_departments():
    """An envelope with a red seal and a pencil: the regular pages."""
    c = icon_tile()
    c.rect(10, 14, 35, 31, DARK_GREY)
    c.rect(9, 13, 34, 30, WHITE)
    c.vgrad(9, 22, 34, 30, [(WHITE, GREY)])
    c.frame(9, 13, 34, 30, DARK_GREY)
    c.line(9, 13, 21, 23, DARK_GREY)
    c.line(34, 13, 22, 23, DARK_GREY)
    c.line(9, 30, 19, 21, GREY)
    c.line(34, 30, 24, 21, GREY)
    c.ellipse(19, 20, 24, 25, RED, outline=BLACK)
    c.set(20, 21, ORANGE)
    # pencil across the corner
    c.line(25, 33, 38, 8, YELLOW, width=3)
    c.line(24, 32, 37, 7, ORANGE)
    c.line(27, 34, 39, 10, BROWN)
    c.poly([(24, 33), (26, 35), (22, 37)], WHITE)
    c.set(22, 37, BLACK)
    c.rect(37, 6, 39, 8, RED)
    return c


def icon_features():
    """A quill over an open magazine: making things by hand."""
    c = icon_tile()
    # open pages
    c.poly([(7, 16), (21, 18), (21, 33), (7, 31)], WHITE, outline=DARK_GREY)
    c.poly([(36, 16), (22, 18), (22, 33), (36, 31)], GREY, outline=DARK_GREY)
    for i in range(4):
        c.line(9, 20 + i * 3, 19, 21 + i * 3, DARK_GREY)
        c.line(24, 21 + i * 3, 34, 20 + i * 3, BLUE)
    c.line(21, 18, 21, 33, BLACK)
    # quill
    c.poly([(38, 5), (30, 10), (23, 22), (26, 21), (33, 13)], WHITE, outline=GREY)
    c.line(37, 6, 22, 25, BROWN)
    c.line(22, 25, 20, 29, BLACK)
    c.set(20, 30, NAVY)
    return c


def icon_vexum():
    """A floppy under a magnifying glass: how much room the files take."""
    c = icon_tile()
    floppy(c, 8, 10, 20, body=RED, label=WHITE)
    # magnifier
    c.line(29, 26, 37, 34, BROWN, width=3)
    c.line(30, 26, 37, 33, ORANGE)
    c.ellipse(17, 13, 33, 29, BRIGHT_CYAN, outline=BLACK)
    c.ellipse(19, 15, 31, 27, CYAN)
    c.dither(19, 15, 31, 27, WHITE, 4, within={CYAN})
    c.ellipse(16, 12, 34, 30, None, outline=BLACK)
    c.ellipse(17, 13, 33, 29, None, outline=GREY)
    c.line(21, 18, 23, 16, WHITE)
    # a bar chart seen through the glass
    for i, h in enumerate((4, 7, 5)):
        x = 21 + i * 3
        c.rect(x, 25 - h, x + 1, 24, GREEN)
    return c


def icon_closing():
    """A monitor with the sun setting over the sea: the issue says goodbye."""
    c = icon_tile()
    c.rect(7, 7, 36, 29, GREY)
    c.bevel(7, 7, 36, 29, WHITE, DARK_GREY)
    horizon = 20
    c.vgrad(10, 10, 33, horizon, [(NAVY, BLUE), (BLUE, RED), (RED, ORANGE)])
    sun = Canvas(44, 40, CLEAR)
    sun.ellipse(15, horizon - 6, 28, horizon + 7, YELLOW)
    sun.dither(15, horizon - 6, 28, horizon - 2, WHITE, 5, within={YELLOW})
    for y in range(horizon - 6, horizon + 1):
        for x in range(15, 29):
            if sun.get(x, y) != CLEAR:
                c.set(x, y, sun.get(x, y))
    c.rect(10, horizon + 1, 33, 26, NAVY)
    for i, (x1, x2, col) in enumerate(((14, 29, ORANGE), (16, 27, YELLOW), (18, 25, ORANGE), (19, 24, BROWN))):
        y = horizon + 1 + i + (i // 2)
        c.line(x1, y, x2, y, col)
        c.checker(x1, y, x2, y, NAVY, phase=i)
    c.rect(17, 30, 26, 31, DARK_GREY)
    c.rect(12, 32, 31, 33, GREY)
    c.line(12, 33, 31, 33, DARK_GREY)
    return c


def icon_next():
    """A calendar leaf turning to 13 with a forward arrow."""
    c = icon_tile()
    c.rect(8, 9, 29, 33, WHITE)
    c.rect(8, 9, 29, 14, RED)
    c.frame(8, 9, 29, 33, BLACK)
    for x in (12, 25):
        c.rect(x, 7, x + 1, 11, DARK_GREY)
    m = c.ttf_mask("13", CONDENSED_BOLD, 15)
    c.stamp(m, 19 - m.size[0] // 2, 15, NAVY)
    c.poly([(23, 33), (29, 27), (29, 33)], GREY, outline=DARK_GREY)
    # arrow
    c.poly([(27, 20), (33, 20), (33, 16), (39, 23), (33, 30), (33, 26), (27, 26)], YELLOW, outline=BLACK)
    c.line(28, 21, 33, 21, WHITE)
    return c


def icon_glyfall():
    """Falling letters and the rocket that shoots them down."""
    c = icon_tile()
    for x, y, ch, col in ((8, 6, "G", YELLOW), (17, 11, "L", BRIGHT_CYAN), (27, 7, "Y", ORANGE)):
        m = c.ttf_mask(ch, SANS_BOLD, 10)
        c.stamp(m, x + 1, y + 1, BLACK)
        c.stamp(m, x, y, col)
    c.poly([(21, 22), (24, 27), (24, 33), (18, 33), (18, 27)], WHITE, outline=BLACK)
    c.rect(20, 27, 22, 29, RED)
    c.poly([(18, 30), (15, 34), (18, 34)], RED)
    c.poly([(24, 30), (27, 34), (24, 34)], RED)
    c.line(21, 16, 21, 20, YELLOW)
    c.set(21, 15, WHITE)
    return c


MENU_ICONS = [("1-departments", icon_departments), ("2-features", icon_features), ("3-vexum", icon_vexum),
              ("4-closing", icon_closing), ("5-next", icon_next), ("glyfall", icon_glyfall)]


# -- article logos -------------------------------------------------------------------

LOGO_W, LOGO_H = 60, 40


def logo_plate(rim=CYAN):
    c = Canvas(LOGO_W, LOGO_H, BLACK)
    c.bevel(0, 0, LOGO_W - 1, LOGO_H - 1, WHITE, DARK_GREY, face=GREY)
    c.bevel(3, 3, LOGO_W - 4, LOGO_H - 4, DARK_GREY, WHITE, face=NAVY)
    c.vgrad(4, 4, LOGO_W - 5, LOGO_H - 5, [(NAVY, NAVY), (NAVY, BLUE)])
    return c


def logo_craft():
    """A quill writing on a disk's label: an issue made by hand."""
    c = logo_plate()
    floppy(c, 10, 6, 28, body=MAROON, label=WHITE)
    # the quill: a white feather with a grey vane, its nib on the label
    feather = [(54, 4), (47, 6), (38, 13), (30, 24), (33, 24), (42, 17), (50, 10)]
    c.poly([(x + 1, y + 1) for x, y in feather], BLACK)
    c.poly(feather, WHITE, outline=GREY)
    c.line(53, 5, 31, 27, BROWN)
    c.line(31, 27, 27, 31, BLACK)
    c.line(27, 31, 26, 33, NAVY)
    for i in range(3):
        c.line(40 + i * 4, 10 + i * 2, 44 + i * 4, 14 + i * 2, GREY)
    # ink on the label
    c.line(16, 30, 25, 28, NAVY)
    c.line(16, 32, 22, 31, NAVY)
    return c


def logo_columns():
    """80 in phosphor green with a cursor: the text screen."""
    c = logo_plate()
    c.rect(7, 7, 52, 32, BLACK)
    c.frame(6, 6, 53, 33, DARK_GREY)
    m = c.ttf_mask("80", SANS_BOLD, 22)
    c.stamp(m, 10, 9, DARK_PHOSPHOR)
    c.stamp(m, 9, 8, PHOSPHOR)
    c.rect(40, 25, 47, 27, PHOSPHOR)
    for y in range(8, 32, 2):
        c.line(7, y, 52, y, BLACK)
    return c


def logo_vexum():
    """Three bars of different heights: space on three kinds of disk."""
    c = logo_plate()
    base = 31
    for i, (h, col) in enumerate(((9, LIME), (15, YELLOW), (21, RED))):
        x = 11 + i * 14
        c.rect(x + 2, base - h + 2, x + 11, base + 1, BLACK)
        c.rect(x, base - h, x + 9, base, col)
        c.line(x, base - h, x + 9, base - h, WHITE)
        c.line(x + 9, base - h, x + 9, base, DARK_GREY)
    c.line(8, base + 1, 52, base + 1, WHITE)
    return c


# -- backdrops -----------------------------------------------------------------------
# Each backdrop stands at (32, 61), over the text area of the article
# window, on whole bytes of the planar screen.

BACK_X, BACK_Y, BACK_W, BACK_H = 32, 61, 384, 240


def craft_backdrop():
    """The editor's desk at night: wall, shelf, monitor, papers, lamp."""
    c = Canvas(BACK_W, BACK_H, NAVY)
    desk = 168
    c.vgrad(0, 0, BACK_W - 1, desk - 1, [(NAVY, NAVY), (NAVY, BLUE)])
    # lamp light on the wall
    for r, lvl in ((70, 3), (52, 6), (36, 9)):
        for y in range(max(0, 60 - r // 2), min(desk, 60 + r)):
            for x in range(max(0, 300 - r), min(BACK_W, 300 + r)):
                if ((x - 300) / r) ** 2 + ((y - 60) / r) ** 2 <= 1 and c.get(x, y) in (NAVY, BLUE):
                    if BAYER4[y & 3][x & 3] < lvl:
                        c.set(x, y, DARK_GREY)
    # a shelf with binders
    c.rect(12, 34, 150, 37, BROWN)
    c.line(12, 38, 150, 38, MAROON)
    x = 18
    for w, h, col in ((10, 26, RED), (12, 30, BLUE), (9, 24, GREEN), (11, 28, MAROON), (10, 27, TEAL),
                      (13, 30, RED), (9, 22, GREY)):
        c.rect(x, 34 - h, x + w - 1, 33, col)
        c.line(x, 34 - h, x, 33, WHITE if col in (GREY,) else GREY)
        c.rect(x + 2, 34 - h + 5, x + w - 3, 34 - h + 8, WHITE)
        x += w + 1
    c.poly([(x + 2, 33), (x + 20, 8), (x + 24, 10), (x + 8, 33)], GREEN, outline=BLACK)
    # desk top
    c.rect(0, desk, BACK_W - 1, BACK_H - 1, BROWN)
    c.vgrad(0, desk, BACK_W - 1, BACK_H - 1, [(ORANGE, BROWN), (BROWN, BROWN), (BROWN, MAROON)])
    for y in range(desk + 6, BACK_H, 9):
        for x in range(0, BACK_W, 1):
            if (x * 7 + y * 3) % 23 < 9:
                c.set(x, y, MAROON)
    c.line(0, desk, BACK_W - 1, desk, YELLOW)
    c.line(0, desk + 1, BACK_W - 1, desk + 1, ORANGE)
    # the PC: system unit with a drive slot and the monitor on top
    ux1, uy1, ux2, uy2 = 104, 150, 264, 196
    c.rect(ux1 + 4, uy1 + 4, ux2 + 4, uy2 + 4, MAROON)
    c.bevel(ux1, uy1, ux2, uy2, WHITE, DARK_GREY, face=GREY)
    c.rect(150, 166, 206, 174, DARK_GREY)
    c.rect(152, 169, 204, 171, BLACK)
    c.rect(212, 168, 216, 170, GREEN)
    c.rect(120, 182, 160, 184, DARK_GREY)
    for i in range(6):
        c.line(226 + i * 5, 180, 226 + i * 5, 190, DARK_GREY)
    mx1, my1, mx2, my2 = 118, 40, 250, 148
    c.rect(mx1 + 4, my1 + 4, mx2 + 4, my2 + 4, BLACK)
    c.bevel(mx1, my1, mx2, my2, WHITE, DARK_GREY, face=GREY)
    c.bevel(mx1 + 8, my1 + 8, mx2 - 8, my2 - 14, DARK_GREY, WHITE, face=BLACK)
    c.rect(170, 148, 198, 150, DARK_GREY)
    c.set(mx2 - 14, my2 - 7, GREEN)
    c.set(mx2 - 13, my2 - 7, GREEN)
    # text on the screen
    sx, sy = mx1 + 14, my1 + 14
    c.bitmap_text(sx, sy, "PELLAVON", YELLOW, font="8x8")
    c.bitmap_text(sx, sy + 12, "ISSUE", CYAN, font="8x8")
    for i, w in enumerate((96, 80, 104, 64, 88)):
        c.line(sx, sy + 36 + i * 8, sx + w, sy + 36 + i * 8, GREEN if i % 2 == 0 else DARK_GREY)
        c.checker(sx, sy + 36 + i * 8, sx + w, sy + 36 + i * 8, BLACK)
    # a pile of typed pages on the left
    for i in range(5):
        dx, dy = (i * 3) % 5, -i * 3
        c.poly([(14 + dx, 204 + dy), (84 + dx, 198 + dy), (90 + dx, 226 + dy), (20 + dx, 232 + dy)],
               WHITE if i % 2 else GREY, outline=DARK_GREY)
    for i in range(6):
        c.line(26, 195 + i * 3, 78, 190 + i * 3, DARK_GREY)
    # a disk waiting on the pages
    floppy(c, 52, 182, 20, body=BLUE)
    # the lamp
    c.line(330, 196, 330, 120, DARK_GREY, width=3)
    c.line(331, 196, 331, 120, GREY)
    c.line(330, 120, 296, 84, DARK_GREY, width=3)
    c.line(331, 120, 297, 84, GREY)
    c.ellipse(312, 190, 352, 204, DARK_GREY)
    c.ellipse(314, 190, 350, 200, GREY)
    c.poly([(266, 88), (300, 66), (316, 92), (290, 104)], GREEN, outline=BLACK)
    c.poly([(272, 96), (290, 104), (284, 110)], LAMP)
    # lamp light on the desk
    for y in range(desk + 2, BACK_H):
        for x in range(250, 384):
            d = ((x - 300) / 90) ** 2 + ((y - 200) / 40) ** 2
            if d < 1 and c.get(x, y) in (BROWN, MAROON) and BAYER4[y & 3][x & 3] < int((1 - d) * 9):
                c.set(x, y, ORANGE)
    # a mug
    c.rect(356, 174, 372, 196, WHITE)
    c.rect(358, 176, 370, 178, MAROON)
    c.ellipse(370, 180, 380, 190, None, outline=WHITE)
    c.frame(356, 174, 372, 196, DARK_GREY)
    c.frame(0, 0, BACK_W - 1, BACK_H - 1, BLACK)
    return c


def craft_sprites():
    """The disk that flies into the drive, the cursor and its gap, the
    digits of the page counter (green on the monitor's black)."""
    disk = Canvas(22, 22, CLEAR)
    floppy(disk, 1, 1, 20, body=RED)
    disk.set(0, 0, CLEAR)
    cursor_on = Canvas(8, 8, CLEAR)
    cursor_on.rect(0, 6, 7, 7, GREEN)
    cursor_off = Canvas(8, 8, CLEAR)
    cursor_off.rect(0, 6, 7, 7, BLACK)
    digits = []
    for d in "0123456789":
        g = Canvas(8, 8, BLACK)
        g.bitmap_text(0, 0, d, CYAN, font="8x8")
        digits.append(g)
    return disk, cursor_on, cursor_off, digits


def columns_backdrop():
    """A green screen close up: bezel, glass, the grid of character cells."""
    c = Canvas(BACK_W, BACK_H, DARK_GREY)
    c.vgrad(0, 0, BACK_W - 1, BACK_H - 1, [(DARK_GREY, DARK_GREY), (DARK_GREY, BLACK)])
    c.bevel(8, 6, 375, 233, WHITE, BLACK, face=GREY)
    c.bevel(10, 8, 373, 231, WHITE, DARK_GREY)
    c.dither(11, 9, 372, 230, WHITE, 2, within={GREY})
    # glass
    c.bevel(24, 18, 359, 205, DARK_GREY, WHITE, face=BLACK)
    c.ellipse(28, 22, 356, 202, BLACK)
    c.vgrad(26, 20, 357, 203, [(DARK_PHOSPHOR, BLACK), (BLACK, BLACK), (BLACK, DARK_PHOSPHOR)],
            within={BLACK})
    c.checker(26, 20, 357, 203, BLACK, within={DARK_PHOSPHOR})
    # the cell grid: one dot per character cell, eight pixels apart
    for y in range(36, 196, 10):
        for x in range(40, 344, 8):
            c.set(x, y, DARK_PHOSPHOR)
    # a status line at the foot of the glass
    c.rect(32, 186, 351, 195, DARK_PHOSPHOR)
    c.bitmap_text(36, 187, "80 x 25", PHOSPHOR, font="8x8")
    c.bitmap_text(300, 187, "COL 1", PHOSPHOR, font="8x8")
    # badge and switch on the bezel
    c.bitmap_text(30, 214, "PELLAVON  MONOCHROME", DARK_GREY, font="8x8")
    c.rect(332, 212, 350, 222, DARK_GREY)
    c.bevel(334, 213, 348, 221, WHITE, BLACK, face=GREY)
    c.rect(318, 216, 321, 218, GREEN)
    return c


def columns_sprites():
    """The prompt line that slides in, the box that is revealed, the cursor."""
    prompt = Canvas(160, 10, CLEAR)
    prompt.bitmap_text(0, 1, "C:\\PELLAVON>TYPE", PHOSPHOR, font="8x8")
    prompt.set(159, 0, CLEAR)
    box = Canvas(176, 72, CLEAR)
    # a double-line box in phosphor green with a line of text in it
    box.rect(0, 0, 175, 71, BLACK)
    box.frame(1, 1, 174, 70, PHOSPHOR)
    box.frame(4, 4, 171, 67, PHOSPHOR)
    box.bitmap_text(16, 16, "EIGHTY COLUMNS", PHOSPHOR, font="8x8")
    box.bitmap_text(16, 32, "TWENTY-FIVE ROWS", PHOSPHOR, font="8x8")
    box.checker(16, 44, 159, 44, PHOSPHOR)
    box.bitmap_text(16, 50, "2000 CELLS", PHOSPHOR, font="8x8")
    box.set(0, 0, CLEAR)
    # Sprites are masked images, so each keeps a transparent row on top.
    cursor_on = Canvas(8, 11, CLEAR)
    cursor_on.rect(0, 1, 7, 10, PHOSPHOR)
    cursor_off = Canvas(8, 11, CLEAR)
    cursor_off.rect(0, 1, 7, 10, BLACK)
    ruler = Canvas(320, 10, BLACK)
    for x in range(0, 320, 8):
        col = (x // 8) + 1
        if col % 10 == 0:
            ruler.bitmap_text(x, 2, str(col // 10 % 10), PHOSPHOR, font="8x8")
        elif col % 5 == 0:
            ruler.rect(x + 3, 4, x + 4, 8, PHOSPHOR)
        else:
            ruler.rect(x + 3, 7, x + 4, 8, DARK_PHOSPHOR)
    ruler.set(319, 0, CLEAR)
    return prompt, box, cursor_on, cursor_off, ruler


def vexum_backdrop():
    """A chart panel: three kinds of disk down the left, their bars to come."""
    c = Canvas(BACK_W, BACK_H, NAVY)
    c.vgrad(0, 0, BACK_W - 1, BACK_H - 1, [(NAVY, BLUE), (BLUE, NAVY)])
    c.checker(0, 0, BACK_W - 1, BACK_H - 1, NAVY, within={BLUE})
    c.bevel(8, 6, 375, 233, WHITE, DARK_GREY, face=GREY)
    c.bevel(10, 8, 373, 231, WHITE, DARK_GREY)
    c.bitmap_text(20, 12, "SPACE TAKEN:", BLACK, font="8x14")
    c.bitmap_text(VEX_COUNT_X + 16, 12, "KB", BLACK, font="8x14")
    c.bitmap_text(250, 12, "VEXUM /A", BLUE, font="8x14")
    c.bevel(16, 30, 367, 222, DARK_GREY, WHITE, face=BLACK)
    # scale: a dotted line every 48 pixels
    for i in range(0, 6):
        x = 104 + i * 48
        c.line(x, 36, x, 210, DARK_GREY)
        c.checker(x, 36, x, 210, BLACK)
    c.line(104, 36, 104, 210, GREY)
    c.line(104, 210, 352, 210, GREY)
    for i in range(0, 6):
        x = 104 + i * 48
        c.line(x, 210, x, 213, GREY)
    # the three disks, each level with its bar
    floppy(c, 26, 44, 24, body=BLUE)
    c.bitmap_text(26, 70, "360K", GREY, font="8x8")
    floppy(c, 26, 102, 24, body=RED)
    c.bitmap_text(22, 128, "1.44M", GREY, font="8x8")
    c.bevel(22, 162, 57, 182, WHITE, DARK_GREY, face=GREY)
    c.rect(26, 172, 53, 174, DARK_GREY)
    c.rect(48, 166, 51, 167, RED)
    c.bitmap_text(22, 188, "FIXED", GREY, font="8x8")
    return c


VEX_COUNT_X = 148             # backdrop x of the counter's last digit
BAR_ROWS = (48, 106, 162)     # backdrop y of the three bars
BAR_LENGTHS = (176, 136, 232)
BAR_H = 20


def vexum_sprites():
    bars = []
    for i, col in enumerate((LIME, YELLOW, RED)):
        w = BAR_LENGTHS[i]
        b = Canvas(w + 4, BAR_H + 4, CLEAR)
        b.rect(4, 4, w + 3, BAR_H + 3, DARK_GREY)
        b.checker(4, 4, w + 3, BAR_H + 3, CLEAR)
        b.rect(0, 0, w - 1, BAR_H - 1, col)
        b.dither(0, BAR_H // 2, w - 1, BAR_H - 1, DARK_GREY if col == RED else GREEN, 4)
        b.line(0, 0, w - 1, 0, WHITE)
        b.line(w - 1, 0, w - 1, BAR_H - 1, BLACK)
        b.line(0, BAR_H - 1, w - 1, BAR_H - 1, BLACK)
        bars.append(b)
    glass = Canvas(28, 28, CLEAR)
    glass.line(18, 18, 26, 26, BROWN, width=3)
    glass.line(19, 18, 26, 25, ORANGE)
    glass.ellipse(1, 1, 21, 21, BRIGHT_CYAN, outline=BLACK)
    glass.ellipse(3, 3, 19, 19, None, outline=GREY)
    glass.dither(4, 4, 18, 18, WHITE, 3, within={BRIGHT_CYAN})
    glass.line(6, 9, 9, 6, WHITE)
    tick = Canvas(24, 20, CLEAR)
    tick.poly([(1, 10), (5, 6), (9, 11), (19, 1), (23, 5), (9, 19)], LIME, outline=BLACK)
    tick_dim = Canvas(24, 20, CLEAR)
    tick_dim.poly([(1, 10), (5, 6), (9, 11), (19, 1), (23, 5), (9, 19)], GREEN, outline=BLACK)
    digits = []
    for d in "0123456789":
        g = Canvas(8, 14, GREY)
        g.bitmap_text(0, 0, d, BLACK, font="8x14")
        digits.append(g)
    return bars, glass, tick, tick_dim, digits


def sunset(c, x1, y1, x2, y2, horizon):
    """Sky from navy through red to orange over the horizon, sea below."""
    c.vgrad(x1, y1, x2, horizon, [(NAVY, NAVY), (NAVY, BLUE), (BLUE, RED), (RED, SALMON), (SALMON, ORANGE),
                                  (ORANGE, PEACH)])
    c.vgrad(x1, horizon + 1, x2, y2, [(NAVY, BLUE), (BLUE, NAVY), (NAVY, NAVY)])


def logo_closing():
    """The sun half set over the sea."""
    c = logo_plate()
    sunset(c, 4, 4, LOGO_W - 5, LOGO_H - 5, 24)
    sun = Canvas(LOGO_W, LOGO_H, CLEAR)
    sun.ellipse(22, 13, 37, 28, YELLOW)
    sun.dither(22, 13, 37, 20, WHITE, 6, within={YELLOW})
    for y in range(13, 25):
        for x in range(22, 38):
            if sun.get(x, y) != CLEAR:
                c.set(x, y, sun.get(x, y))
    for i, (a, b) in enumerate(((18, 41), (21, 38), (24, 35), (27, 32))):
        c.line(a, 26 + i * 2, b, 26 + i * 2, YELLOW if i % 2 == 0 else ORANGE)
        c.checker(a, 26 + i * 2, b, 26 + i * 2, NAVY, phase=i)
    return c


CLOSING_HORIZON = 150   # backdrop y; 211 on the screen


def closing_backdrop():
    """Evening over the sea: a headland, a sail, the sky going dark."""
    c = Canvas(BACK_W, BACK_H, NAVY)
    sunset(c, 0, 0, BACK_W - 1, BACK_H - 1, CLOSING_HORIZON)
    # a few thin clouds lit from below
    for cx, cy, w in ((60, 60, 90), (250, 40, 120), (300, 96, 70)):
        c.line(cx, cy, cx + w, cy, SALMON)
        c.line(cx + 8, cy + 1, cx + w - 10, cy + 1, DARK_GREY)
        c.checker(cx, cy, cx + w, cy, NAVY if cy < 80 else RED)
    # the sun's road on the water
    for y in range(CLOSING_HORIZON + 2, BACK_H, 3):
        half = 10 + (y - CLOSING_HORIZON) // 3
        mid = 160
        c.line(mid - half, y, mid + half, y, ORANGE if y % 2 else YELLOW)
        c.checker(mid - half, y, mid + half, y, NAVY, phase=y)
    # a headland on the left, in silhouette
    c.poly([(0, 96), (30, 92), (58, 110), (90, 128), (120, 142), (150, CLOSING_HORIZON), (0, CLOSING_HORIZON)],
           BLACK)
    c.poly([(0, CLOSING_HORIZON), (170, CLOSING_HORIZON), (120, 168), (0, 180)], BLACK)
    c.dither(0, CLOSING_HORIZON + 1, 160, 200, DARK_GREY, 2, within={BLACK})
    # a lighthouse on it
    c.rect(40, 70, 47, 96, WHITE)
    c.rect(40, 78, 47, 81, RED)
    c.rect(40, 88, 47, 91, RED)
    c.rect(38, 66, 49, 69, DARK_GREY)
    c.rect(41, 62, 46, 65, YELLOW)
    c.poly([(40, 62), (43, 57), (47, 62)], DARK_GREY)
    # a sail on the right
    c.poly([(318, 144), (318, 112), (338, 144)], BLACK)
    c.poly([(316, 144), (316, 120), (302, 144)], BLACK)
    c.poly([(298, 146), (342, 146), (336, 152), (304, 152)], BLACK)
    c.line(0, CLOSING_HORIZON, BACK_W - 1, CLOSING_HORIZON, PEACH)
    c.checker(0, CLOSING_HORIZON, BACK_W - 1, CLOSING_HORIZON, ORANGE)
    c.frame(0, 0, BACK_W - 1, BACK_H - 1, BLACK)
    return c


def closing_sprites():
    """The sun that sets, a star and its brighter twinkle, the farewell."""
    sun = Canvas(40, 40, CLEAR)
    sun.ellipse(1, 1, 38, 38, PEACH)
    sun.ellipse(4, 4, 35, 35, YELLOW)
    sun.dither(4, 4, 35, 20, WHITE, 7, within={YELLOW})
    sun.dither(1, 24, 38, 38, ORANGE, 8, within={YELLOW, PEACH})
    star_dim = Canvas(7, 7, CLEAR)
    star_dim.set(3, 3, GREY)
    star_dim.set(3, 2, DARK_GREY)
    star_dim.set(3, 4, DARK_GREY)
    star_bright = Canvas(7, 7, CLEAR)
    star_bright.line(3, 0, 3, 6, GREY)
    star_bright.line(0, 3, 6, 3, GREY)
    star_bright.set(3, 3, WHITE)
    star_bright.set(2, 3, WHITE)
    star_bright.set(4, 3, WHITE)
    text = "SEE YOU NEXT SEASON"
    words = Canvas(bitmap_width(text, bold=True) + 2, 15, CLEAR)
    words.bitmap_text(0, 0, text, PEACH, font="8x14", bold=True, shadow=BLACK)
    return sun, star_dim, star_bright, words


def logo_next():
    """A calendar leaf with 13 on it."""
    c = logo_plate()
    c.rect(18, 6, 42, 34, PAPER)
    c.rect(18, 6, 42, 12, RED)
    c.frame(18, 6, 42, 34, BLACK)
    for x in (22, 37):
        c.rect(x, 4, x + 1, 8, DARK_GREY)
    m = c.ttf_mask("13", CONDENSED_BOLD, 17)
    c.stamp(m, 30 - m.size[0] // 2, 13, NAVY)
    c.poly([(35, 34), (42, 27), (42, 34)], GREY, outline=DARK_GREY)
    return c


CAL_X, CAL_Y = 40, 40       # backdrop place of the calendar leaf
NEXT_DESK = 196


def next_backdrop():
    """A wall with the calendar about to turn, a prize of blank disks on
    a shelf, the desk where the letters land."""
    c = Canvas(BACK_W, BACK_H, NAVY)
    c.vgrad(0, 0, BACK_W - 1, NEXT_DESK - 1, [(NAVY, BLUE), (BLUE, NAVY)])
    for y in range(0, NEXT_DESK, 24):        # wallpaper stripes
        c.checker(0, y, BACK_W - 1, y, DARK_GREY)
    # the calendar leaf
    x, y = CAL_X, CAL_Y
    c.rect(x + 4, y + 4, x + 103, y + 123, BLACK)
    c.rect(x, y, x + 99, y + 119, PAPER)
    c.vgrad(x, y + 90, x + 99, y + 119, [(PAPER, PAPER), (PAPER, GREY)])
    c.rect(x, y, x + 99, y + 22, RED)
    c.bitmap_text(x + 18, y + 4, "WINTER", WHITE, font="8x14", bold=True)
    c.frame(x, y, x + 99, y + 119, BLACK)
    for hx in (x + 14, x + 80):
        c.rect(hx, y - 6, hx + 3, y + 4, DARK_GREY)
        c.rect(hx + 1, y - 6, hx + 2, y + 3, GREY)
    c.bitmap_text(x + 24, y + 96, "ISSUE", NAVY, font="8x14")
    # the shelf and the prize
    c.rect(230, 120, 372, 124, BROWN)
    c.line(230, 125, 372, 125, BLACK)
    bx, by = 262, 70
    c.rect(bx, by, bx + 80, by + 49, PINK)
    c.vgrad(bx, by, bx + 80, by + 49, [(PINK, PINK), (PINK, RED)])
    c.frame(bx, by, bx + 80, by + 49, BLACK)
    c.bitmap_text(bx + 12, by + 8, "BLANK", WHITE, font="8x8")
    c.bitmap_text(bx + 12, by + 20, "DISKS", WHITE, font="8x8")
    c.bitmap_text(bx + 12, by + 34, "x 10", WHITE, font="8x8", shadow=BLACK)
    for i in range(4):
        floppy(c, 236 + i * 6, 98 - i * 2, 18, body=(BLUE, RED, GREEN, DARK_GREY)[i])
    # desk
    c.rect(0, NEXT_DESK, BACK_W - 1, BACK_H - 1, BROWN)
    c.vgrad(0, NEXT_DESK, BACK_W - 1, BACK_H - 1, [(ORANGE, BROWN), (BROWN, BROWN)])
    c.line(0, NEXT_DESK, BACK_W - 1, NEXT_DESK, YELLOW)
    # a joystick
    jx = 300
    c.rect(jx, 208, jx + 50, 226, DARK_GREY)
    c.bevel(jx, 208, jx + 50, 226, GREY, BLACK)
    c.line(jx + 25, 208, jx + 32, 180, BLACK, width=3)
    c.ellipse(jx + 26, 172, jx + 38, 184, RED, outline=BLACK)
    c.rect(jx + 6, 212, jx + 12, 216, RED)
    c.frame(0, 0, BACK_W - 1, BACK_H - 1, BLACK)
    return c


def next_sprites():
    """Digits for the calendar (navy on paper), the letters of SONG (the
    next issue's theme) that fall to the desk, a sparkle and its gap for the
    prize."""
    digits = []
    for d in "0123456789":
        g = Canvas(24, 40, PAPER)
        m = g.ttf_mask(d, CONDENSED_BOLD, 38)
        g.stamp(m, (24 - m.size[0]) // 2, (40 - m.size[1]) // 2, NAVY)
        digits.append(g)
    letters = []
    for ch, col in zip("SONG", (YELLOW, BRIGHT_CYAN, PINK, ORANGE)):
        l = Canvas(24, 26, CLEAR)
        m = l.ttf_mask(ch, SANS_BOLD, 22)
        l.stamp(m, (24 - m.size[0]) // 2 + 2, 3, BLACK)
        l.stamp(m, (24 - m.size[0]) // 2, 1, col)
        l.outline({col}, BLACK)
        letters.append(l)
    sparkle = Canvas(15, 15, CLEAR)
    sparkle.line(7, 0, 7, 14, YELLOW)
    sparkle.line(0, 7, 14, 7, YELLOW)
    sparkle.line(3, 3, 11, 11, WHITE)
    sparkle.line(3, 11, 11, 3, WHITE)
    sparkle.set(7, 7, WHITE)
    gap = Canvas(15, 15, CLEAR)
    gap.set(7, 7, YELLOW)
    return digits, letters, sparkle, gap


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "issue", "pictures"))
    out = ap.parse_args().out
    for name, fn in MENU_ICONS:
        fn().save(os.path.join(out, "menu", name + ".png"), MENU_PAL)

    logo_craft().save(os.path.join(out, "craft", "logo.png"), CRAFT_PAL)
    craft_backdrop().save(os.path.join(out, "craft", "desk.png"), CRAFT_PAL)
    disk, con, coff, digits = craft_sprites()
    for i, d in enumerate(digits):
        d.save(os.path.join(out, "craft-anim", "%02d-digit%d.png" % (i + 1, i)), CRAFT_PAL)
    disk.save(os.path.join(out, "craft-anim", "11-disk.png"), CRAFT_PAL)
    con.save(os.path.join(out, "craft-anim", "12-cursor.png"), CRAFT_PAL)
    coff.save(os.path.join(out, "craft-anim", "13-cursor-gap.png"), CRAFT_PAL)

    logo_columns().save(os.path.join(out, "columns", "logo.png"), COLUMNS_PAL)
    columns_backdrop().save(os.path.join(out, "columns", "screen.png"), COLUMNS_PAL)
    prompt, box, con, coff, ruler = columns_sprites()
    for i, (n, p) in enumerate((("prompt", prompt), ("box", box), ("cursor", con), ("cursor-gap", coff),
                                ("ruler", ruler))):
        p.save(os.path.join(out, "columns-anim", "%02d-%s.png" % (i + 1, n)), COLUMNS_PAL)

    logo_vexum().save(os.path.join(out, "vexum", "logo.png"), VEXUM_PAL)
    vexum_backdrop().save(os.path.join(out, "vexum", "chart.png"), VEXUM_PAL)
    bars, glass, tick, tick_dim, digits = vexum_sprites()
    for i, d in enumerate(digits):
        d.save(os.path.join(out, "vexum-anim", "%02d-digit%d.png" % (i + 1, i)), VEXUM_PAL)
    for i, b in enumerate(bars):
        b.save(os.path.join(out, "vexum-anim", "%02d-bar%d.png" % (11 + i, i + 1)), VEXUM_PAL)
    glass.save(os.path.join(out, "vexum-anim", "14-glass.png"), VEXUM_PAL)
    tick.save(os.path.join(out, "vexum-anim", "15-tick.png"), VEXUM_PAL)
    tick_dim.save(os.path.join(out, "vexum-anim", "16-tick-dim.png"), VEXUM_PAL)
    logo_closing().save(os.path.join(out, "closing", "logo.png"), CLOSING_PAL)
    closing_backdrop().save(os.path.join(out, "closing", "evening.png"), CLOSING_PAL)
    for i, (n, p) in enumerate(zip(("sun", "star", "twinkle", "farewell"), closing_sprites())):
        p.save(os.path.join(out, "closing-anim", "%d-%s.png" % (i + 1, n)), CLOSING_PAL)
    logo_next().save(os.path.join(out, "next", "logo.png"), NEXT_PAL)
    next_backdrop().save(os.path.join(out, "next", "wall.png"), NEXT_PAL)
    digits, letters, sparkle, gap = next_sprites()
    for i, d in enumerate(digits):
        d.save(os.path.join(out, "next-anim", "%02d-digit%d.png" % (i + 1, i)), NEXT_PAL)
    for i, l in enumerate(letters):
        l.save(os.path.join(out, "next-anim", "%02d-letter-%s.png" % (11 + i, "SONG"[i].lower())), NEXT_PAL)
    sparkle.save(os.path.join(out, "next-anim", "15-sparkle.png"), NEXT_PAL)
    gap.save(os.path.join(out, "next-anim", "16-sparkle-gap.png"), NEXT_PAL)
    print("issue pictures written to", out)


if __name__ == "__main__":
    main()
