#!/usr/bin/env python3
"""Draws the game's pictures as PNG sources under assets/game and writes
the manifest that the build's converter (gameart) reads.

Run by hand when the art changes; the PNGs are the committed sources and
may be touched up in any paint program that keeps to the palettes.
Needs the Hershey fonts of hershey-fonts-data for the title lettering.
"""
import os
import random

from artlib import ROOT, Canvas, load_hershey, mask_of, stroke_text, stroke_width

OUT = os.path.join(ROOT, "assets", "game")
MANIFEST = []

# EGA play palette
K, BLUE, GREEN, CYAN, RED, MAG, BROWN, LGREY, DGREY, LBLUE, MINT, LCYAN, ORANGE, PINK, YELLOW, WHITE = range(16)
# EGA title palette
TK, TGREY, TPINK, TVIOLET, TMINT, TSLATE, TPURPLE, TNAVY, TRUST, TORANGE, TYELLOW, TTEAL, TCYAN, TBCYAN, TLGREY, TWHITE = range(16)
# CGA palettes (the title's colour 3 is cyan, the play's white)
C0, C1, C2, C3 = range(4)

FUTURA = load_hershey("futuram")
TRIPLEX = load_hershey("rowmant")


def emit(group, palette, canvas, name, size=None):
    path = os.path.join(OUT, name)
    canvas.save(path, palette)
    w, h = size if size else (canvas.w, canvas.h)
    assert (canvas.w, canvas.h) == (w, h), (name, canvas.w, canvas.h)
    MANIFEST.append("%-20s %-9s %3d %3d  %s" % (group, palette, w, h, name))


def glyph_box(ch):
    rows = [r for r in range(8) if __import__("artlib").FONT8[ord(ch)][r]]
    cols = [b for b in range(8) for r in range(8) if __import__("artlib").FONT8[ord(ch)][r] & (0x80 >> b)]
    return min(cols), min(rows), max(cols), max(rows)


def letter_glyph(canvas, ch, x, y, sx, sy, colour, bold=False):
    """A font glyph scaled, its inked box placed with its top left at (x, y)."""
    x0, y0, _, _ = glyph_box(ch)
    canvas.text8(x - x0 * sx, y - y0 * sy, ch, colour, sx, sy, bold)


def glyph_size(ch, sx, sy, bold=False):
    x0, y0, x1, y1 = glyph_box(ch)
    return (x1 - x0 + 1) * sx + (1 if bold else 0), (y1 - y0 + 1) * sy


def centred_glyph(c, ch, sx, sy, ink, shadow=None, y=None):
    """A scaled glyph in the middle of the canvas, with a shadow below right."""
    w, h = glyph_size(ch, sx, sy)
    x, yy = (c.w - w) // 2, (c.h - h) // 2 if y is None else y
    if shadow is not None:
        letter_glyph(c, ch, x + 1, yy + 1, sx, sy, shadow)
    letter_glyph(c, ch, x, yy, sx, sy, ink)


# ---------------------------------------------------------------- EGA play

def ega_letter(ch):
    c = Canvas(21, 17)
    c.bevel(0, 0, 20, 16, BLUE, LBLUE, DGREY)
    c.rect(1, 1, 19, 1, LCYAN)
    for corner in ((0, 0), (20, 0), (0, 16), (20, 16)):
        c.set(corner[0], corner[1], K)
    centred_glyph(c, ch, 2, 2, YELLOW, K)
    return c


def ega_digit(ch):
    c = Canvas(16, 15)
    if ch != " ":
        centred_glyph(c, ch, 2, 2, GREEN)
    return c


def recess(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, K)
    c.rect(x0 - 1, y0 - 1, x1 + 1, y0 - 1, DGREY)
    c.rect(x0 - 1, y0 - 1, x0 - 1, y1 + 1, DGREY)
    c.rect(x0 - 1, y1 + 1, x1 + 1, y1 + 1, WHITE)
    c.rect(x1 + 1, y0 - 1, x1 + 1, y1 + 1, WHITE)


def ega_top_band():
    c = Canvas(640, 51)
    c.rect(0, 0, 639, 46, LGREY)
    c.rect(0, 0, 639, 1, WHITE)
    c.rect(0, 45, 639, 46, DGREY)
    c.rect(0, 47, 639, 48, BLUE)
    c.rect(0, 49, 639, 49, LBLUE)
    # brushed metal: a few darker streaks
    rnd = random.Random(7)
    for y in range(4, 44, 4):
        c.rect(2, y, 637, y, WHITE if y % 8 else LGREY)
    c.rect(2, 44, 637, 44, DGREY)
    for x in (6, 633):
        for y in (6, 39):
            c.disc(x, y, 2, DGREY)
            c.set(x - 1, y - 1, WHITE)
    recess(c, 160, 24, 201, 44)
    recess(c, 490, 24, 585, 44)
    c.text8(107, 31, "MISSES", WHITE)
    c.text8(106, 30, "MISSES", RED)
    c.text8(443, 31, "SCORE", WHITE)
    c.text8(442, 30, "SCORE", BLUE)
    # the name in the middle, in the title's lettering
    name = "GLYFALL"
    scale = 0.78
    x = (640 - stroke_width(TRIPLEX, name, scale)) / 2
    logo = Canvas(640, 51, -1)
    stroke_text(logo, TRIPLEX, x + 1.5, 7.5, name, scale, DGREY, thick=3.0)
    stroke_text(logo, TRIPLEX, x, 6, name, scale, RED, thick=3.0)
    stroke_text(logo, TRIPLEX, x - 0.4, 5.6, name, scale, ORANGE, thick=1.3)
    logo.outline({RED, ORANGE}, K)
    c.blit(logo, 0, 0, transparent=-1)
    return c


