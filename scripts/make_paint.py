#!/usr/bin/env python3
"""Draws the paint shop's pictures into assets/Garage/: the preset liveries, one rust
picture per car, the glass decals, the neon shapes and the pictures of the shop's nine
categories, and writes the lists that name them to assets/Garage/Paint.json.

A car's body and glass read their livery layer at (x + z, y + z) metres with the picture
repeating, so liveries, rust and decals are drawn as seamless tiles one metre across. The
neon plane spans the car's footprint once. Deterministic: run it again after a change."""
import json
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Garage")


def write_png(name, w, h, pixel):
    """pixel(u, v) -> (r, g, b, a) in 0..1, with u, v in 0..1 and v = 0 the top row."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            for c in pixel((x + 0.5) / w, (y + 0.5) / h):
                row.append(max(0, min(255, int(round(c * 255)))))
        rows.append(b"\x00" + bytes(row))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)
    return name


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


class TileNoise:
    """Value noise that repeats over the unit square, so tiles meet without a seam."""

    def __init__(self, seed, cells):
        rnd = random.Random(seed)
        self.cells = cells
        self.grid = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):
        n = self.cells
        x, y = u * n, v * n
        x0, y0 = int(math.floor(x)) % n, int(math.floor(y)) % n
        fx, fy = x - math.floor(x), y - math.floor(y)
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        a = g[y0][x0] + (g[y0][(x0 + 1) % n] - g[y0][x0]) * sx
        b = g[(y0 + 1) % n][x0] + (g[(y0 + 1) % n][(x0 + 1) % n] - g[(y0 + 1) % n][x0]) * sx
        return a + (b - a) * sy


def fractal(seed, octaves=(4, 8, 16)):
    layers = [TileNoise(seed + i, c) for i, c in enumerate(octaves)]

    def at(u, v):
        total, weight, w = 0.0, 0.0, 1.0
        for layer in layers:
            total += layer.at(u, v) * w
            weight += w
            w *= 0.5
        return total / weight

    return at


CLEAR = (0, 0, 0, 0)
L = 128  # liveries, rust and decals: one metre of car

# ---- Preset liveries, full colour over the paint (the paint shows where they are clear).


def twin_stripes(u, v):
    d = min(abs(u - 0.42), abs(u - 0.58))
    return (1, 1, 1, 1 - smooth(0.045, 0.055, d))


def checker_band(u, v):
    if not 0.1 < v < 0.42:
        edge = min(abs(v - 0.08), abs(v - 0.44))
        return (0.05, 0.05, 0.05, 1 - smooth(0.015, 0.025, edge))
    white = (int(u * 12) + int((v - 0.1) * 12)) % 2 == 0
    return (0.95, 0.95, 0.95, 1) if white else (0.05, 0.05, 0.05, 1)


def flames(u, v):
    # Tongues rising from the bottom of the tile, hotter at their root.
    height = 0.45 + 0.18 * math.sin(u * math.tau * 4) + 0.08 * math.sin(u * math.tau * 9 + 1.3)
    t = 1 - v
    if t > height:
        return CLEAR
    heat = t / max(height, 1e-3)
    return (1, 0.85 - 0.6 * heat, 0.1 * (1 - heat), 1 - smooth(0.9, 1.0, heat))


CAMO = fractal(11)


def camo(u, v):
    n = CAMO(u, v)
    if n < 0.42:
        return (0.22, 0.28, 0.14, 1)
    if n < 0.52:
        return (0.45, 0.38, 0.22, 1)
    if n < 0.62:
        return (0.12, 0.12, 0.1, 1)
    return (0.55, 0.58, 0.4, 1)


def carbon(u, v):
    cells = 16
    x, y = u * cells, v * cells
    weave = (int(x) + int(y)) % 2
    f = (x % 1) if weave else (y % 1)
    shade = 0.08 + 0.12 * math.sin(f * math.pi)
    return (shade, shade, shade * 1.1, 0.92)


def lightning(u, v):
    # A zig-zag bolt across the tile, its ends meeting the next tile's.
    zig = 0.5 + 0.22 * (abs(((u * 3) % 1) * 2 - 1) * 2 - 1)
    d = abs(v - zig)
    core = 1 - smooth(0.025, 0.04, d)
    glow = 1 - smooth(0.04, 0.1, d)
    return (1, 0.95, 0.3 + 0.7 * core, max(core, glow * 0.5))


TIGER = TileNoise(23, 4)


def tiger(u, v):
    wave = math.sin((v * 6 + 0.35 * math.sin(u * math.tau * 2) + TIGER.at(u, v) * 0.6) * math.tau)
    return (0.04, 0.03, 0.02, smooth(0.55, 0.7, wave))


def dots(u, v):
    cells = 5
    x, y = (u * cells) % 1 - 0.5, (v * cells) % 1 - 0.5
    if (int(v * cells) % 2) == 1:
        x = ((u * cells + 0.5) % 1) - 0.5
    return (1, 1, 1, 1 - smooth(0.26, 0.3, math.hypot(x, y)))


LIVERIES = [
    ("LiveryTwinStripes", twin_stripes),
    ("LiveryChecker", checker_band),
    ("LiveryFlames", flames),
    ("LiveryCamo", camo),
    ("LiveryCarbon", carbon),
    ("LiveryLightning", lightning),
    ("LiveryTiger", tiger),
    ("LiveryDots", dots),
]

# ---- Rust: one picture per car, patches of corrosion over what is left of the paint.


def rust(seed):
    patches = fractal(100 + seed * 7)
    grain = TileNoise(300 + seed, 32)

    def at(u, v):
        n = patches(u, v)
        g = grain.at(u, v)
        cover = smooth(0.38, 0.5, n + 0.15 * (g - 0.5))
        dark = 0.55 + 0.45 * g
        return (0.45 * dark, 0.2 * dark, 0.07 * dark, 0.35 + 0.6 * cover)

    return at


RUST_CARS = 8

# ---- Glass decals: entry 0 is clear glass (the free one).


def sun_strip(u, v):
    return (0.05, 0.05, 0.08, 0.85 * (1 - smooth(0.18, 0.24, v)))


def dot_fade(u, v):
    x, y = (u * 16) % 1 - 0.5, (v * 16) % 1 - 0.5
    r = 0.45 * (1 - v)
    return (0.02, 0.02, 0.02, 0.9 * (1 - smooth(r - 0.05, r, math.hypot(x, y))))


def glass_stripes(u, v):
    return (1, 1, 1, 0.6 * (1 - smooth(0.03, 0.05, abs(((u + v) * 4) % 1 - 0.5))))


def glass_stars(u, v):
    best = 1.0
    for cx, cy in ((0.25, 0.3), (0.7, 0.2), (0.55, 0.7), (0.15, 0.8), (0.85, 0.6)):
        dx, dy = (u - cx + 0.5) % 1 - 0.5, (v - cy + 0.5) % 1 - 0.5
        a = math.atan2(dy, dx)
        r = math.hypot(dx, dy) / (0.06 * (0.55 + 0.45 * math.cos(a * 5)))
        best = min(best, r)
    return (1, 0.9, 0.3, 0.8 * (1 - smooth(0.8, 1.0, best)))


def glass_flag(u, v):
    white = (int(u * 8) + int(v * 8)) % 2 == 0
    c = 0.95 if white else 0.05
    return (c, c, c, 0.55 if v < 0.3 else 0)


DECALS = [
    ("GlassClear", lambda u, v: CLEAR),
    ("GlassSunStrip", sun_strip),
    ("GlassDotFade", dot_fade),
    ("GlassStripes", glass_stripes),
    ("GlassStars", glass_stars),
    ("GlassFlag", glass_flag),
]

# ---- Neon shapes under the car: white, the neon colour tints them; alpha is the light.
N = 64


def edge_glow(d, width):
    return math.exp(-(d / width) ** 2)


def neon_glow(u, v):
    x, y = abs(u - 0.5) * 2, abs(v - 0.5) * 2
    return (1, 1, 1, (1 - smooth(0.55, 1.0, x)) * (1 - smooth(0.7, 1.0, y)))


def neon_ring(u, v):
    x, y = abs(u - 0.5) * 2, abs(v - 0.5) * 2
    d = abs(max(x, y * 0.9) - 0.78)
    return (1, 1, 1, edge_glow(d, 0.08))


def neon_bars(u, v):
    x, y = abs(u - 0.5) * 2, abs(v - 0.5) * 2
    return (1, 1, 1, edge_glow(abs(x - 0.75), 0.1) * (1 - smooth(0.8, 0.95, y)))


def neon_cross(u, v):
    x, y = (u - 0.5) * 2, (v - 0.5) * 2
    d = min(abs(x - y * 0.45), abs(x + y * 0.45))
    return (1, 1, 1, edge_glow(d, 0.1) * (1 - smooth(0.85, 1.0, max(abs(x), abs(y)))))


def neon_arrows(u, v):
    x, y = (u - 0.5) * 2, v * 3
    d = abs(((y + abs(x) * 0.8) % 1) - 0.5)
    return (1, 1, 1, edge_glow(d, 0.09) * (1 - smooth(0.75, 0.95, abs(x))))


def neon_dots(u, v):
    x, y = (u * 4) % 1 - 0.5, (v * 8) % 1 - 0.5
    return (1, 1, 1, edge_glow(math.hypot(x, y), 0.2) * (1 - smooth(0.8, 1.0, abs(u - 0.5) * 2)))


SHAPES = [
    ("NeonGlow", neon_glow),
    ("NeonRing", neon_ring),
    ("NeonBars", neon_bars),
    ("NeonCross", neon_cross),
    ("NeonArrows", neon_arrows),
    ("NeonDots", neon_dots),
]

# ---- The categories' pictures: a white sign on a round badge.
C = 96


def badge(sign, colour):
    def at(u, v):
        x, y = (u - 0.5) * 2, (v - 0.5) * 2
        r = math.hypot(x, y)
        disc = 1 - smooth(0.9, 0.96, r)
        if disc <= 0:
            return CLEAR
        s = sign(x, y)
        rim = smooth(0.8, 0.84, r)
        base = tuple(c * (0.75 + 0.25 * (1 - y) / 2) for c in colour)
        mix = max(s, rim * 0.5)
        return tuple(b + (1 - b) * mix for b in base) + (disc,)

    return at


def shape(d, width=0.06):
    return 1 - smooth(width * 0.6, width, d)


def sign_body(x, y):  # a drop of paint
    top = math.hypot(x, y - 0.12) - 0.42
    point = max(abs(x) * 1.6 + (y + 0.7) * 0.9 - 0.75, -(y + 0.72))
    inside = min(top, point if y < 0.12 else 9)
    return 1 - smooth(-0.02, 0.02, inside)


def sign_livery(x, y):  # two stripes over a car's roof line
    return max(shape(abs(x - 0.18 + y * 0.2), 0.1), shape(abs(x + 0.18 + y * 0.2), 0.1)) * (abs(y) < 0.62)


def sign_glass(x, y):  # a windscreen
    inside = max(abs(x) - (0.55 - 0.15 * (y + 0.4)), abs(y) - 0.35)
    return shape(abs(inside), 0.08)


def sign_decal(x, y):  # a star on the glass
    a = math.atan2(y, x)
    r = math.hypot(x, y) / (0.55 * (0.55 + 0.45 * math.cos(a * 5 + math.pi / 2)))
    return 1 - smooth(0.9, 1.0, r)


def sign_neon(x, y):  # a glow under a car
    return max(shape(abs(math.hypot(x, y * 2.2) - 0.55), 0.1), (1 - smooth(0.05, 0.12, abs(y + 0.08))) * (abs(x) < 0.45))


def sign_n2o(x, y):  # a flame
    h = 0.6 + 0.2 * math.cos(x * 4)
    return 1 - smooth(-0.03, 0.03, max(abs(x) * (1.6 + y) - 0.5, y - h * 0.9, -y - 0.6))


def sign_smoke(x, y):  # three puffs
    d = min(math.hypot(x + 0.3, y - 0.15) - 0.25, math.hypot(x - 0.05, y + 0.1) - 0.3, math.hypot(x - 0.35, y - 0.2) - 0.22)
    return 1 - smooth(-0.02, 0.02, d)


def sign_horn(x, y):  # a speaker cone and its waves
    cone = max(abs(y) - (0.12 + 0.35 * (x + 0.5)), abs(x + 0.1) - 0.4)
    waves = min(abs(math.hypot(x + 0.5, y) - 0.8), abs(math.hypot(x + 0.5, y) - 1.02)) if x > 0.35 else 9
    return max(1 - smooth(-0.02, 0.02, cone), shape(waves, 0.06) * (abs(y) < 0.45))


def sign_wheel(x, y):  # a rim with five spokes
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    spokes = shape(abs(math.sin(a * 2.5)) * r, 0.1) * (r < 0.5)
    return max(shape(abs(r - 0.55), 0.09), spokes, 1 - smooth(0.1, 0.14, r))


CATEGORIES = [
    ("PaintBody", sign_body, (0.85, 0.2, 0.2)),
    ("PaintLivery", sign_livery, (0.95, 0.55, 0.1)),
    ("PaintGlass", sign_glass, (0.2, 0.5, 0.8)),
    ("PaintDecal", sign_decal, (0.55, 0.3, 0.85)),
    ("PaintNeon", sign_neon, (0.1, 0.75, 0.7)),
    ("PaintNitrous", sign_n2o, (0.2, 0.35, 0.95)),
    ("PaintSmoke", sign_smoke, (0.45, 0.45, 0.5)),
    ("PaintHorn", sign_horn, (0.8, 0.65, 0.1)),
    ("PaintWheel", sign_wheel, (0.3, 0.3, 0.35)),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    data = {
        "liveries": [write_png(n, L, L, f) for n, f in LIVERIES],
        "rust": [write_png("Rust%d" % i, L, L, rust(i)) for i in range(RUST_CARS)],
        "glassDecals": [write_png(n, L, L, f) for n, f in DECALS],
        "neonShapes": [write_png(n, N, N, f) for n, f in SHAPES],
        "categories": [write_png(n, C, C, badge(s, c)) for n, s, c in CATEGORIES],
    }
    with open(os.path.join(OUT, "Paint.json"), "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
