#!/usr/bin/python3
"""Draws the shell's own pictures (STANDARD.QRX) as PNG sources under
assets/standard/. Run by hand; the build packs the committed PNGs.

    tools/art/make_standard.py [--out DIR]

They use only colour 0 and the fixed colours 8-15, since every issue sets
its own colours 0-7 (and the opening title screen runs before the issue's
palette is read).
"""
import argparse
import os

from ega import (BLACK, BROWN, ORANGE, YELLOW, TEAL, CYAN, BRIGHT_CYAN, GREY, WHITE, CLEAR,
                 STANDARD_LOW, Canvas, SERIF_BOLD_ITALIC, SERIF_BOLD, SERIF_ITALIC,
                 CONDENSED_BOLD, ROOT, bitmap_width)

NAME = "Pellavon"


def gold_fill(c, x1, y1, x2, y2, shape):
    """The masthead gold: yellow at the top, through orange, to brown."""
    c.vgrad(x1, y1, x2, y2, [(YELLOW, YELLOW), (YELLOW, ORANGE), (ORANGE, ORANGE), (ORANGE, BROWN)],
            within=shape)


def name_lettering(c, x, y, size, face=SERIF_BOLD_ITALIC, text=NAME, shadow=TEAL):
    """The magazine's name in gold with a black edge and a deep shadow."""
    m = c.ttf_mask(text, face, size)
    w, h = m.size
    tmp = Canvas(w + 6, h + 6, CLEAR)
    tmp.stamp(m, 2, 2, 1)
    gold_fill(tmp, 0, 2, w + 5, h + 1, {1})
    # A light rim on the upper edges of the strokes.
    rim = tmp.copy()
    for yy in range(1, tmp.h):
        for xx in range(1, tmp.w):
            if rim.get(xx, yy) not in (CLEAR,) and rim.get(xx, yy - 1) == CLEAR:
                tmp.set(xx, yy, WHITE)
    gold = {YELLOW, ORANGE, BROWN, WHITE}
    # shadow: the shape offset down-right in teal, then a black edge
    sh = Canvas(tmp.w + 3, tmp.h + 3, CLEAR)
    for yy in range(tmp.h):
        for xx in range(tmp.w):
            if tmp.get(xx, yy) in gold:
                for d in (1, 2, 3):
                    sh.set(xx + d, yy + d, shadow)
    sh.paste(tmp, 0, 0)
    sh.outline(gold | {shadow}, BLACK)
    c.paste(sh, x, y)
    return sh.w, sh.h


