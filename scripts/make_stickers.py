#!/usr/bin/env python3
"""Draws the livery painter's stickers: one PNG per sticker in assets/Stickers/ and the list
of them, page by page, with the painter's fonts, in assets/Stickers/Stickers.json.

Most stickers are white and grey, so the painter's colour tints them; flags and the hot
flames keep their own colours. Shapes come from make_sprites.py and are drawn at four times
the final size and averaged down. Run it again after changing a sticker; the output is
deterministic.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sprites import Canvas, circle, polygon, ring, rounded_rect, thick_line, write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Stickers")
SIZE = 128
PAGE = 12

WHITE = (1, 1, 1, 1)
GREY = (0.72, 0.72, 0.75, 1)
INK = (0.06, 0.06, 0.08, 1)
RED = (0.86, 0.1, 0.12, 1)
YELLOW = (1.0, 0.84, 0.1, 1)
ORANGE = (1.0, 0.48, 0.05, 1)
BLUE = (0.1, 0.28, 0.72, 1)
GREEN = (0.05, 0.55, 0.25, 1)


def polyline(points, width):
    lines = [thick_line(a[0], a[1], b[0], b[1], width) for a, b in zip(points, points[1:])]
    return lambda u, v: any(f(u, v) for f in lines)


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(u, v):
        d = math.hypot((u - cx) / rx, (v - cy) / ry)
        return abs(d - 1) * min(rx, ry) <= width / 2
    return inside


def star_points(cx, cy, outer, inner, tips=5, turn=-math.pi / 2):
    pts = []
    for k in range(tips * 2):
        a = turn + k * math.pi / tips
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---- shapes

def draw_star(c, s):
    c.fill(polygon(star_points(s * 0.5, s * 0.53, s * 0.47, s * 0.2)), WHITE)


def draw_disc(c, s):
    c.fill(circle(s * 0.5, s * 0.5, s * 0.46), WHITE)


def draw_ring(c, s):
    c.fill(ring(s * 0.5, s * 0.5, s * 0.32, s * 0.46), WHITE)


def draw_heart(c, s):
    def inside(u, v):
        x = (u - s * 0.5) / (s * 0.38)
        y = (s * 0.56 - v) / (s * 0.38)
        return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0
    c.fill(inside, WHITE)


def draw_diamond(c, s):
    c.fill(polygon([(s * 0.5, s * 0.04), (s * 0.9, s * 0.5), (s * 0.5, s * 0.96), (s * 0.1, s * 0.5)]), WHITE)


def draw_triangle(c, s):
    c.fill(polygon([(s * 0.5, s * 0.08), (s * 0.95, s * 0.88), (s * 0.05, s * 0.88)]), WHITE)


def draw_bolt(c, s):
    c.fill(polygon([(s * 0.58, s * 0.02), (s * 0.2, s * 0.56), (s * 0.46, s * 0.56), (s * 0.36, s * 0.98),
                    (s * 0.82, s * 0.4), (s * 0.54, s * 0.4), (s * 0.7, s * 0.02)]), WHITE)


def draw_arrow(c, s):
    c.fill(polygon([(s * 0.04, s * 0.38), (s * 0.56, s * 0.38), (s * 0.56, s * 0.14), (s * 0.97, s * 0.5),
                    (s * 0.56, s * 0.86), (s * 0.56, s * 0.62), (s * 0.04, s * 0.62)]), WHITE)


def draw_chevrons(c, s):
    for k in range(3):
        x = s * (0.1 + k * 0.27)
        c.fill(polygon([(x, s * 0.12), (x + s * 0.16, s * 0.12), (x + s * 0.36, s * 0.5), (x + s * 0.16, s * 0.88),
                        (x, s * 0.88), (x + s * 0.2, s * 0.5)]), WHITE)


def draw_target(c, s):
    c.fill(ring(s * 0.5, s * 0.5, s * 0.36, s * 0.46), WHITE)
    c.fill(ring(s * 0.5, s * 0.5, s * 0.17, s * 0.27), WHITE)
    c.fill(circle(s * 0.5, s * 0.5, s * 0.08), WHITE)


# ---- numbers: a white figure with a dark edge, so a tint keeps it readable

DIGITS = {
    1: [[(0.3, 0.26), (0.55, 0.1), (0.55, 0.9)], [(0.32, 0.9), (0.78, 0.9)]],
    2: [[(0.2, 0.28), (0.34, 0.12), (0.64, 0.1), (0.8, 0.26), (0.78, 0.44), (0.2, 0.9), (0.82, 0.9)]],
    3: [[(0.2, 0.12), (0.8, 0.12), (0.46, 0.44), (0.7, 0.5), (0.82, 0.68), (0.7, 0.87), (0.46, 0.91), (0.2, 0.82)]],
    4: [[(0.66, 0.9), (0.66, 0.1), (0.16, 0.66), (0.86, 0.66)]],
    5: [[(0.8, 0.1), (0.26, 0.1), (0.22, 0.46), (0.56, 0.4), (0.8, 0.55), (0.8, 0.76), (0.6, 0.91), (0.2, 0.87)]],
    7: [[(0.18, 0.1), (0.82, 0.1), (0.42, 0.9)]],
}


def digit_shape(d, s, width):
    x0, y0, w, h = s * 0.18, s * 0.08, s * 0.64, s * 0.84
    P = lambda p: (x0 + p[0] * w, y0 + p[1] * h)  # noqa: E731
    parts = []
    if d == 0:
        parts.append(ellipse_ring(s * 0.5, s * 0.5, w * 0.36, h * 0.42, width))
    elif d == 6:
        parts.append(polyline([P(p) for p in [(0.74, 0.1), (0.46, 0.14), (0.26, 0.36), (0.2, 0.64)]], width))
        parts.append(ellipse_ring(s * 0.5, y0 + h * 0.7, w * 0.3, h * 0.21, width))
    elif d == 8:
        parts.append(ellipse_ring(s * 0.5, y0 + h * 0.28, w * 0.26, h * 0.19, width))
        parts.append(ellipse_ring(s * 0.5, y0 + h * 0.71, w * 0.32, h * 0.21, width))
    elif d == 9:
        parts.append(ellipse_ring(s * 0.5, y0 + h * 0.3, w * 0.3, h * 0.21, width))
        parts.append(polyline([P(p) for p in [(0.8, 0.34), (0.74, 0.64), (0.54, 0.88), (0.26, 0.9)]], width))
    else:
        for stroke in DIGITS[d]:
            parts.append(polyline([P(p) for p in stroke], width))
    return lambda u, v: any(f(u, v) for f in parts)


def draw_number(d):
    def draw(c, s):
        c.fill(digit_shape(d, s, s * 0.2), INK)
        c.fill(digit_shape(d, s, s * 0.12), WHITE)
    return draw


# ---- flames

def tongue(s, base_y, tip, width, bend):
    """One tongue of flame from the left edge to its tip, bending on the way, as an outline."""
    top, bottom = [], []
    steps = 40
    x0, y0 = s * 0.06, s * base_y
    x1, y1 = s * tip[0], s * tip[1]
    for i in range(steps + 1):
        t = i / steps
        x = x0 + (x1 - x0) * t
        y = y0 + (y1 - y0) * t + s * bend * math.sin(math.pi * t)
        half = s * width * (1 - t) ** 0.9 * min(1, 0.55 + t * 3)
        top.append((x, y - half))
        bottom.append((x, y + half))
    return polygon(top + list(reversed(bottom)))


FLAME_TONGUES = [(0.5, (0.97, 0.3), 0.16, -0.08), (0.52, (0.8, 0.62), 0.14, 0.06), (0.46, (0.62, 0.14), 0.1, -0.05),
                 (0.55, (0.58, 0.86), 0.09, 0.04)]


def flame_shape(s, grow):
    tongues = [tongue(s, b, (0.06 + (t[0] - 0.06) * grow, 0.5 + (t[1] - 0.5) * grow), w * grow, bend * grow)
               for b, t, w, bend in FLAME_TONGUES]
    base = circle(s * 0.12, s * 0.5, s * 0.11 * grow)
    return lambda u, v: base(u, v) or any(f(u, v) for f in tongues)


def draw_flame(c, s):
    c.fill(flame_shape(s, 1.0), RED)
    c.fill(flame_shape(s, 0.72), ORANGE)
    c.fill(flame_shape(s, 0.45), YELLOW)


def draw_flame_white(c, s):
    c.fill(flame_shape(s, 1.0), WHITE)
    c.fill(flame_shape(s, 0.6), GREY)


def draw_fireball(c, s):
    pts = []
    for k in range(28):
        a = k * 2 * math.pi / 28
        r = s * (0.3 + (0.16 if k % 2 == 0 else 0.0) + 0.04 * math.sin(k * 1.7))
        pts.append((s * 0.5 + r * math.cos(a), s * 0.5 + r * math.sin(a)))
    c.fill(polygon(pts), ORANGE)
    c.fill(circle(s * 0.5, s * 0.5, s * 0.26), YELLOW)
    c.fill(circle(s * 0.5, s * 0.5, s * 0.12), (1, 0.97, 0.8, 1))


# ---- stripes

def draw_twin_stripes(c, s):
    c.fill(lambda u, v: s * 0.12 <= v <= s * 0.4, WHITE)
    c.fill(lambda u, v: s * 0.6 <= v <= s * 0.88, WHITE)


def draw_pinstripes(c, s):
    for k, w in enumerate((0.16, 0.05, 0.05)):
        y = s * (0.3 + k * 0.18)
        c.fill(lambda u, v, y=y, w=w: abs(v - y) <= s * w / 2, WHITE)


def draw_slash(c, s):
    for k in range(3):
        x = s * (0.06 + k * 0.3)
        c.fill(polygon([(x + s * 0.2, s * 0.04), (x + s * 0.36, s * 0.04), (x + s * 0.16, s * 0.96), (x, s * 0.96)]), WHITE)


def draw_checker(c, s):
    cell = s / 8
    for i in range(8):
        for j in range(3):
            if (i + j) % 2:
                continue
            x0, y0 = i * cell, s * 0.31 + j * cell
            c.fill(lambda u, v, x0=x0, y0=y0: x0 <= u <= x0 + cell and y0 <= v <= y0 + cell, WHITE)


def draw_fade(c, s):
    for k in range(8):
        x = s * (0.02 + k * 0.12)
        r = s * (0.05 - k * 0.005)
        c.fill(lambda u, v, x=x, r=r: abs(u - x - s * 0.04) <= r and s * 0.1 <= v <= s * 0.9, WHITE)


def draw_swoosh(c, s):
    def inside(u, v):
        t = u / s
        mid = s * (0.7 - 0.35 * t * t)
        half = s * (0.02 + 0.1 * math.sin(math.pi * t))
        return 0.02 <= t <= 0.98 and abs(v - mid) <= half
    c.fill(inside, WHITE)


# ---- flags

def draw_chequered_flag(c, s):
    cell = s * 0.8 / 6
    c.fill(lambda u, v: s * 0.1 <= u <= s * 0.9 and s * 0.18 <= v <= s * 0.18 + cell * 4, INK)
    for i in range(6):
        for j in range(4):
            if (i + j) % 2:
                continue
            x0, y0 = s * 0.1 + i * cell, s * 0.18 + j * cell
            c.fill(lambda u, v, x0=x0, y0=y0: x0 <= u <= x0 + cell and y0 <= v <= y0 + cell, WHITE)


def flag_field(c, s, bands, vertical):
    y0, y1, x0, x1 = s * 0.2, s * 0.8, s * 0.06, s * 0.94
    n = len(bands)
    for k, col in enumerate(bands):
        if vertical:
            a, b = x0 + (x1 - x0) * k / n, x0 + (x1 - x0) * (k + 1) / n
            c.fill(lambda u, v, a=a, b=b: a <= u <= b + 0.5 and y0 <= v <= y1, col)
        else:
            a, b = y0 + (y1 - y0) * k / n, y0 + (y1 - y0) * (k + 1) / n
            c.fill(lambda u, v, a=a, b=b: x0 <= u <= x1 and a <= v <= b + 0.5, col)


def draw_flag_bands(c, s):
    flag_field(c, s, [RED, WHITE, BLUE], False)


def draw_flag_columns(c, s):
    flag_field(c, s, [GREEN, WHITE, RED], True)


def draw_flag_cross(c, s):
    flag_field(c, s, [BLUE], False)
    c.fill(lambda u, v: s * 0.06 <= u <= s * 0.94 and abs(v - s * 0.5) <= s * 0.09, YELLOW)
    c.fill(lambda u, v: abs(u - s * 0.36) <= s * 0.09 and s * 0.2 <= v <= s * 0.8, YELLOW)


def draw_flag_star(c, s):
    flag_field(c, s, [RED], False)
    c.fill(polygon(star_points(s * 0.5, s * 0.52, s * 0.22, s * 0.09)), YELLOW)


def draw_flag_diagonal(c, s):
    flag_field(c, s, [GREEN], False)
    c.fill(lambda u, v: s * 0.06 <= u <= s * 0.94 and s * 0.2 <= v <= s * 0.8
           and abs((u - s * 0.06) * 0.6 / 0.88 - (v - s * 0.2)) <= s * 0.08, WHITE)


# ---- marks of our own makers

def draw_shield(c, s):
    shield = [(s * 0.14, s * 0.08), (s * 0.86, s * 0.08), (s * 0.86, s * 0.5), (s * 0.5, s * 0.95), (s * 0.14, s * 0.5)]
    c.fill(polygon(shield), WHITE)
    inner = [(x * 0.78 + s * 0.11, y * 0.78 + s * 0.06) for x, y in shield]
    c.fill(polygon(inner), GREY)
    c.fill(polygon(star_points(s * 0.5, s * 0.42, s * 0.2, s * 0.08)), WHITE)


def draw_wings(c, s):
    for side in (-1, 1):
        for k in range(4):
            y = s * (0.36 + k * 0.08)
            reach = s * (0.44 - k * 0.07)
            c.fill(polygon([(s * 0.5 + side * s * 0.1, y), (s * 0.5 + side * (s * 0.1 + reach), y - s * 0.1),
                            (s * 0.5 + side * (s * 0.1 + reach * 0.8), y + s * 0.05), (s * 0.5 + side * s * 0.1, y + s * 0.06)]),
                   WHITE)
    c.fill(circle(s * 0.5, s * 0.46, s * 0.13), WHITE)
    c.fill(circle(s * 0.5, s * 0.46, s * 0.07), GREY)


def draw_gear(c, s):
    c.fill(ring(s * 0.5, s * 0.5, s * 0.16, s * 0.34), WHITE)
    for k in range(8):
        a = k * math.pi / 4
        c.fill(thick_line(s * 0.5 + math.cos(a) * s * 0.3, s * 0.5 + math.sin(a) * s * 0.3,
                          s * 0.5 + math.cos(a) * s * 0.45, s * 0.5 + math.sin(a) * s * 0.45, s * 0.13), WHITE)


def draw_piston(c, s):
    c.fill(rounded_rect(s * 0.28, s * 0.08, s * 0.72, s * 0.42, s * 0.05), WHITE)
    for y in (0.14, 0.2):
        c.fill(lambda u, v, y=y: s * 0.28 <= u <= s * 0.72 and abs(v - s * y) <= s * 0.012, GREY)
    c.fill(thick_line(s * 0.5, s * 0.34, s * 0.5, s * 0.8, s * 0.12), WHITE)
    c.fill(ring(s * 0.5, s * 0.82, s * 0.05, s * 0.12), WHITE)


def draw_crown(c, s):
    c.fill(polygon([(s * 0.12, s * 0.78), (s * 0.08, s * 0.28), (s * 0.3, s * 0.5), (s * 0.5, s * 0.18), (s * 0.7, s * 0.5),
                    (s * 0.92, s * 0.28), (s * 0.88, s * 0.78)]), WHITE)
    c.fill(rounded_rect(s * 0.12, s * 0.8, s * 0.88, s * 0.9, s * 0.03), WHITE)
    for x in (0.08, 0.5, 0.92):
        c.fill(circle(s * x, s * (0.18 if x == 0.5 else 0.26), s * 0.05), WHITE)


def draw_tyre(c, s):
    c.fill(ring(s * 0.5, s * 0.5, s * 0.3, s * 0.47), WHITE)
    for k in range(16):
        a = k * math.pi / 8
        c.fill(thick_line(s * 0.5 + math.cos(a) * s * 0.36, s * 0.5 + math.sin(a) * s * 0.36,
                          s * 0.5 + math.cos(a) * s * 0.46, s * 0.5 + math.sin(a) * s * 0.46, s * 0.04), GREY)
    c.fill(ring(s * 0.5, s * 0.5, s * 0.12, s * 0.2), WHITE)


def draw_wrenches(c, s):
    for a, b in (((0.18, 0.18), (0.82, 0.82)), ((0.82, 0.18), (0.18, 0.82))):
        c.fill(thick_line(s * a[0], s * a[1], s * b[0], s * b[1], s * 0.1), WHITE)
        for p in (a, b):
            c.fill(ring(s * p[0], s * p[1], s * 0.045, s * 0.12), WHITE)


def draw_speed_badge(c, s):
    c.fill(rounded_rect(s * 0.04, s * 0.28, s * 0.96, s * 0.72, s * 0.08), WHITE)
    for k in range(4):
        x = s * (0.14 + k * 0.2)
        c.fill(polygon([(x + s * 0.08, s * 0.34), (x + s * 0.16, s * 0.34), (x + s * 0.08, s * 0.66), (x, s * 0.66)]), GREY)


STICKERS = [
    ("Star", draw_star), ("Disc", draw_disc), ("Ring", draw_ring), ("Heart", draw_heart),
    ("Diamond", draw_diamond), ("Triangle", draw_triangle), ("Bolt", draw_bolt), ("Arrow", draw_arrow),
    ("Chevrons", draw_chevrons), ("Target", draw_target), ("Flame", draw_flame), ("FlameWhite", draw_flame_white),
] + [("Number%d" % d, draw_number(d)) for d in range(10)] + [
    ("Fireball", draw_fireball), ("TwinStripes", draw_twin_stripes),
    ("Pinstripes", draw_pinstripes), ("Slash", draw_slash), ("Checker", draw_checker), ("Fade", draw_fade),
    ("Swoosh", draw_swoosh), ("ChequeredFlag", draw_chequered_flag), ("FlagBands", draw_flag_bands),
    ("FlagColumns", draw_flag_columns), ("FlagCross", draw_flag_cross), ("FlagStar", draw_flag_star),
    ("FlagDiagonal", draw_flag_diagonal), ("Shield", draw_shield), ("Wings", draw_wings), ("Gear", draw_gear),
    ("Piston", draw_piston), ("Crown", draw_crown), ("Tyre", draw_tyre), ("Wrenches", draw_wrenches),
    ("SpeedBadge", draw_speed_badge),
]

# The painter's fonts: DejaVu faces of the Debian font package, by file name.
FONTS = [
    {"name": "Sans Bold", "file": "DejaVuSans-Bold.ttf"},
    {"name": "Serif Bold Italic", "file": "DejaVuSerif-BoldItalic.ttf"},
    {"name": "Mono Bold", "file": "DejaVuSansMono-Bold.ttf"},
    {"name": "Condensed Oblique", "file": "DejaVuSansCondensed-BoldOblique.ttf"},
]


def main():
    os.makedirs(ROOT, exist_ok=True)
    names = []
    for name, draw in STICKERS:
        c = Canvas(SIZE, SIZE)
        draw(c, SIZE)
        write_png(os.path.join(ROOT, name + ".png"), SIZE, SIZE, c.rows())
        names.append(name)
    pages = [names[k:k + PAGE] for k in range(0, len(names), PAGE)]
    with open(os.path.join(ROOT, "Stickers.json"), "w") as f:
        json.dump({"size": SIZE, "pages": pages, "fonts": FONTS}, f, indent=1)
        f.write("\n")
    print("wrote %d stickers on %d pages" % (len(names), len(pages)))


if __name__ == "__main__":
    main()
