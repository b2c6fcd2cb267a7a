#!/usr/bin/python3
"""Draws the pictures of the issue template that `mkissue init` writes, as
PNG sources under assets/template/pictures/. Run by hand; the build embeds
the committed files in mkissue.

    tools/art/make_template.py [--out DIR]

The same house style as the sample issue: menu pictures of 44 x 40 on the
bevelled cyan tile in colours 0-5 and 8-15, a logo plate of 60 x 40, a
backdrop of 384 x 240 at (32, 61) and small masked sprites.
"""
import argparse
import os

from ega import (BLACK, BLUE, DARK_GREY, NAVY, RED, GREEN, BROWN, ORANGE, YELLOW, TEAL, CYAN,
                 BRIGHT_CYAN, GREY, WHITE, CLEAR, SHARED, Canvas, ROOT, SANS_BOLD)
from make_issue import MENU_PAL, icon_tile, logo_plate, BACK_W, BACK_H

STARS_PAL = SHARED + [0x05, 0x3E]      # 6 violet dusk, 7 pale moonlight
VIOLET, MOON = 6, 7


def icon_departments():
    """A stack of pages with a paper clip: the regular pages."""
    c = icon_tile()
    for i, face in enumerate((GREY, WHITE, WHITE)):
        x, y = 9 + i * 3, 9 + i * 3
        c.rect(x + 1, y + 1, x + 21, y + 23, DARK_GREY)
        c.rect(x, y, x + 20, y + 22, face)
        c.frame(x, y, x + 20, y + 22, DARK_GREY)
    for k in range(5):
        c.line(19, 20 + k * 3, 31 if k % 2 else 34, 20 + k * 3, BLUE)
    # the clip
    c.frame(30, 11, 33, 20, GREY)
    c.line(31, 12, 31, 18, WHITE)
    return c


def icon_features():
    """A five-pointed star over a dark sky: the features."""
    c = icon_tile()
    pts = [(21, 7), (25, 17), (36, 17), (27, 23), (31, 34), (21, 27), (11, 34), (15, 23), (6, 17), (17, 17)]
    c.poly([(x + 1, y + 1) for x, y in pts], BLACK)
    c.poly(pts, YELLOW, outline=ORANGE)
    c.line(21, 10, 18, 18, WHITE)
    c.line(9, 18, 16, 18, WHITE)
    for x, y in ((9, 9), (34, 10), (35, 29), (8, 29)):
        c.set(x, y, WHITE)
    return c


def icon_letters():
    """A speech bubble with lines of writing: the readers' letters."""
    c = icon_tile()
    c.ellipse(8, 9, 36, 29, DARK_GREY)
    c.ellipse(7, 8, 35, 28, WHITE, outline=DARK_GREY)
    c.poly([(13, 25), (11, 34), (20, 27)], WHITE, outline=DARK_GREY)
    c.line(14, 26, 18, 27, WHITE)
    for k, (x1, x2) in enumerate(((13, 29), (12, 30), (14, 25))):
        c.line(x1, 14 + k * 4, x2, 14 + k * 4, NAVY)
    c.ellipse(30, 6, 37, 13, RED, outline=BLACK)
    c.set(32, 8, ORANGE)
    return c


def logo_stars():
    """A crescent moon and a star on the logo plate."""
    c = logo_plate()
    c.ellipse(12, 7, 37, 32, MOON)
    c.ellipse(19, 4, 44, 29, None)
    moon = Canvas(60, 40, CLEAR)
    moon.ellipse(12, 7, 37, 32, MOON)
    moon.ellipse(19, 4, 44, 29, CLEAR)
    c.vgrad(4, 4, 55, 35, [(NAVY, NAVY), (NAVY, BLUE)])
    c.paste(moon, 0, 0)
    pts = [(45, 10), (47, 16), (53, 16), (48, 20), (50, 26), (45, 22), (40, 26), (42, 20), (37, 16), (43, 16)]
    c.poly(pts, YELLOW, outline=ORANGE)
    return c