def masthead():
    """201 x 64 at (439, 0); the panel below covers its last 3 rows."""
    c = Canvas(201, 64, BLACK)
    # A field of fine teal stipple that thins out towards the middle.
    c.vgrad(2, 2, 198, 60, [(TEAL, BLACK), (BLACK, BLACK), (BLACK, TEAL)])
    c.checker(2, 2, 198, 60, BLACK, within={TEAL})
    c.bevel(0, 0, 200, 63, BRIGHT_CYAN, TEAL)
    c.bevel(1, 1, 199, 62, CYAN, TEAL)
    # publisher line
    label = "ZENTROVA"
    x = (201 - bitmap_width(label, spacing=2)) // 2
    c.bitmap_text(x, 4, label, CYAN, font="8x8", spacing=2)
    c.line(8, 7, x - 6, 7, TEAL)
    c.line(201 - x + 4, 7, 192, 7, TEAL)
    w, h = name_lettering(Canvas(1, 1), 0, 0, 34)
    name_lettering(c, (201 - w) // 2 + 1, 11, 34)
    tag = "DISK MAGAZINE"
    x = (201 - bitmap_width(tag, spacing=1)) // 2
    c.line(10, 52, x - 5, 52, BROWN)
    c.line(201 - x + 3, 52, 190, 52, BROWN)
    c.bitmap_text(x, 49, tag, ORANGE, font="8x8", spacing=1)
    return c


def pointer(left=False):
    """28 x 24 arrow, masked: the menu pointer, or pointing back at the
    article while one is open. Centred on x = 437, its tip just meets the
    pictures of the column when long titles move the column left."""
    c = Canvas(28, 24, CLEAR)
    pts = [(1, 7), (13, 7), (13, 1), (26, 12), (13, 23), (13, 17), (1, 17)]
    if left:
        pts = [(27 - x, y) for x, y in pts]
    c.poly(pts, 1)
    if left:
        c.vgrad(0, 0, 27, 23, [(BRIGHT_CYAN, BRIGHT_CYAN), (BRIGHT_CYAN, CYAN), (CYAN, TEAL)], within={1})
    else:
        c.vgrad(0, 0, 27, 23, [(YELLOW, YELLOW), (YELLOW, ORANGE), (ORANGE, BROWN)], within={1})
    body = {YELLOW, ORANGE, BROWN, BRIGHT_CYAN, CYAN, TEAL}
    # highlight along the upper edges
    for x in range(28):
        for y in range(1, 24):
            if c.get(x, y) in body and c.get(x, y - 1) == CLEAR:
                c.set(x, y, WHITE)
    c.outline(body | {WHITE}, BLACK)
    return c


def logo():
    """60 x 40: the default article logo, a gold P on a bevelled plate."""
    c = Canvas(60, 40, BLACK)
    c.bevel(0, 0, 59, 39, GREY, TEAL, face=TEAL)
    c.bevel(1, 1, 58, 38, WHITE, BLACK)
    c.bevel(4, 4, 55, 35, TEAL, BRIGHT_CYAN, face=BLACK)
    c.vgrad(5, 5, 54, 34, [(TEAL, BLACK), (BLACK, BLACK)])
    c.checker(5, 5, 54, 34, BLACK, within={TEAL})
    w, h = name_lettering(Canvas(1, 1), 0, 0, 30, face=SERIF_BOLD_ITALIC, text="P")
    name_lettering(c, (60 - w) // 2, 4, 30, face=SERIF_BOLD_ITALIC, text="P")
    # a small floppy beside the letter
    fx, fy = 40, 20
    c.rect(fx, fy, fx + 10, fy + 10, CYAN)
    c.rect(fx + 2, fy, fx + 8, fy + 3, GREY)
    c.rect(fx + 6, fy + 1, fx + 7, fy + 2, BLACK)
    c.rect(fx + 2, fy + 6, fx + 8, fy + 10, WHITE)
    c.frame(fx, fy, fx + 10, fy + 10, BLACK)
    return c


BUTTON_LABELS = ["RUN", "PRINT", "COPY", "QUIT", "HELP", "INSTALL", "MENU"]


def button(label):
    """65 x 19: fits its 67-pixel zone; the shell dims (2, 2)-(62, 16)."""
    c = Canvas(65, 19, GREY)
    c.frame(0, 0, 64, 18, BLACK)
    c.bevel(1, 1, 63, 17, WHITE, TEAL)
    c.line(2, 2, 61, 2, WHITE)
    c.line(2, 2, 2, 15, WHITE)
    c.line(3, 16, 62, 16, TEAL)
    c.line(62, 3, 62, 16, TEAL)
    # bold type; a long label closes up by a pixel a letter to fit the face
    spacing = 0 if bitmap_width(label, bold=True) <= 57 else -1
    w = bitmap_width(label, bold=True, spacing=spacing)
    x = (65 - w) // 2
    x = c.bitmap_text(x, 3, label[0], BROWN, bold=True, spacing=spacing)
    c.bitmap_text(x, 3, label[1:], BLACK, bold=True, spacing=spacing)
    return c


def arrow_cap(c, x, pointing_left):
    """An 18-pixel arrow button at x of a page button."""
    c.bevel(x, 0, x + 17, 17, BRIGHT_CYAN, TEAL, face=CYAN)
    c.bevel(x + 1, 1, x + 16, 16, BRIGHT_CYAN, TEAL)
    if pointing_left:
        pts = [(x + 4, 8), (x + 11, 2), (x + 11, 14)]
    else:
        pts = [(x + 13, 8), (x + 6, 2), (x + 6, 14)]
    c.poly([(px + 1, py + 1) for px, py in pts], TEAL)
    c.poly(pts, YELLOW, outline=BLACK)


def page_button(forward):
    """Back (arrow at its right end) and Forward (arrow at its left end):
    the arrows face the page indicator between them and take the clicks.
    Back stays narrow so that "99/99" fits between it and Forward."""
    label = "Forward" if forward else "Back"
    m = Canvas(1, 1).ttf_mask(label, CONDENSED_BOLD, 10)
    w = m.size[0] + 6 + 18
    c = Canvas(w, 18, GREY)
    if forward:
        arrow_cap(c, 0, False)
        c.bevel(18, 0, w - 1, 17, WHITE, TEAL, face=GREY)
        c.stamp(m, 18 + 3, (18 - m.size[1]) // 2, BLACK)
    else:
        c.bevel(0, 0, w - 19, 17, WHITE, TEAL, face=GREY)
        c.stamp(m, 3, (18 - m.size[1]) // 2, BLACK)
        arrow_cap(c, w - 18, True)
    return c


def label_ornament():
    """212 x 9 at (220, 2), beside the issue label above the window: a
    floppy and a rule in gold that fades out towards the menu column."""
    c = Canvas(212, 9, BLACK)
    c.rect(0, 0, 8, 8, CYAN)
    c.rect(2, 0, 6, 2, GREY)
    c.set(5, 1, BLACK)
    c.rect(2, 5, 6, 8, WHITE)
    c.frame(0, 0, 8, 8, TEAL)
    c.hgrad(12, 3, 211, 5, [(YELLOW, ORANGE), (ORANGE, BROWN), (BROWN, BLACK)])
    c.line(12, 4, 150, 4, YELLOW)
    c.hgrad(12, 4, 211, 4, [(YELLOW, YELLOW), (YELLOW, ORANGE), (ORANGE, BROWN)])
    for x in range(12, 212, 2):
        c.set(x, 3, BLACK)
        c.set(x + 1, 5, BLACK)
    return c


# -- the opening title screen --------------------------------------------------

PUBLISHER = "ZENTROVA'S"


def title_letter(ch):
    """40 x 56: one letter of the publisher's name on a bevelled tile; the
    tiles stand 60 pixels apart from x = 40, so the row is nearly centred."""
    w, h = 40, 56
    c = Canvas(w, h, BLACK)
    c.bevel(0, 0, w - 1, h - 1, BRIGHT_CYAN, TEAL, face=CYAN)
    c.bevel(1, 1, w - 2, h - 2, BRIGHT_CYAN, TEAL)
    c.vgrad(2, 2, w - 3, h - 3, [(CYAN, CYAN), (CYAN, TEAL), (TEAL, TEAL)])
    c.bevel(4, 4, w - 5, h - 5, TEAL, BRIGHT_CYAN, face=BLACK)
    c.vgrad(5, 5, w - 6, h - 6, [(BLACK, BLACK), (BLACK, TEAL)])
    c.checker(5, 5, w - 6, h - 6, BLACK, within={TEAL})
    probe = Canvas(1, 1)
    lw, lh = name_lettering(probe, 0, 0, 34, face=SERIF_BOLD, text=ch)
    name_lettering(c, (w - lw) // 2 + 1, (h - lh) // 2, 34, face=SERIF_BOLD, text=ch)
    return c


def title_tagline():
    """The last picture of member 3, at (333, 212): "disk magazine", flush
    with the right edge of the name slab above it (x = 489), on the line
    the diamond's thread ends on."""
    c = Canvas(156, 34, BLACK)
    m = c.ttf_mask("disk magazine", SERIF_ITALIC, 20)
    c.stamp(m, 156 - m.size[0] - 1, 3, 1)
    c.vgrad(0, 0, 155, 30, [(BRIGHT_CYAN, BRIGHT_CYAN), (BRIGHT_CYAN, CYAN), (CYAN, CYAN)], within={1})
    c.line(0, 30, 155, 30, TEAL)
    c.hgrad(0, 31, 155, 31, [(TEAL, CYAN), (CYAN, BRIGHT_CYAN)])
    return c


SLAB_W, SLAB_H = 338, 56


def title_slab():
    """Member 4 picture 3 at (151, 104): the name on a teal slab."""
    c = Canvas(SLAB_W, SLAB_H, TEAL)
    c.vgrad(0, 0, SLAB_W - 1, SLAB_H - 1, [(CYAN, TEAL), (TEAL, TEAL), (TEAL, TEAL), (TEAL, BLACK)])
    c.checker(0, 0, SLAB_W - 1, 12, TEAL, within={CYAN})
    c.bevel(0, 0, SLAB_W - 1, SLAB_H - 1, BRIGHT_CYAN, BLACK)
    c.bevel(1, 1, SLAB_W - 2, SLAB_H - 2, CYAN, BLACK)
    probe = Canvas(1, 1)
    w, h = name_lettering(probe, 0, 0, 44, shadow=BLACK)
    name_lettering(c, (SLAB_W - w) // 2, (SLAB_H - h) // 2 - 1, 44, shadow=BLACK)
    return c


def title_sheen():
    """Member 4 picture 1: the glint that slides over the slab (drawn by
    XOR, so its colour 6 turns teal to bright cyan and gold to cool tones)."""
    c = Canvas(48, SLAB_H, BLACK)
    c.hgrad(0, 0, 47, SLAB_H - 1, [(BLACK, 6), (6, 6), (6, 6), (6, BLACK)])
    return c


def title_mask():
    """Member 4 picture 2: the stencil of the slide, in screen columns: the
    glint shows only over the slab (x 151-488)."""
    c = Canvas(640, SLAB_H, BLACK)
    c.rect(152, 0, 487, SLAB_H - 1, WHITE)
    return c


def title_pendant():
    """The last picture of member 4, at (307, 163): a gold diamond hung on
    a thread from the middle of the slab, down to the tagline's row."""
    # 81 rows: its foot meets the tagline's rule at y = 243
    c = Canvas(26, 81, BLACK)
    c.line(12, 0, 12, 80, BROWN)
    c.line(13, 0, 13, 80, TEAL)
    c.checker(12, 0, 13, 80, BLACK)
    c.line(12, 0, 12, 12, ORANGE)
    diamond = [(12, 14), (23, 26), (13, 38), (2, 26)]
    c.poly(diamond, 1)
    gold_fill(c, 0, 14, 25, 38, {1})
    c.poly([(12, 18), (19, 26), (12, 27), (6, 26)], YELLOW)
    c.poly(diamond, None, outline=BLACK)
    c.set(12, 16, WHITE)
    c.rect(12, 78, 25, 80, BLACK)
    c.line(12, 80, 25, 80, TEAL)
    c.line(12, 79, 25, 79, TEAL)
    c.poly([(12, 76), (14, 78), (12, 80), (10, 78)], ORANGE)
    return c


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "standard"))
    args = ap.parse_args()
    out = args.out
    shell = os.path.join(out, "shell")
    pics = [("01-masthead", masthead()), ("02-pointer", pointer()), ("03-pointer-article", pointer(True)),
            ("04-logo", logo())]
    for i, label in enumerate(BUTTON_LABELS):
        pics.append(("%02d-button-%s" % (5 + i, label.lower()), button(label)))
    pics += [("12-back", page_button(False)), ("13-forward", page_button(True)),
             ("14-label", label_ornament())]
    for name, c in pics:
        c.save(os.path.join(shell, name + ".png"), STANDARD_LOW)
    for i, ch in enumerate(PUBLISHER):
        title_letter(ch).save(os.path.join(out, "title", "%02d-letter.png" % (i + 1)), STANDARD_LOW)
    title_tagline().save(os.path.join(out, "title", "11-tagline.png"), STANDARD_LOW)
    slide = [("1-sheen", title_sheen()), ("2-mask", title_mask()), ("3-slab", title_slab()),
             ("4-pendant", title_pendant())]
    for name, c in slide:
        c.save(os.path.join(out, "slide", name + ".png"), STANDARD_LOW)
    print("standard pictures written to", out)


if __name__ == "__main__":
    main()
