#!/usr/bin/env python3
"""Draws the pictures of the random looks and the track and showroom dressing into
assets/Looks/: the opponents' liveries (grey patterns the random paint tints), their glow
maps, rim and glass textures, the neon's shape, the race arrows and finish lines (normal
and special event), the showroom's background-car paints and its animated sign. Writes the
lists that name them to assets/Looks/Looks.json. Deterministic: run it again after a change."""
import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Looks")


def write_png(name, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..1, y = 0 the top row."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            for c in pixel(x, y):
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


def grey(v, a=1.0):
    return (v, v, v, a)


S = 64
# Liveries: the random colour multiplies them, so they are drawn in greys.
LIVERIES = {
    "LiveryPlain": lambda x, y: grey(1.0),
    "LiveryStripes": lambda x, y: grey(0.25 if 22 <= x < 29 or 35 <= x < 42 else 1.0),
    "LiveryBand": lambda x, y: grey(0.3 if 26 <= y < 38 else 1.0),
    "LiveryChecker": lambda x, y: grey(1.0 if y < 40 else (0.2 if ((x // 8) + (y // 8)) % 2 else 1.0)),
    "LiveryChevron": lambda x, y: grey(0.35 if ((x + abs(y - 32)) // 10) % 2 else 1.0),
    "LiverySplit": lambda x, y: grey(0.45 if x + y > 70 else 1.0),
    "LiveryDisc": lambda x, y: grey(0.15 if 14 < math.hypot(x - 32, y - 32) < 20 else 1.0),
}
# Glow maps: where the emission shows.
GLOWS = {
    "GlowNone": lambda x, y: grey(0.0),
    "GlowLines": lambda x, y: grey(1.0 if y in (30, 31, 32, 33) else 0.0),
    "GlowEdges": lambda x, y: grey(1.0 if x < 3 or x > 60 else 0.0),
}
RIMS = {
    "RimSilver": (0.78, 0.79, 0.82),
    "RimGold": (0.86, 0.66, 0.22),
    "RimBlack": (0.12, 0.12, 0.13),
    "RimBronze": (0.55, 0.36, 0.2),
    "RimWhite": (0.95, 0.95, 0.95),
}


def rim(c):
    return lambda x, y: tuple(v * (0.75 + 0.25 * math.cos((x + y) / 10.0)) for v in c) + (1.0,)


def neon(x, y):
    d = min(1.0, math.hypot((x - 31.5) / 32.0, (y - 31.5) / 32.0))
    return grey(1.0, (1.0 - d) ** 1.5)


def arrow(fg, bg):
    # Chevrons pointing to +u, the driving direction along the board; a falling offset moves them that way.
    def px(x, y):
        k = (x + abs(y - 31.5) * 0.7) % 32
        return fg if k < 11 else bg
    return px


def checker(a, b):
    return lambda x, y: a if ((x // 8) + (y // 8)) % 2 == 0 else b


PAINTS = {
    "PaintRed": (0.78, 0.1, 0.08),
    "PaintOrange": (0.95, 0.45, 0.05),
    "PaintWhite": (0.92, 0.92, 0.9),
    "PaintBlack": (0.08, 0.08, 0.09),
    "PaintSilver": (0.62, 0.64, 0.68),
    "PaintYellow": (0.95, 0.8, 0.1),
    "PaintPurple": (0.42, 0.12, 0.55),
}


def paint(c):
    return lambda x, y: tuple(v * (0.9 + 0.1 * (1 - y / 63.0)) for v in c) + (1.0,)


def sign(frame, count):
    # A chase of lamps along the sign, one step per frame.
    def px(x, y):
        if y < 6 or y >= 26:
            return (0.1, 0.1, 0.12, 1)
        lit = ((x // 8) - frame) % count == 0
        return (1.0, 0.78, 0.1, 1) if lit else (0.25, 0.2, 0.08, 1)
    return px


def main():
    os.makedirs(OUT, exist_ok=True)
    liveries = [write_png(n, S, S, f) for n, f in LIVERIES.items()]
    glows = [write_png(n, S, S, f) for n, f in GLOWS.items()]
    rims = [write_png(n, 16, 16, rim(c)) for n, c in RIMS.items()]
    write_png("Glass", 16, 16, lambda x, y: (0.55, 0.62, 0.72, 0.85))
    write_png("NeonShape", S, S, neon)
    write_png("NeonFalloff", 16, 4, lambda x, y: grey(1.0, 1.0 - x / 15.0))
    write_png("Shadow", 32, 32, lambda x, y: (0, 0, 0, 0.55 * max(0.0, 1.0 - max(abs(x - 15.5) / 16, abs(y - 15.5) / 16) ** 3)))
    write_png("ArrowRace", S, S, arrow((1.0, 0.82, 0.1, 1), (0.08, 0.08, 0.1, 1)))
    write_png("ArrowEvent", S, S, arrow((0.95, 0.2, 0.85, 1), (0.1, 0.04, 0.16, 1)))
    write_png("FinishRace", S, S, checker((0.95, 0.95, 0.95, 1), (0.05, 0.05, 0.05, 1)))
    write_png("FinishEvent", S, S, checker((0.95, 0.75, 0.15, 1), (0.35, 0.08, 0.45, 1)))
    paints = [write_png(n, S, S, paint(c)) for n, c in PAINTS.items()]
    frames = [write_png("Sign%d" % k, 64, 32, sign(k, 4)) for k in range(4)]
    neon_colours = [[0, 0, 0]] * 5 + [
        [0.1, 0.6, 1.0], [1.0, 0.1, 0.6], [0.2, 1.0, 0.3], [0.7, 0.2, 1.0], [1.0, 0.5, 0.05],
        [0.0, 1.0, 0.9], [1.0, 0.1, 0.1], [1.0, 0.9, 0.1], [0.3, 0.3, 1.0], [1.0, 1.0, 1.0]]
    looks = {
        "opponents": {
            "liveries": liveries, "glows": glows, "rims": rims, "glass": "Glass",
            "neonShape": "NeonShape", "neonFalloff": "NeonFalloff", "shadow": "Shadow",
            # The first five stand for no neon.
            "neonColors": neon_colours,
        },
        "track": {
            "arrowRace": "ArrowRace", "arrowEvent": "ArrowEvent",
            "finishRace": "FinishRace", "finishEvent": "FinishEvent",
            "lineRaceColor": [1.0, 0.9, 0.5], "lineSpecialColor": [1.0, 0.3, 0.9],
            "xOffset": -0.1, "yOffset": 0.0, "updateSpeed": 0.05, "arrowSpacing": 60,
        },
        "showroom": {
            "backgroundSpots": [
                {"position": [-3.8, 0, 11.3], "yaw": 150, "cars": ["Saetta", "Vento"]},
                {"position": [-11.2, 0, 4.3], "yaw": 70, "cars": ["Lampo", "Toro"]},
            ],
            "paints": paints,
            # Beside the turntable as the camera first sees it. Each spot shows one figure;
            # the second only at the highest quality.
            "characterSpots": [
                {"position": [-1.6, 0, 5.9], "yaw": 149, "qualityLevel": 1},
                {"position": [-5.6, 0, 2.9], "yaw": 128, "qualityLevel": 2},
            ],
            "outfits": [
                {"shirt": [0.85, 0.2, 0.15], "trousers": [0.15, 0.18, 0.3], "skin": [0.93, 0.76, 0.62]},
                {"shirt": [0.15, 0.45, 0.8], "trousers": [0.1, 0.1, 0.12], "skin": [0.6, 0.42, 0.3]},
                {"shirt": [0.95, 0.85, 0.2], "trousers": [0.3, 0.3, 0.32], "skin": [0.78, 0.58, 0.45]},
                {"shirt": [0.2, 0.7, 0.35], "trousers": [0.35, 0.22, 0.12], "skin": [0.45, 0.3, 0.22]},
            ],
            "signFrames": frames, "signSpeed": 0.25,
            "turntableSpeed": 0.5,
        },
    }
    with open(os.path.join(OUT, "Looks.json"), "w") as f:
        json.dump(looks, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
