#!/usr/bin/env python3
"""Draws the magazine-cover overlays, assets/Menu/Covers/Cover1.png to Cover3.png, and the
studio's pointer over the car, Viewfinder.png.

Each is a 640x360 picture laid over the whole screen: bands, frames, a price badge and a
bar code, with the middle left clear for the car. The words (title, headlines) are not
drawn here: the scene writes them as text over the picture. The output is deterministic.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Menu", "Covers")
W, H = 640, 360


def write_png(path, rows):
    W, H = len(rows[0]) // 4, len(rows)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Picture:
    def __init__(self, w=W, h=H):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, color, coverage=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or coverage <= 0:
            return
        p = self.px[y * self.w + x]
        a = color[3] * min(1.0, coverage)
        inv = 1 - a
        for i in range(3):
            p[i] = (color[i] * a + p[i] * p[3] * inv) / max(1e-6, a + p[3] * inv)
        p[3] = a + p[3] * inv

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                self.blend(x, y, color)

    def frame(self, inset, width, color):
        self.rect(inset, inset, self.w - inset, inset + width, color)
        self.rect(inset, self.h - inset - width, self.w - inset, self.h - inset, color)
        self.rect(inset, inset, inset + width, self.h - inset, color)
        self.rect(self.w - inset - width, inset, self.w - inset, self.h - inset, color)

    def disc(self, cx, cy, r, color):
        for y in range(max(0, int(cy - r - 1)), min(self.h, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(self.w, int(cx + r + 2))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, color, r + 0.5 - d)

    def star(self, cx, cy, r_out, r_in, points, color):
        """A burst: inside when the radius at that angle is under the star's edge."""
        for y in range(max(0, int(cy - r_out - 1)), min(self.h, int(cy + r_out + 2))):
            for x in range(max(0, int(cx - r_out - 1)), min(self.w, int(cx + r_out + 2))):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                a = (math.atan2(dy, dx) / (2 * math.pi) * points) % 1.0
                edge = r_in + (r_out - r_in) * abs(1 - 2 * a)
                self.blend(x, y, color, edge + 0.5 - math.hypot(dx, dy))

    def band(self, x0, y0, x1, y1, top, bottom):
        """A vertical gradient from the top colour to the bottom one."""
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(4)]
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.blend(x, y, c)

    def stripe(self, x0, x1, slope, color, top=0):
        """A diagonal stripe from x0..x1 on the bottom edge, leaning by slope pixels per row
        upwards, up to the row `top`."""
        for y in range(top, self.h):
            a, b = x0 + slope * (self.h - y), x1 + slope * (self.h - y)
            for x in range(max(0, int(a) - 1), min(self.w, int(b) + 2)):
                cov = min(x + 1 - a, b - x, 1.0)
                self.blend(x, y, color, cov)

    def barcode(self, x0, y0, width, height, seed):
        self.rect(x0 - 4, y0 - 4, x0 + width + 4, y0 + height + 4, (1, 1, 1, 1))
        x, k = x0, seed
        while x < x0 + width - 2:
            k = (k * 1103515245 + 12345) & 0x7FFFFFFF
            bar = 1 + (k >> 8) % 3
            self.rect(x, y0, x + bar, y0 + height, (0.05, 0.05, 0.05, 1))
            x += bar + 1 + (k >> 12) % 2

    def rows(self):
        out = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                p = self.px[y * self.w + x]
                row += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)
            out.append(row)
        return out


def classic():
    p = Picture()
    p.band(0, 0, W, 78, (0.78, 0.06, 0.08, 0.96), (0.6, 0.03, 0.05, 0.96))
    p.rect(0, 78, W, 82, (1, 1, 1, 0.95))
    p.frame(0, 5, (1, 1, 1, 0.9))
    p.star(78, 290, 54, 40, 14, (1, 0.84, 0.1, 1))
    p.barcode(560, 300, 56, 34, 7)
    p.rect(20, 96, 200, 100, (1, 1, 1, 0.8))
    return p


def night():
    p = Picture()
    p.band(0, 0, W, 96, (0.02, 0.03, 0.08, 0.92), (0.02, 0.03, 0.08, 0.0))
    p.band(0, 262, W, H, (0.02, 0.03, 0.08, 0.0), (0.02, 0.03, 0.08, 0.9))
    p.rect(18, 92, 22, 250, (0.1, 0.9, 1, 0.95))
    p.rect(26, 92, 28, 200, (1, 0.2, 0.75, 0.9))
    p.frame(10, 2, (0.1, 0.9, 1, 0.7))
    p.disc(585, 120, 36, (1, 0.2, 0.75, 0.95))
    p.disc(585, 120, 30, (0.02, 0.03, 0.08, 0.85))
    p.barcode(560, 306, 54, 30, 11)
    return p


def sport():
    p = Picture()
    p.rect(0, 0, W, 70, (0.05, 0.05, 0.06, 0.94))
    p.rect(0, 70, W, 76, (1, 0.78, 0.05, 1))
    p.stripe(590, 640, -0.9, (1, 0.78, 0.05, 0.95), top=236)
    p.stripe(560, 574, -0.9, (1, 1, 1, 0.9), top=236)
    p.rect(0, 318, W, H, (0.05, 0.05, 0.06, 0.9))
    p.star(590, 128, 40, 32, 18, (1, 0.78, 0.05, 1))
    p.barcode(380, 324, 50, 28, 23)
    return p


def viewfinder():
    """A 32x32 pointer: corner brackets and a centre dot, dark-edged so it reads on any set."""
    p = Picture(32, 32)
    for color, grow in (((0.05, 0.05, 0.05, 0.9), 1), ((1, 1, 1, 1), 0)):
        for x0, y0, dx, dy in ((2, 2, 1, 1), (29, 2, -1, 1), (2, 29, 1, -1), (29, 29, -1, -1)):
            xa, xb = sorted((x0, x0 + dx * 9))
            ya, yb = sorted((y0, y0 + dy * 9))
            p.rect(xa - grow, y0 - grow if dy > 0 else y0 - 1 - grow, xb + grow + 1, (y0 + 2 + grow) if dy > 0 else y0 + 1 + grow, color)
            p.rect(x0 - grow if dx > 0 else x0 - 1 - grow, ya - grow, (x0 + 2 + grow) if dx > 0 else x0 + 1 + grow, yb + grow + 1, color)
        p.disc(16, 16, 2.5 + grow, color)
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, draw in enumerate((classic, night, sport), start=1):
        path = os.path.join(OUT, f"Cover{i}.png")
        write_png(path, draw().rows())
        print(path)
    write_png(os.path.join(OUT, "Viewfinder.png"), viewfinder().rows())


if __name__ == "__main__":
    main()