def launch_pad(c, x, y):
    c.rect(x, y, x + 16, y + 2, DGREY)
    c.rect(x + 1, y, x + 15, y, LGREY)
    c.rect(x + 6, y + 3, x + 10, y + 5, DGREY)


def ega_bottom_band(lit=None):
    c = Canvas(640, 42)
    rnd = random.Random(11)
    c.rect(0, 0, 639, 41, BROWN)
    c.rect(0, 0, 639, 2, GREEN)
    c.rect(0, 3, 639, 3, MINT)
    for _ in range(900):
        x, y = rnd.randrange(0, 640), rnd.randrange(5, 42)
        c.set(x, y, rnd.choice((K, DGREY, RED, BROWN)))
    for k in range(12):
        g = k // 3
        colx = 65 + k * 40 + g * 20
        launch_pad(c, colx + 2, 4)
    c.rect(120, 16, 519, 31, K)
    c.frame(119, 15, 520, 32, DGREY)
    msg = "TYPE THE LETTERS FROM LEFT TO RIGHT"
    c.text8((640 - len(msg) * 8) // 2, 20, msg, DGREY)
    for x0 in (17, 529):
        c.rect(x0, 14, x0 + 92, 34, K)
        c.frame(x0 - 1, 13, x0 + 93, 35, DGREY)
    c.text8(17 + (93 - 56) // 2, 21, "F1 HELP", DGREY)
    c.text8(529 + (93 - 64) // 2, 21, "ESC QUIT", DGREY)
    return c


def ega_indicator(text, fill, ink):
    c = Canvas(93, 21)
    c.bevel(0, 0, 92, 20, fill, WHITE, DGREY, 2)
    w = len(text) * 8 + 1
    c.text8((93 - w) // 2 + 1, 7, text, K, bold=True)
    c.text8((93 - w) // 2, 6, text, ink, bold=True)
    return c


def ega_rocket(pal_body=WHITE, pal_shade=LGREY, nose=RED, window=LBLUE, fin=RED, flame=(YELLOW, ORANGE)):
    c = Canvas(13, 24)
    cx = 6
    for y in range(0, 6):      # nose cone
        half = (y + 1) // 2
        c.rect(cx - half, y, cx + half, y, nose)
    c.rect(cx - 3, 6, cx + 3, 17, pal_body)
    c.rect(cx + 2, 6, cx + 3, 17, pal_shade)
    c.rect(cx - 1, 8, cx + 1, 10, window)
    c.set(cx - 1, 8, WHITE if window != WHITE else pal_shade)
    c.rect(cx - 3, 13, cx + 3, 13, nose)
    for i in range(4):          # fins
        c.rect(cx - 4 - (i + 1) // 2, 14 + i, cx - 4, 14 + i, fin)
        c.rect(cx + 4, 14 + i, cx + 4 + (i + 1) // 2, 14 + i, fin)
    c.rect(cx - 2, 18, cx + 2, 19, DGREY if pal_body == WHITE else pal_shade)
    c.rect(cx - 2, 20, cx + 2, 21, flame[0])
    c.rect(cx - 1, 22, cx + 1, 22, flame[1])
    c.set(cx, 23, flame[1])
    c.set(cx - 2, 21, flame[1])
    c.set(cx + 2, 21, flame[1])
    return c


def burst(c, cx, cy, radius, rings, spikes, seed, spike_colour):
    rnd = random.Random(seed)
    import math
    for i in range(spikes):
        a = 2 * math.pi * i / spikes + rnd.random() * 0.3
        r = radius * (1.2 + rnd.random() * 0.6)
        c.line(cx, cy, cx + math.cos(a) * r * 1.35, cy + math.sin(a) * r, spike_colour)
    for colour, frac in rings:
        rr = radius * frac
        for y in range(int(cy - rr) - 1, int(cy + rr) + 2):
            for x in range(int(cx - rr * 1.35) - 1, int(cx + rr * 1.35) + 2):
                d = ((x - cx) / 1.35) ** 2 + (y - cy) ** 2
                wob = 1 + 0.18 * math.sin(3 * math.atan2(y - cy, x - cx) + seed)
                if d <= (rr * wob) ** 2:
                    c.set(x, y, colour)


def ega_explosions(colours):
    white, yellow, orange, red, smoke, spark = colours
    w, h = 52, 36
    f1 = Canvas(w, h)
    burst(f1, 26, 18, 7, [(orange, 1.0), (yellow, 0.7), (white, 0.35)], 10, 1, yellow)
    f2 = Canvas(w, h)
    burst(f2, 26, 18, 13, [(red, 1.0), (orange, 0.8), (yellow, 0.55), (white, 0.25)], 16, 2, orange)
    f3 = Canvas(w, h)
    rnd = random.Random(3)
    for _ in range(14):
        f3.ellipse(26 + rnd.uniform(-16, 16), 18 + rnd.uniform(-10, 10), rnd.uniform(3, 6), rnd.uniform(2, 4), smoke)
    for _ in range(22):
        f3.set(rnd.randrange(2, w - 2), rnd.randrange(2, h - 2), rnd.choice((spark, orange, yellow)))
    return f1, f2, f3


def ega_ground(variant):
    c = Canvas(129, 54)
    rnd = random.Random(20 + variant)
    # earth at the bottom
    c.rect(0, 40, 128, 53, BROWN)
    for _ in range(220):
        c.set(rnd.randrange(0, 129), rnd.randrange(41, 54), rnd.choice((K, DGREY, RED)))
    if variant == 0:
        # ruined buildings with jagged tops
        x = 4
        while x < 120:
            bw = rnd.randrange(14, 24)
            top = rnd.randrange(6, 26)
            c.rect(x, top, min(x + bw, 127), 40, DGREY)
            c.rect(x, top, x, 40, LGREY)
            for jx in range(x, min(x + bw, 127) + 1, 3):
                c.rect(jx, top, jx + 1, top + rnd.randrange(0, 6), K)
            for wy in range(top + 6, 37, 6):
                for wx in range(x + 3, min(x + bw, 127) - 2, 5):
                    c.rect(wx, wy, wx + 1, wy + 2, rnd.choice((K, K, ORANGE, YELLOW)))
            x += bw + rnd.randrange(2, 6)
    else:
        # rubble heaps and a smoking crater
        for i in range(7):
            cx = 8 + i * 19 + rnd.randrange(-3, 4)
            c.ellipse(cx, 42, rnd.randrange(9, 14), rnd.randrange(8, 16), DGREY)
            c.ellipse(cx - 2, 40, 4, 4, LGREY)
        c.ellipse(64, 44, 20, 7, K)
        c.ellipse(64, 45, 16, 4, RED)
        c.ellipse(64, 46, 10, 2, ORANGE)
        for i in range(5):
            c.ellipse(60 + i * 3, 32 - i * 6, 4 + i, 3 + i // 2, DGREY if i % 2 else LGREY)
        for _ in range(30):
            c.set(rnd.randrange(0, 129), rnd.randrange(20, 40), rnd.choice((LGREY, DGREY, BROWN)))
    return c


def ega_play():
    emit("EGA_TOP_BAND", "egaplay", ega_top_band(), "ega/top_band.png", (640, 51))
    emit("EGA_BOTTOM_BAND", "egaplay", ega_bottom_band(), "ega/bottom_band.png", (640, 42))
    for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        emit("EGA_LETTERS", "egaplay", ega_letter(ch), "ega/letter_%s.png" % ch.lower(), (21, 17))
    for ch in "0123456789 ":
        emit("EGA_DIGITS", "egaplay", ega_digit(ch), "ega/digit_%s.png" % ("blank" if ch == " " else ch), (16, 15))
    emit("EGA_ROCKET", "egaplay", ega_rocket(), "ega/rocket.png", (13, 24))
    frames = ega_explosions((WHITE, YELLOW, ORANGE, RED, DGREY, ORANGE))
    for i, f in enumerate(frames):
        emit("EGA_EXPLOSIONS", "egaplay", f, "ega/explosion_%d.png" % (i + 1), (52, 36))
    for i, f in enumerate(frames[:2]):
        emit("EGA_EXPLOSION_MASKS", "egaplay", mask_of(f, WHITE), "ega/explosion_mask_%d.png" % (i + 1), (52, 36))
    emit("EGA_HELP_INDICATOR", "egaplay", ega_indicator("F1 HELP", GREEN, K), "ega/help_indicator.png", (93, 21))
    emit("EGA_QUIT_INDICATOR", "egaplay", ega_indicator("ESC QUIT", ORANGE, WHITE), "ega/quit_indicator.png", (93, 21))
    emit("EGA_GROUND", "egaplay", ega_ground(0), "ega/ground_a.png", (129, 54))
    emit("EGA_GROUND", "egaplay", ega_ground(1), "ega/ground_b.png", (129, 54))


# ---------------------------------------------------------------- CGA play

def cga_letter(ch):
    c = Canvas(16, 11)
    c.rect(0, 0, 15, 10, C1)
    c.rect(0, 0, 15, 0, C2)
    c.rect(0, 0, 0, 10, C2)
    c.rect(15, 1, 15, 10, C0)
    c.rect(1, 10, 15, 10, C0)
    c.set(0, 10, C0)
    centred_glyph(c, ch, 2, 1, C3, C0)
    return c


def cga_digit(ch):
    c = Canvas(8, 9)
    if ch != " ":
        centred_glyph(c, ch, 1, 1, C2, y=1)
    return c


def cga_recess(c, x0, y0, x1, y1):
    c.rect(x0, y0, x1, y1, C0)
    c.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, C2)


def cga_top_band():
    c = Canvas(320, 32)
    c.rect(0, 0, 319, 29, C1)
    c.rect(0, 0, 319, 0, C3)
    c.rect(0, 28, 319, 29, C2)
    for y in range(2, 27, 2):
        for x in range((y // 2) % 2, 320, 2):
            if (x + y) % 8 == 0:
                c.set(x, y, C0)
    cga_recess(c, 85, 15, 110, 27)
    cga_recess(c, 233, 15, 294, 27)
    # Black reads on the cyan plate; white with a shadow would crowd the dots.
    c.text8(36, 18, "MISSES", C0, bold=True)
    c.text8(188, 18, "SCORE", C0, bold=True)
    name = "GLYFALL"
    x = (320 - len(name) * 16) // 2
    c.text8(x + 1, 4, name, C0, 2, 1, bold=True)
    c.text8(x, 3, name, C3, 2, 1, bold=True)
    return c


def cga_bottom_band():
    c = Canvas(320, 28)
    rnd = random.Random(5)
    c.rect(0, 0, 319, 27, C1)
    c.rect(0, 0, 319, 1, C2)
    for _ in range(500):
        c.set(rnd.randrange(0, 320), rnd.randrange(3, 28), C0)
    for k in range(12):
        g = k // 3
        x = 10 + k * 23 + g * 10
        c.rect(x + 2, 2, x + 13, 3, C3)
    c.rect(70, 11, 249, 21, C0)
    msg = "TYPE LEFT TO RIGHT"
    c.text8(70 + (180 - len(msg) * 8) // 2, 13, msg, C1)
    for x0 in (6, 259):
        c.rect(x0, 11, x0 + 54, 21, C0)
    c.text8(6 + (55 - 32) // 2, 13, "HELP", C1)
    c.text8(259 + (55 - 32) // 2, 13, "QUIT", C1)
    return c


def cga_indicator(text, fill, ink):
    c = Canvas(55, 11)
    c.rect(0, 0, 54, 10, fill)
    c.frame(0, 0, 54, 10, C3)
    x = (55 - len(text) * 8) // 2
    if ink == C3:
        c.text8(x + 1, 2, text, C0)
    c.text8(x, 2, text, ink)
    return c


def cga_rocket():
    c = Canvas(12, 18)
    cx = 6
    for y in range(0, 4):
        half = (y + 1) // 2
        c.rect(cx - half, y, cx + half - 1, y, C1)
    c.rect(cx - 2, 4, cx + 1, 13, C3)
    c.rect(cx - 1, 6, cx, 7, C2)
    for i in range(3):
        c.rect(cx - 3 - i, 10 + i, cx - 3, 10 + i, C1)
        c.rect(cx + 2, 10 + i, cx + 2 + i, 10 + i, C1)
    c.rect(cx - 2, 14, cx + 1, 15, C2)
    c.rect(cx - 1, 16, cx, 17, C1)
    return c


def cga_explosions():
    w, h = 30, 24
    f1 = Canvas(w, h)
    burst(f1, 15, 12, 5, [(C1, 1.0), (C3, 0.5)], 8, 1, C2)
    f2 = Canvas(w, h)
    burst(f2, 15, 12, 8, [(C1, 1.0), (C2, 0.65), (C3, 0.3)], 12, 2, C1)
    f3 = Canvas(w, h)
    rnd = random.Random(3)
    for _ in range(8):
        f3.ellipse(15 + rnd.uniform(-9, 9), 12 + rnd.uniform(-6, 6), rnd.uniform(2, 3.5), rnd.uniform(1.5, 2.5), C1)
    for _ in range(12):
        f3.set(rnd.randrange(1, w - 1), rnd.randrange(1, h - 1), rnd.choice((C2, C3)))
    return f1, f2, f3


def cga_ground(variant):
    c = Canvas(73, 40)
    rnd = random.Random(40 + variant)
    c.rect(0, 31, 72, 39, C1)
    for _ in range(60):
        c.set(rnd.randrange(0, 73), rnd.randrange(32, 40), C0)
    if variant == 0:
        x = 2
        while x < 66:
            bw = rnd.randrange(8, 14)
            top = rnd.randrange(4, 18)
            c.rect(x, top, min(x + bw, 72), 31, C2)
            for jx in range(x, min(x + bw, 72) + 1, 2):
                c.rect(jx, top, jx, top + rnd.randrange(0, 4), C0)
            for wy in range(top + 4, 29, 4):
                for wx in range(x + 2, min(x + bw, 72) - 1, 3):
                    c.set(wx, wy, rnd.choice((C0, C0, C3)))
            x += bw + rnd.randrange(1, 4)
    else:
        # low heaps of rubble, a glowing crater, smoke going up
        for i in range(6):
            cx = 5 + i * 12 + rnd.randrange(-2, 3)
            c.ellipse(cx, 31, rnd.randrange(7, 10), rnd.randrange(4, 9), C2)
        for _ in range(70):
            x, y = rnd.randrange(0, 73), rnd.randrange(20, 31)
            if c.get(x, y) == C2:
                c.set(x, y, rnd.choice((C0, C3)))
        c.rect(0, 31, 72, 39, C1)
        for _ in range(60):
            c.set(rnd.randrange(0, 73), rnd.randrange(32, 40), C0)
        c.ellipse(36, 31, 10, 3, C0)
        c.ellipse(36, 31, 6, 1.5, C3)
        for i in range(5):
            cy, r = 24 - i * 5, 2 + i * 0.6
            for y in range(int(cy - r), int(cy + r) + 1):
                for x in range(int(36 + i - r * 1.4), int(36 + i + r * 1.4) + 1):
                    if ((x - 36 - i) / 1.4) ** 2 + (y - cy) ** 2 <= r * r and (x + y) % 2 == 0:
                        c.set(x, y, C1)
    return c


def cga_play():
    emit("CGA_TOP_BAND", "cgaplay", cga_top_band(), "cga/top_band.png", (320, 32))
    emit("CGA_BOTTOM_BAND", "cgaplay", cga_bottom_band(), "cga/bottom_band.png", (320, 28))
    for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        emit("CGA_LETTERS", "cgaplay", cga_letter(ch), "cga/letter_%s.png" % ch.lower(), (16, 11))
    for ch in "0123456789 ":
        emit("CGA_DIGITS", "cgaplay", cga_digit(ch), "cga/digit_%s.png" % ("blank" if ch == " " else ch), (8, 9))
    emit("CGA_ROCKET", "cgaplay", cga_rocket(), "cga/rocket.png", (12, 18))
    frames = cga_explosions()
    for i, f in enumerate(frames):
        emit("CGA_EXPLOSIONS", "cgaplay", f, "cga/explosion_%d.png" % (i + 1), (30, 24))
    for i, f in enumerate(frames[:2]):
        emit("CGA_EXPLOSION_MASKS", "cgaplay", mask_of(f, C3), "cga/explosion_mask_%d.png" % (i + 1), (30, 24))
    emit("CGA_HELP_INDICATOR", "cgaplay", cga_indicator("HELP", C2, C0), "cga/help_indicator.png", (55, 11))
    emit("CGA_QUIT_INDICATOR", "cgaplay", cga_indicator("QUIT", C1, C3), "cga/quit_indicator.png", (55, 11))
    emit("CGA_GROUND", "cgaplay", cga_ground(0), "cga/ground_a.png", (73, 40))
    emit("CGA_GROUND", "cgaplay", cga_ground(1), "cga/ground_b.png", (73, 40))
    return frames


# ---------------------------------------------------------------- EGA title

EGA_PIECES = [(155, 82), (196, 71), (237, 65), (273, 57), (296, 49), (335, 39)]
EGA_PIECE_SIZE = 50
PIC_X, PIC_Y, PIC_W, PIC_H = 142, 18, 357, 209


def ega_title_background():
    """The whole title screen before the word: the sky picture in place."""
    s = Canvas(640, 350)
    pic = Canvas(PIC_W, PIC_H, TNAVY)
    rnd = random.Random(99)
    # sky: navy at the top to purple over the town, dithered
    for y in range(PIC_H):
        t = y / PIC_H
        for x in range(PIC_W):
            if t > 0.45 and (x + y) % 2 == 0 and rnd.random() < (t - 0.45) * 2.2:
                pic.p[y][x] = TPURPLE
            if t > 0.7 and (x * 3 + y) % 4 == 0 and rnd.random() < (t - 0.7) * 2:
                pic.p[y][x] = TSLATE
    for _ in range(170):
        x, y = rnd.randrange(2, PIC_W - 2), rnd.randrange(2, PIC_H - 70)
        pic.set(x, y, rnd.choice((TWHITE, TLGREY, TLGREY, TGREY, TYELLOW)))
    for _ in range(8):
        x, y = rnd.randrange(6, PIC_W - 6), rnd.randrange(6, PIC_H - 90)
        pic.set(x, y, TWHITE)
        for d in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            pic.set(x + d[0], y + d[1], TLGREY)
    # a ringed planet low on the right, clear of the word
    px, py = 300, 112
    pic.ellipse(px, py, 44, 8, TRUST)
    pic.disc(px, py, 24, TVIOLET)
    for y in range(py - 24, py + 25):
        for x in range(px - 24, px + 25):
            if (x - px) ** 2 + (y - py) ** 2 <= 24 * 24:
                if (x - px + 10) ** 2 + (y - py + 10) ** 2 <= 22 * 22:
                    pic.set(x, y, TPINK if (x + y) % 2 else TVIOLET)
                if (x - px + 13) ** 2 + (y - py + 13) ** 2 <= 12 * 12:
                    pic.set(x, y, TPINK)
    for x in range(px - 44, px + 45):
        for y in range(py, py + 9):
            if ((x - px) / 44) ** 2 + ((y - py) / 8) ** 2 <= 1 and ((x - px) / 40) ** 2 + ((y - py) / 5) ** 2 > 1:
                pic.set(x, y, TORANGE if (x % 3) else TRUST)
    # the town
    x = 0
    while x < PIC_W:
        bw = rnd.randrange(14, 34)
        top = PIC_H - rnd.randrange(22, 62)
        pic.rect(x, top, x + bw, PIC_H - 1, TK)
        pic.rect(x, top, x, PIC_H - 1, TTEAL)
        if rnd.random() < 0.3:
            pic.rect(x + bw // 2, top - 8, x + bw // 2, top, TTEAL)
            pic.set(x + bw // 2, top - 9, TPINK)
        for wy in range(top + 4, PIC_H - 3, 5):
            for wx in range(x + 3, x + bw - 2, 4):
                if rnd.random() < 0.35:
                    pic.rect(wx, wy, wx + 1, wy + 1, rnd.choice((TYELLOW, TORANGE, TYELLOW, TBCYAN)))
        x += bw + rnd.randrange(0, 4)
    # frame
    pic.frame(0, 0, PIC_W - 1, PIC_H - 1, TPINK)
    pic.frame(1, 1, PIC_W - 2, PIC_H - 2, TVIOLET)
    s.blit(pic, PIC_X, PIC_Y)
    return s, pic


def draw_word_ega(s):
    """GLYFALL rising from left to right across the sky."""
    word = "GLYFALL"
    scale = 1.25
    layer = Canvas(640, 350, -1)
    for i, ch in enumerate(word):
        x = 160 + 31 * i
        y = 94 - 7.6 * i
        w = stroke_width(TRIPLEX, ch, scale)
        x += (26 - w) / 2
        stroke_text(layer, TRIPLEX, x + 2, y + 2, ch, scale, TRUST, thick=4.2)
        stroke_text(layer, TRIPLEX, x, y, ch, scale, TORANGE, thick=4.2)
        stroke_text(layer, TRIPLEX, x - 0.6, y - 0.6, ch, scale, TYELLOW, thick=2.4)
    shape = {TRUST, TORANGE, TYELLOW}
    layer.outline(shape, TK)
    s.blit(layer, 0, 0, transparent=-1)


def ega_sparkle(size=15):
    c = Canvas(size, size)
    m = size // 2
    c.rect(m, 1, m, size - 2, TLGREY)
    c.rect(1, m, size - 2, m, TLGREY)
    c.rect(m, 4, m, size - 5, TWHITE)
    c.rect(4, m, size - 5, m, TWHITE)
    for d in range(1, 3):
        for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
            c.set(m + sx * d, m + sy * d, TBCYAN if d == 2 else TWHITE)
    c.disc(m, m, 1.2, TWHITE)
    return c


def keycap(c, x, y, w, label, caption):
    c.rect(x + 2, y + 2, x + w + 2, y + 24, TK)
    c.bevel(x, y, x + w, y + 22, TLGREY, TWHITE, TGREY, 2)
    c.rect(x + 4, y + 4, x + w - 4, y + 17, TLGREY)
    c.text8(x + (w - len(label) * 8) // 2 + 1, y + 8, label, TNAVY, bold=True)
    c.text8(x + (w - len(caption) * 8) // 2, y + 32, caption, TBCYAN)


def ega_title():
    back, pic = ega_title_background()
    final = Canvas(640, 350)
    final.p = [row[:] for row in back.p]
    draw_word_ega(final)
    # the word must lie within the pieces
    for y in range(350):
        for x in range(640):
            if final.p[y][x] != back.p[y][x]:
                inside = any(px <= x < px + EGA_PIECE_SIZE and py <= y < py + EGA_PIECE_SIZE for px, py in EGA_PIECES)
                assert inside, ("word outside the pieces at", x, y)
    emit("EGA_TITLE", "egatitle", pic, "ega/title/picture.png", (357, 209))
    rocket = ega_rocket(pal_body=TWHITE, pal_shade=TLGREY, nose=TPINK, window=TCYAN, fin=TVIOLET,
                        flame=(TYELLOW, TORANGE))
    emit("EGA_TITLE", "egatitle", rocket, "ega/title/rocket.png", (13, 24))
    emit("EGA_TITLE", "egatitle", mask_of(rocket, TWHITE), "ega/title/rocket_mask.png", (13, 24))
    frames = ega_explosions((TWHITE, TYELLOW, TORANGE, TPINK, TGREY, TBCYAN))
    for i, f in enumerate(frames):
        emit("EGA_TITLE", "egatitle", f, "ega/title/explosion_%d.png" % (i + 1), (52, 36))
    for i, f in enumerate(frames):
        emit("EGA_TITLE", "egatitle", mask_of(f, TWHITE), "ega/title/explosion_mask_%d.png" % (i + 1), (52, 36))
    for i, (px, py) in enumerate(EGA_PIECES):
        emit("EGA_TITLE", "egatitle", final.crop(px, py, EGA_PIECE_SIZE, EGA_PIECE_SIZE),
             "ega/title/piece_%d.png" % (i + 1), (50, 50))
    sparkle = ega_sparkle()
    for i in range(3):
        emit("EGA_TITLE", "egatitle", sparkle, "ega/title/sparkle_%d.png" % (i + 1), (15, 15))
        emit("EGA_TITLE", "egatitle", mask_of(sparkle, TWHITE), "ega/title/sparkle_mask_%d.png" % (i + 1), (15, 15))
    # a ribbon under the picture
    presents = Canvas(417, 20)
    presents.rect(6, 2, 410, 17, TVIOLET)
    presents.rect(6, 2, 410, 2, TPINK)
    presents.rect(6, 17, 410, 17, TPURPLE)
    presents.poly([(0, 2), (8, 2), (8, 17), (0, 17), (5, 10)], TPURPLE)
    presents.poly([(416, 2), (408, 2), (408, 17), (416, 17), (411, 10)], TPURPLE)
    text = "FROM THE PAGES OF PELLAVON, THE DISK MAGAZINE"
    presents.text8((417 - len(text) * 8) // 2 + 1, 7, text, TK)
    presents.text8((417 - len(text) * 8) // 2, 6, text, TWHITE)
    emit("EGA_TITLE", "egatitle", presents, "ega/title/presents.png", (417, 20))
    rule = Canvas(202, 9)
    text = "VERSION 1.00"
    tx = (202 - len(text) * 8) // 2
    rule.text8(tx, 0, text, TSLATE)
    rule.rect(0, 4, tx - 6, 4, TSLATE)
    rule.rect(tx + len(text) * 8 + 5, 4, 201, 4, TSLATE)
    emit("EGA_TITLE", "egatitle", rule, "ega/title/rule.png", (202, 9))
    keys = Canvas(399, 57)
    keycap(keys, 10, 4, 100, "SPACE", "show all")
    keycap(keys, 150, 4, 100, "A ... Z", "to play")
    keycap(keys, 290, 4, 100, "ESC", "to DOS")
    emit("EGA_TITLE", "egatitle", keys, "ega/title/keys.png", (399, 57))
    # A plate over the town with the lettering on it: -1 marks what the
    # mask lets through.
    sub = Canvas(352, 22, -1)
    plate = [(12, 0), (339, 0), (351, 10), (339, 21), (12, 21), (0, 10)]
    sub.poly(plate, TPINK)
    sub.poly([(13, 2), (338, 2), (348, 10), (338, 19), (13, 19), (3, 10)], TNAVY)
    text = "THE TYPING GAME"
    tx = (352 - len(text) * 16) // 2
    sub.text8(tx + 1, 4, text, TK, 2, 2, bold=True)
    sub.text8(tx, 3, text, TPINK, 2, 2, bold=True)
    sub.text8(tx, 3, text, TWHITE, 2, 1, bold=True)
    emit("EGA_TITLE", "egatitle", sub.map(lambda v: 0 if v == -1 else v), "ega/title/subtitle.png", (352, 22))
    emit("EGA_TITLE", "egatitle", sub.map(lambda v: TWHITE if v == -1 else 0), "ega/title/subtitle_mask.png",
         (352, 22))


# ---------------------------------------------------------------- CGA title

CGA_PIECES = [(79, 52), (100, 46), (119, 43), (137, 39), (150, 35), (169, 30)]
CGA_PIECE_W, CGA_PIECE_H = 22, 24


def cga_side(seed):
    c = Canvas(26, 200)
    rnd = random.Random(seed)
    c.rect(0, 0, 0, 199, C3)
    c.rect(25, 0, 25, 199, C3)
    c.rect(2, 0, 2, 199, C1)
    c.rect(23, 0, 23, 199, C1)
    y = 3
    while y < 196:
        ch = chr(ord("A") + rnd.randrange(26))
        c.rect(6, y, 19, y + 10, C1 if (y // 13) % 2 else C3)
        c.rect(6, y, 19, y, C2)
        w, h = glyph_size(ch, 1, 1)
        letter_glyph(c, ch, 6 + (14 - w) // 2, y + 2, 1, 1, C2 if (y // 13) % 2 else C0)
        y += 14
    return c


def draw_word_cga(s):
    word = "GLYFALL"
    layer = Canvas(320, 200, -1)
    scale = 0.62
    for i, ch in enumerate(word):
        x = 81 + 15.5 * i + (14 - stroke_width(TRIPLEX, ch, scale)) / 2
        y = 57 - 3.7 * i
        stroke_text(layer, TRIPLEX, x + 1, y + 1, ch, scale, C1, thick=2.2)
        stroke_text(layer, TRIPLEX, x, y, ch, scale, C2, thick=2.2)
    s.blit(layer, 0, 0, transparent=-1)


def cga_title(play_frames):
    back = Canvas(320, 200)
    left, right = cga_side(1), cga_side(2)
    back.blit(left, 44, 0)
    back.blit(right, 255, 0)
    final = Canvas(320, 200)
    final.p = [row[:] for row in back.p]
    draw_word_cga(final)
    for y in range(200):
        for x in range(320):
            if final.p[y][x] != back.p[y][x]:
                assert any(px <= x < px + CGA_PIECE_W and py <= y < py + CGA_PIECE_H for px, py in CGA_PIECES), (x, y)
    emit("CGA_TITLE", "cgatitle", left, "cga/title/side_left.png", (26, 200))
    emit("CGA_TITLE", "cgatitle", right, "cga/title/side_right.png", (26, 200))
    for i, (px, py) in enumerate(CGA_PIECES):
        emit("CGA_TITLE", "cgatitle", final.crop(px, py, CGA_PIECE_W, CGA_PIECE_H),
             "cga/title/piece_%d.png" % (i + 1), (22, 24))
    emit("CGA_TITLE", "cgatitle", mask_of(play_frames[2], C3), "cga/title/explosion_mask_3.png", (30, 24))
    bang = Canvas(20, 22)
    burst(bang, 10, 11, 5, [(C1, 1.0)], 9, 4, C1)
    bang.rect(9, 5, 10, 13, C2)
    bang.rect(9, 16, 10, 17, C2)
    emit("CGA_TITLE", "cgatitle", bang, "cga/title/bang.png", (20, 22))
    star = Canvas(9, 9)
    star.rect(4, 0, 4, 8, C3)
    star.rect(0, 4, 8, 4, C3)
    star.rect(3, 3, 5, 5, C2)
    star.set(4, 4, C2)
    emit("CGA_TITLE", "cgatitle", star, "cga/title/star.png", (9, 9))
    emit("CGA_TITLE", "cgatitle", mask_of(star, C3), "cga/title/star_mask.png", (9, 9))
    sub = Canvas(150, 10)
    sub.text8(24, 1, "THE TYPING GAME", C3)
    emit("CGA_TITLE", "cgatitle", sub, "cga/title/subtitle.png", (150, 10))
    city = Canvas(110, 62)
    rnd = random.Random(8)
    city.disc(82, 14, 8, C1)
    city.disc(79, 11, 6, C0)
    for _ in range(26):
        city.set(rnd.randrange(0, 110), rnd.randrange(0, 32), rnd.choice((C2, C3, C3)))
    x = 0
    while x < 110:
        bw = rnd.randrange(9, 17)
        top = rnd.randrange(26, 48)
        city.rect(x, top, x + bw - 1, 61, C3)
        city.rect(x, top, x + bw - 1, top, C2)
        if rnd.random() < 0.35:
            city.rect(x + bw // 2, top - 5, x + bw // 2, top - 1, C3)
            city.set(x + bw // 2, top - 6, C1)
        for wy in range(top + 3, 58, 3):
            for wx in range(x + 2, x + bw - 2, 3):
                if rnd.random() < 0.45:
                    city.set(wx, wy, C2 if rnd.random() < 0.8 else C1)
        x += bw + 1
    city.rect(0, 60, 109, 61, C1)
    emit("CGA_TITLE", "cgatitle", city, "cga/title/city.png", (110, 62))
    rule = Canvas(184, 9)
    text = "ZENTROVA PUBLISHING"
    rule.text8((184 - len(text) * 8) // 2, 0, text, C3)
    emit("CGA_TITLE", "cgatitle", rule, "cga/title/rule.png", (184, 9))
    tile = Canvas(24, 22)
    tile.rect(0, 0, 23, 20, C1)
    tile.rect(0, 0, 23, 1, C2)
    tile.rect(0, 0, 1, 20, C2)
    tile.rect(2, 21, 23, 21, C0)
    w, h = glyph_size("A", 2, 2)
    letter_glyph(tile, "A", (24 - w) // 2 + 1, 4, 2, 2, C0)
    letter_glyph(tile, "A", (24 - w) // 2, 3, 2, 2, C2)
    tile_mask = Canvas(24, 22, 0)
    tile_mask.rect(0, 21, 1, 21, C3)
    emit("CGA_TITLE", "cgatitle", tile, "cga/title/tile.png", (24, 22))
    emit("CGA_TITLE", "cgatitle", tile_mask, "cga/title/tile_mask.png", (24, 22))
    presents = Canvas(172, 12)
    text = "PELLAVON PRESENTS"
    presents.rect(0, 10, 171, 10, C1)
    presents.text8((172 - len(text) * 8) // 2, 1, text, C2)
    emit("CGA_TITLE", "cgatitle", presents, "cga/title/presents.png", (172, 12))


def main():
    ega_play()
    frames = cga_play()
    ega_title()
    cga_title(frames)
    with open(os.path.join(OUT, "sprites.txt"), "w") as f:
        f.write("# The game's pictures: group, palette, binding size, PNG (tools/gameart/make_art.py)\n")
        f.write("\n".join(MANIFEST) + "\n")


if __name__ == "__main__":
    main()
