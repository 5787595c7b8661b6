#!/usr/bin/env python3
"""Draws the laser-race picker's pictures into assets/Menu/Episodes/Episode<n>.png:
entry 0 is the free-roam city seen from above with its laser gates, entries 1 to 3 a
night road under a low sun, crossed by one more laser beam per episode, each episode in
its own colour. The menu's picker shows them; their number is the number of entries.
"""
import math
import os

from make_sprites import write_png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
W, H = 480, 270
EPISODE_HUES = [(0.2, 0.95, 1.0), (1.0, 0.25, 0.85), (1.0, 0.6, 0.1)]


def mix(a, b, t):
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def add(a, b, t):
    return tuple(a[k] + b[k] * t for k in range(3))


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def glow(d, width):
    """A bright core of `width` pixels with a soft halo around it."""
    return max(0.0, 1.0 - d / width) + 0.45 * math.exp(-d / (width * 3.5))


def vignette(x, y, c):
    u, v = x / W - 0.5, y / H - 0.5
    k = 1.0 - 0.55 * (u * u + v * v) * 2.2
    return tuple(ch * k for ch in c)


def episode(n, hue):
    horizon = H * 0.52
    # Beams from the left and right edges down to the road, one more per episode.
    beams = []
    for i in range(n):
        side = -1 if i % 2 == 0 else 1
        y0 = H * (0.18 + 0.2 * i)
        beams.append(((W / 2 + side * (W / 2 + 20), y0), (W / 2 - side * 60, H + 10)))
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            u = (x - W / 2) / W
            if y < horizon:
                t = y / horizon
                c = mix((0.02, 0.02, 0.08), (0.28, 0.06, 0.3), t ** 2.2)
                # The low sun, cut by dark bands near its foot.
                d = math.hypot(x - W / 2, (y - horizon) * 1.15)
                sun_r = H * 0.3
                if d < sun_r:
                    band = (horizon - y) / sun_r
                    cut = band < 0.45 and math.sin(band * 60) > 0.2
                    if not cut:
                        c = mix(c, mix(hue, (1.0, 0.95, 0.6), 1 - (horizon - y) / sun_r), 0.9)
                c = add(c, hue, 0.35 * math.exp(-abs(d - sun_r) / 14))
                # A city skyline in front of the sun.
                bx = int(x / 18)
                top = horizon - (12 + (bx * 37 % 23) + (bx * 11 % 7) * 4)
                if y > top:
                    c = (0.03, 0.03, 0.06)
                    if (x % 6 < 2) and (int(y) % 7 < 2) and ((bx * 13 + int(y)) % 5 == 0):
                        c = (0.9, 0.8, 0.4)
            else:
                z = 28.0 / (y - horizon + 1.5)
                wx = u * z * 8
                gx = abs(wx - round(wx))
                gz = abs(z * 1.6 - round(z * 1.6))
                fade = smooth(8.0, 0.5, z)
                line = max(smooth(0.06, 0.0, gx * 1.2 / max(z, 0.2)), smooth(0.05, 0.0, gz))
                c = mix((0.03, 0.01, 0.06), hue, line * fade * 0.9)
                # The road: a darker strip with a dashed centre line.
                road = abs(wx)
                if road < 2.2:
                    c = mix(c, (0.05, 0.05, 0.08), 0.75)
                    if road < 0.06 and (z * 1.6) % 1.0 < 0.5:
                        c = mix(c, (1, 1, 1), fade)
                    elif abs(road - 2.1) < 0.05:
                        c = mix(c, hue, fade)
                c = add(c, hue, 0.5 * math.exp(-(y - horizon) / 6))
            for (a, b) in beams:
                d = segment_distance(x, y, a[0], a[1], b[0], b[1])
                if d < 40:
                    c = add(c, mix(hue, (1, 1, 1), 0.5), glow(d, 2.2) * 0.9)
            c = vignette(x, y, c)
            row += bytes(int(max(0.0, min(1.0, ch)) * 255) for ch in c) + b"\xff"
        rows.append(row)
    return rows


def free_roam():
    block, street = 54, 14
    gates = [(120, 70), (300, 150), (410, 60), (200, 220)]
    lit = {2, 5}  # streets along which a laser trail runs
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            cx, cy = x % (block + street), y % (block + street)
            on_street = cx >= block or cy >= block
            if on_street:
                c = (0.09, 0.09, 0.12)
                if (cx >= block and abs(cx - block - street / 2) < 0.8 and y % 10 < 5) or \
                        (cy >= block and abs(cy - block - street / 2) < 0.8 and x % 10 < 5):
                    c = (0.55, 0.55, 0.45)
            else:
                i, j = x // (block + street), y // (block + street)
                shade = 0.14 + 0.05 * ((i * 7 + j * 3) % 4)
                c = (shade * 0.7, shade * 0.8, shade)
                if cx < 3 or cy < 3:
                    c = (shade * 1.3, shade * 1.4, shade * 1.6)
                if (i + j) % 5 == 0 and 10 < cx < block - 10 and 10 < cy < block - 10:
                    c = (0.12, 0.3, 0.14)  # a park
            col = x // (block + street)
            if col in lit and cx >= block:
                d = abs(cx - block - street / 2)
                c = add(c, EPISODE_HUES[0], glow(d, 1.8))
            line_row = y // (block + street)
            if line_row == 1 and cy >= block:
                d = abs(cy - block - street / 2)
                c = add(c, EPISODE_HUES[1], glow(d, 1.8))
            for gx, gy in gates:
                d = abs(math.hypot(x - gx, y - gy) - 13)
                if d < 30:
                    c = add(c, EPISODE_HUES[2], glow(d, 2.0))
            c = vignette(x, y, c)
            row += bytes(int(max(0.0, min(1.0, ch)) * 255) for ch in c) + b"\xff"
        rows.append(row)
    return rows


def main():
    out_dir = os.path.join(ROOT, "Menu", "Episodes")
    os.makedirs(out_dir, exist_ok=True)
    pictures = [free_roam()] + [episode(n, EPISODE_HUES[n - 1]) for n in range(1, 4)]
    for n, rows in enumerate(pictures):
        path = os.path.join(out_dir, "Episode%d.png" % n)
        write_png(path, W, H, rows)
        print("wrote", os.path.relpath(path, os.path.join(ROOT, "..")))


if __name__ == "__main__":
    main()
