#!/usr/bin/env python3
"""Writes the car extras' pictures and sounds: the body scratch pictures of three damage
levels and the cracked glass (assets/Garage/), the horns, the wrecked engine's smoke loop
and the props' soft and hard knocks (assets/Audio/).

Drawn strokes and synthesised tones; the same seed gives the same bytes.
"""
import math
import pathlib
import random
import struct
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_sounds as snd  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
SIZE = 256


def write_png(path, pixels):
    rows = []
    for y in range(SIZE):
        row = bytearray(b"\x00")
        for x in range(SIZE):
            row += bytes(max(0, min(255, int(round(c * 255)))) for c in pixels[y * SIZE + x])
        rows.append(bytes(row))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)
    print(path.name)


def over(pixels, x, y, colour, alpha):
    if not (0 <= x < SIZE and 0 <= y < SIZE) or alpha <= 0:
        return
    i = y * SIZE + x
    r, g, b, a = pixels[i]
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return
    mixc = [(colour[k] * alpha + (r, g, b)[k] * a * (1 - alpha)) / out_a for k in range(3)]
    pixels[i] = (mixc[0], mixc[1], mixc[2], out_a)


def stroke(pixels, rng, x0, y0, length, angle, width, colour, alpha):
    """A scratch: a slightly bent line, thinning at both ends."""
    steps = int(length * 2)
    bend = rng.uniform(-0.004, 0.004)
    for s in range(steps):
        t = s / max(1, steps - 1)
        a = angle + bend * s
        x = x0 + math.cos(a) * s * 0.5
        y = y0 + math.sin(a) * s * 0.5
        w = width * math.sin(math.pi * t) + 0.3
        for dx in range(-2, 3):
            for dy in range(-2, 3):
                d = math.hypot(dx, dy)
                if d <= w:
                    over(pixels, int(x) + dx, int(y) + dy, colour, alpha * (1 - d / (w + 1)))


def dent(pixels, rng, cx, cy, radius, colour, alpha):
    for y in range(int(cy - radius), int(cy + radius) + 1):
        for x in range(int(cx - radius), int(cx + radius) + 1):
            d = math.hypot(x - cx, y - cy) / radius
            if d < 1:
                over(pixels, x, y, colour, alpha * (1 - d * d) * rng.uniform(0.6, 1.0))


def scratches(level, seed):
    rng = random.Random(seed)
    pixels = [(0.0, 0.0, 0.0, 0.0)] * (SIZE * SIZE)
    light, dark, rust = (0.85, 0.85, 0.82), (0.12, 0.11, 0.1), (0.42, 0.2, 0.08)
    for _ in range((14, 34, 60)[level - 1]):
        colour = light if rng.random() < 0.6 else dark
        stroke(pixels, rng, rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(20, 70 + 30 * level),
               rng.uniform(-0.5, 0.5) + (math.pi if rng.random() < 0.5 else 0), rng.uniform(0.6, 1.2 + 0.4 * level),
               colour, rng.uniform(0.5, 0.9))
    for _ in range((0, 8, 20)[level - 1]):
        dent(pixels, rng, rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(6, 10 + 5 * level), dark,
             0.35 + 0.1 * level)
    if level == 3:
        for _ in range(26):
            dent(pixels, rng, rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(5, 14), rust, 0.8)
    return pixels


def cracked_glass(seed):
    rng = random.Random(seed)
    pixels = [(0.0, 0.0, 0.0, 0.0)] * (SIZE * SIZE)
    for _ in range(3):
        cx, cy = rng.uniform(40, SIZE - 40), rng.uniform(40, SIZE - 40)
        for k in range(11):
            angle = k * 2 * math.pi / 11 + rng.uniform(-0.2, 0.2)
            stroke(pixels, rng, cx, cy, rng.uniform(60, 160), angle, 0.7, (0.95, 0.97, 1.0), 0.9)
        for ring in (14, 30):
            for k in range(60):
                a = k * 2 * math.pi / 60
                over(pixels, int(cx + math.cos(a) * ring), int(cy + math.sin(a) * ring), (0.95, 0.97, 1.0), 0.7)
    return pixels


def horn(low, high, seconds, shape):
    """Two detuned tones, as a car's pair of horns; whole cycles so it can loop."""
    a = snd.tone(lambda t: low, seconds, shape)
    b = snd.tone(lambda t: high, seconds, shape)
    return snd.envelope(snd.mix(a, snd.scale(b, 0.8)), attack=0.01, release=0.03)


def main():
    garage = ROOT / "Garage"
    garage.mkdir(parents=True, exist_ok=True)
    for level in (1, 2, 3):
        write_png(garage / f"Scratch{level}.png", scratches(level, 40 + level))
    write_png(garage / "GlassScratch.png", cracked_glass(50))

    snd.OUT.mkdir(parents=True, exist_ok=True)
    horns = [(400, 500, "square"), (330, 415, "square"), (520, 660, "saw"), (262, 330, "saw"),
             (600, 760, "sine"), (220, 277, "square")]
    for i, (low, high, shape) in enumerate(horns):
        snd.write(f"Horn{i}", horn(low, high, 0.6, shape), gain=0.5)
    rng = random.Random(9)
    crackle = [s * (1.0 if rng.random() < 0.08 else 0.25) for s in snd.noise(1.0, rng, 0.55)]
    snd.write("EngineSmoke", snd.mix(crackle, snd.scale(snd.tone(lambda t: 45, 1.0), 0.35)), gain=0.45)
    snd.write("CrashSoft", snd.envelope(snd.noise(0.18, rng, 0.7), decay=0.05), gain=0.45)
    snd.write("CrashHard", snd.envelope(snd.mix(snd.noise(0.4, rng, 0.3), snd.scale(snd.tone(lambda t: 70, 0.4), 0.7)),
                                        decay=0.12), gain=0.7)


if __name__ == "__main__":
    main()