def bay_backdrop():
    """Night over a bay: a dusk sky full of stars, hills, water and a jetty light."""
    c = Canvas(BACK_W, BACK_H, NAVY)
    horizon = 170
    c.vgrad(0, 0, BACK_W - 1, horizon, [(NAVY, NAVY), (NAVY, BLUE), (BLUE, VIOLET)])
    # stars, fixed so the picture is the same every time it is drawn
    seed = 7
    for _ in range(70):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x, y = seed % BACK_W, (seed >> 12) % (horizon - 40)
        c.set(x, y, WHITE if seed & 0x100 else GREY)
    c.ellipse(300, 24, 330, 54, MOON)
    c.dither(300, 24, 330, 54, WHITE, 3, within={MOON})
    # hills, then the water with the moon's road
    c.poly([(0, 150), (60, 120), (130, 140), (200, 115), (280, 145), (383, 125), (383, horizon), (0, horizon)],
           BLACK)
    c.poly([(0, 160), (90, 146), (170, 158), (260, 150), (383, 160), (383, horizon), (0, horizon)], DARK_GREY)
    c.checker(0, 160, 383, horizon, BLACK, phase=1, within={DARK_GREY})
    c.rect(0, horizon + 1, BACK_W - 1, BACK_H - 1, NAVY)
    for i in range(0, BACK_H - horizon - 1, 4):
        y = horizon + 2 + i
        half = 6 + i // 3
        c.line(315 - half, y, 315 + half, y, MOON if i % 8 == 0 else GREY)
        c.checker(315 - half, y, 315 + half, y, NAVY, phase=i // 4)
    # a jetty with its lamp
    c.rect(40, horizon - 6, 120, horizon - 4, BROWN)
    for x in range(44, 121, 18):
        c.rect(x, horizon - 4, x + 1, horizon + 10, BROWN)
    c.rect(118, horizon - 20, 119, horizon - 6, GREY)
    c.ellipse(115, horizon - 25, 122, horizon - 18, YELLOW)
    c.frame(0, 0, BACK_W - 1, BACK_H - 1, BLACK)
    return c


def star_sprites():
    """A star at three brightnesses (twinkling) and a comet; all masked."""
    frames = []
    for arm, core in ((2, GREY), (4, WHITE), (6, YELLOW)):
        s = Canvas(15, 15, CLEAR)
        s.line(7 - arm, 7, 7 + arm, 7, core)
        s.line(7, 7 - arm, 7, 7 + arm, core)
        if arm > 3:
            s.set(6, 6, WHITE)
            s.set(8, 8, WHITE)
            s.set(6, 8, WHITE)
            s.set(8, 6, WHITE)
        s.set(7, 7, WHITE)
        frames.append(s)
    comet = Canvas(32, 16, CLEAR)
    for i, col in enumerate((VIOLET, BLUE, BRIGHT_CYAN, WHITE)):
        comet.line(2 + i * 6, 13 - i * 3, 8 + i * 6, 10 - i * 3, col, width=2)
    comet.ellipse(24, 1, 31, 8, WHITE, outline=BRIGHT_CYAN)
    return frames + [comet]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "template", "pictures"))
    out = ap.parse_args().out
    for name, fn in (("departments", icon_departments), ("features", icon_features), ("letters", icon_letters)):
        fn().save(os.path.join(out, "menu", name + ".png"), MENU_PAL)
    logo_stars().save(os.path.join(out, "stars", "logo.png"), STARS_PAL)
    bay_backdrop().save(os.path.join(out, "stars", "bay.png"), STARS_PAL)
    for name, s in zip(("1-star", "2-star-bright", "3-star-flash", "4-comet"), star_sprites()):
        s.save(os.path.join(out, "stars-anim", name + ".png"), STARS_PAL)
    print("template pictures written to", out)


if __name__ == "__main__":
    main()
