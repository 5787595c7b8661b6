#!/usr/bin/env python3
"""Draws the menu's pictures into one sprite sheet: assets/UI/Sprites.png and its atlas
assets/UI/Sprites.json (name -> pixel rect, origin at the sheet's bottom-left corner, as
the UI's textures count rows).

Everything is drawn from shapes at four times the final size and averaged down, so the
edges are smooth. Run it again after changing a shape; the output is deterministic.
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SS = 4  # supersampling factor


def write_png(path, width, height, rgba_rows):
    """rgba_rows: list of rows (top row first), each a bytes/bytearray of width*4."""
    raw = b"".join(b"\x00" + bytes(r) for r in rgba_rows)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """A coverage canvas at SS times the size: shapes add colour with alpha."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.W * self.H)]

    def plot(self, x, y, color):
        if 0 <= x < self.W and 0 <= y < self.H:
            p = self.px[y * self.W + x]
            a = color[3]
            inv = 1 - a
            p[0] = color[0] * a + p[0] * inv
            p[1] = color[1] * a + p[1] * inv
            p[2] = color[2] * a + p[2] * inv
            p[3] = a + p[3] * inv

    def fill(self, inside, color, box=None):
        """inside(u, v) with u, v in final pixels (0..w, 0..h, y down)."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        for y in range(max(0, int(y0 * SS)), min(self.H, int(math.ceil(y1 * SS)))):
            v = (y + 0.5) / SS
            for x in range(max(0, int(x0 * SS)), min(self.W, int(math.ceil(x1 * SS)))):
                if inside((x + 0.5) / SS, v):
                    self.plot(x, y, color)

    def rows(self):
        out = []
        n = SS * SS
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r = g = b = a = 0.0
                for dy in range(SS):
                    base = (y * SS + dy) * self.W + x * SS
                    for dx in range(SS):
                        p = self.px[base + dx]
                        r += p[0] * p[3]
                        g += p[1] * p[3]
                        b += p[2] * p[3]
                        a += p[3]
                if a > 0:
                    r, g, b = r / a, g / a, b / a
                row += bytes([int(min(1, c) * 255 + 0.5) for c in (r, g, b, a / n)])
            out.append(row)
        return out


def rounded_rect(x0, y0, x1, y1, r):
    def inside(u, v):
        cx = min(max(u, x0 + r), x1 - r)
        cy = min(max(v, y0 + r), y1 - r)
        return (u - cx) ** 2 + (v - cy) ** 2 <= r * r and x0 <= u <= x1 and y0 <= v <= y1
    return inside


def circle(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda u, v: r0 * r0 <= (u - cx) ** 2 + (v - cy) ** 2 <= r1 * r1


def polygon(points):
    def inside(u, v):
        n = len(points)
        hit = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def thick_line(ax, ay, bx, by, w):
    def inside(u, v):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (u - px) ** 2 + (v - py) ** 2 <= (w / 2) ** 2
    return inside


WHITE = (1, 1, 1, 1)
GOLD = (1.0, 0.78, 0.1, 1)
DARK = (0.08, 0.09, 0.12, 1)


def draw_button(c, s):  # a rounded face, sliced by the UI
    c.fill(rounded_rect(0, 0, s, s, s * 0.28), (1, 1, 1, 1))
    c.fill(rounded_rect(2, 2, s - 2, s * 0.5, s * 0.22), (0.82, 0.82, 0.86, 0.35))


def draw_frame(c, s):  # a focus outline, sliced
    outer = rounded_rect(0, 0, s, s, s * 0.28)
    inner = rounded_rect(5, 5, s - 5, s - 5, s * 0.2)
    c.fill(lambda u, v: outer(u, v) and not inner(u, v), WHITE)


def draw_panel(c, s):
    c.fill(rounded_rect(0, 0, s, s, s * 0.22), (1, 1, 1, 1))


def draw_lock(c, s):
    c.fill(ring(s * 0.5, s * 0.40, s * 0.17, s * 0.27), WHITE, (0, 0, s, s * 0.45))
    c.fill(lambda u, v: (s * 0.23 <= u <= s * 0.33 or s * 0.67 <= u <= s * 0.77) and s * 0.38 <= v <= s * 0.5, WHITE)
    c.fill(rounded_rect(s * 0.16, s * 0.46, s * 0.84, s * 0.92, s * 0.08), GOLD)
    c.fill(circle(s * 0.5, s * 0.63, s * 0.07), DARK)
    c.fill(polygon([(s * 0.46, s * 0.64), (s * 0.54, s * 0.64), (s * 0.57, s * 0.8), (s * 0.43, s * 0.8)]), DARK)


def draw_cart(c, s):
    c.fill(thick_line(s * 0.08, s * 0.2, s * 0.24, s * 0.2, s * 0.07), WHITE)
    c.fill(thick_line(s * 0.24, s * 0.2, s * 0.34, s * 0.66, s * 0.07), WHITE)
    c.fill(polygon([(s * 0.28, s * 0.32), (s * 0.9, s * 0.32), (s * 0.8, s * 0.62), (s * 0.34, s * 0.62)]), WHITE)
    c.fill(thick_line(s * 0.34, s * 0.72, s * 0.82, s * 0.72, s * 0.06), WHITE)
    c.fill(circle(s * 0.42, s * 0.84, s * 0.07), WHITE)
    c.fill(circle(s * 0.76, s * 0.84, s * 0.07), WHITE)


def draw_arrow(c, s, right):
    pts = [(s * 0.32, s * 0.14), (s * 0.74, s * 0.5), (s * 0.32, s * 0.86), (s * 0.32, s * 0.66), (s * 0.52, s * 0.5),
           (s * 0.32, s * 0.34)]
    if not right:
        pts = [(s - x, y) for x, y in pts]
    c.fill(circle(s * 0.5, s * 0.5, s * 0.48), (0, 0, 0, 0.35))
    c.fill(polygon(pts), WHITE)


def draw_coin(c, s):
    c.fill(circle(s * 0.5, s * 0.5, s * 0.46), GOLD)
    c.fill(ring(s * 0.5, s * 0.5, s * 0.33, s * 0.38), (0.8, 0.55, 0.05, 1))
    c.fill(thick_line(s * 0.5, s * 0.28, s * 0.5, s * 0.72, s * 0.08), (0.8, 0.55, 0.05, 1))


def draw_star(c, s, color):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = s * (0.46 if k % 2 == 0 else 0.2)
        pts.append((s * 0.5 + r * math.cos(a), s * 0.52 + r * math.sin(a)))
    c.fill(polygon(pts), color)


def draw_badge(c, s, band):
    # Nine reputation bands: shield colour by band, stars by rank within it.
    colors = [(0.45, 0.1, 0.1, 1), (0.6, 0.25, 0.15, 1), (0.45, 0.45, 0.5, 1), (0.7, 0.45, 0.2, 1),
              (0.75, 0.75, 0.8, 1), (1.0, 0.78, 0.1, 1), (0.3, 0.75, 0.9, 1), (0.6, 0.35, 0.9, 1), (0.95, 0.3, 0.4, 1)]
    shield = [(s * 0.12, s * 0.1), (s * 0.88, s * 0.1), (s * 0.88, s * 0.52), (s * 0.5, s * 0.94), (s * 0.12, s * 0.52)]
    c.fill(polygon(shield), colors[band])
    inner = [(x * 0.8 + s * 0.1, y * 0.8 + s * 0.07) for x, y in shield]
    c.fill(polygon(inner), (0, 0, 0, 0.25))
    stars = band % 3 + 1
    for k in range(stars):
        off = (k - (stars - 1) / 2) * s * 0.24
        sc = s * 0.22
        c.fill(lambda u, v, off=off: _star_at(u, v, s * 0.5 + off, s * 0.45, sc), WHITE)


def _star_at(u, v, cx, cy, size):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        r = size * (0.5 if k % 2 == 0 else 0.22)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)(u, v)


def draw_gear(c, s):
    c.fill(ring(s * 0.5, s * 0.5, s * 0.16, s * 0.34), WHITE)
    for k in range(8):
        a = k * math.pi / 4
        c.fill(thick_line(s * 0.5 + math.cos(a) * s * 0.3, s * 0.5 + math.sin(a) * s * 0.3,
                          s * 0.5 + math.cos(a) * s * 0.44, s * 0.5 + math.sin(a) * s * 0.44, s * 0.13), WHITE)


def draw_flag(c, s):
    n = 5
    cell = s * 0.7 / n
    for i in range(n):
        for j in range(4):
            col = WHITE if (i + j) % 2 == 0 else DARK
            x0, y0 = s * 0.2 + i * cell, s * 0.14 + j * cell
            c.fill(lambda u, v, x0=x0, y0=y0: x0 <= u <= x0 + cell and y0 <= v <= y0 + cell, col)
    c.fill(thick_line(s * 0.16, s * 0.1, s * 0.16, s * 0.92, s * 0.06), WHITE)


def draw_car(c, s):
    body = [(s * 0.06, s * 0.66), (s * 0.06, s * 0.52), (s * 0.22, s * 0.46), (s * 0.36, s * 0.3), (s * 0.66, s * 0.3),
            (s * 0.8, s * 0.46), (s * 0.94, s * 0.5), (s * 0.94, s * 0.66)]
    c.fill(polygon(body), WHITE)
    c.fill(polygon([(s * 0.4, s * 0.36), (s * 0.62, s * 0.36), (s * 0.72, s * 0.46), (s * 0.32, s * 0.46)]), DARK)
    c.fill(circle(s * 0.26, s * 0.68, s * 0.1), DARK)
    c.fill(circle(s * 0.74, s * 0.68, s * 0.1), DARK)
    c.fill(circle(s * 0.26, s * 0.68, s * 0.05), WHITE)
    c.fill(circle(s * 0.74, s * 0.68, s * 0.05), WHITE)


def draw_bar(c, s):  # a rounded bar, sliced
    c.fill(rounded_rect(0, s * 0.25, s, s * 0.75, s * 0.25), WHITE)


def draw_person(c, s):
    c.fill(circle(s * 0.5, s * 0.32, s * 0.17), WHITE)
    c.fill(lambda u, v: v >= s * 0.55 and (u - s * 0.5) ** 2 / (s * 0.34) ** 2 + (v - s * 0.9) ** 2 / (s * 0.34) ** 2 <= 1,
           WHITE)


def draw_default_avatar(c, s):  # the profile picture of an account without one
    c.fill(circle(s * 0.5, s * 0.5, s * 0.5), (0.22, 0.26, 0.36, 1))
    c.fill(circle(s * 0.5, s * 0.38, s * 0.18), (0.72, 0.76, 0.84, 1))
    c.fill(lambda u, v: (u - s * 0.5) ** 2 + (v - s * 0.5) ** 2 <= (s * 0.48) ** 2 and
           (u - s * 0.5) ** 2 / (s * 0.32) ** 2 + (v - s * 0.92) ** 2 / (s * 0.34) ** 2 <= 1, (0.72, 0.76, 0.84, 1))


def draw_spinner(c, s):  # twelve spokes fading round the circle; the loading window turns it
    for k in range(12):
        a = 2 * math.pi * k / 12
        ca, sa = math.cos(a), math.sin(a)
        shade = 0.25 + 0.75 * k / 11
        c.fill(thick_line(s * 0.5 + ca * s * 0.24, s * 0.5 + sa * s * 0.24, s * 0.5 + ca * s * 0.44, s * 0.5 + sa * s * 0.44,
                          s * 0.09), (1, 0.8, 0.15, shade))


SPRITES = [
    ("Button", 64, draw_button),
    ("Panel", 64, draw_panel),
    ("Frame", 64, draw_frame),
    ("Bar", 32, draw_bar),
    ("Lock", 96, draw_lock),
    ("Cart", 96, draw_cart),
    ("ArrowLeft", 96, lambda c, s: draw_arrow(c, s, False)),
    ("ArrowRight", 96, lambda c, s: draw_arrow(c, s, True)),
    ("Coin", 64, draw_coin),
    ("Star", 64, lambda c, s: draw_star(c, s, GOLD)),
    ("Gear", 64, draw_gear),
    ("Flag", 64, draw_flag),
    ("Car", 64, draw_car),
    ("Person", 64, draw_person),
] + [("Badge%d" % k, 64, (lambda k: lambda c, s: draw_badge(c, s, k))(k)) for k in range(9)] + [
    ("DefaultAvatar", 128, draw_default_avatar),
    ("Spinner", 64, draw_spinner),
]

# The friends window: the online dot, the count pill and the icons of its tabs and row buttons,
# white so each takes its widget's colour.
def draw_online_dot(c, s):
    c.fill(circle(s * 0.5, s * 0.5, s * 0.5), DARK)
    c.fill(circle(s * 0.5, s * 0.5, s * 0.36), WHITE)


def draw_count_badge(c, s):  # a round pill, sliced wider for two or three digits
    c.fill(rounded_rect(0, 0, s, s, s * 0.5), WHITE)


def draw_search_icon(c, s):
    c.fill(ring(s * 0.42, s * 0.42, s * 0.2, s * 0.3), WHITE)
    c.fill(thick_line(s * 0.62, s * 0.62, s * 0.86, s * 0.86, s * 0.13), WHITE)


def draw_chat_icon(c, s):
    c.fill(rounded_rect(s * 0.08, s * 0.14, s * 0.92, s * 0.7, s * 0.16), WHITE)
    c.fill(polygon([(s * 0.26, s * 0.64), (s * 0.5, s * 0.64), (s * 0.24, s * 0.9)]), WHITE)


def draw_add_friend_icon(c, s):
    c.fill(circle(s * 0.38, s * 0.32, s * 0.15), WHITE)
    c.fill(lambda u, v: v >= s * 0.54 and (u - s * 0.38) ** 2 / (s * 0.3) ** 2 + (v - s * 0.88) ** 2 / (s * 0.3) ** 2 <= 1,
           WHITE)
    c.fill(thick_line(s * 0.8, s * 0.2, s * 0.8, s * 0.52, s * 0.1), WHITE)
    c.fill(thick_line(s * 0.64, s * 0.36, s * 0.96, s * 0.36, s * 0.1), WHITE)


def draw_accept_icon(c, s):
    c.fill(thick_line(s * 0.16, s * 0.52, s * 0.4, s * 0.76, s * 0.14), WHITE)
    c.fill(thick_line(s * 0.4, s * 0.76, s * 0.84, s * 0.24, s * 0.14), WHITE)


def draw_reject_icon(c, s):
    c.fill(thick_line(s * 0.2, s * 0.2, s * 0.8, s * 0.8, s * 0.14), WHITE)
    c.fill(thick_line(s * 0.8, s * 0.2, s * 0.2, s * 0.8, s * 0.14), WHITE)


def draw_remove_icon(c, s):  # a bin
    c.fill(rounded_rect(s * 0.24, s * 0.3, s * 0.76, s * 0.9, s * 0.06), WHITE)
    c.fill(rounded_rect(s * 0.14, s * 0.16, s * 0.86, s * 0.26, s * 0.04), WHITE)
    c.fill(rounded_rect(s * 0.4, s * 0.08, s * 0.6, s * 0.18, s * 0.03), WHITE)
    for x in (0.38, 0.5, 0.62):
        c.fill(thick_line(s * x, s * 0.4, s * x, s * 0.8, s * 0.05), DARK)


FRIENDS_SPRITES = [
    ("OnlineDot", 32, draw_online_dot),
    ("CountBadge", 32, draw_count_badge),
    ("SearchIcon", 64, draw_search_icon),
    ("ChatIcon", 64, draw_chat_icon),
    ("AddFriendIcon", 64, draw_add_friend_icon),
    ("AcceptIcon", 64, draw_accept_icon),
    ("RejectIcon", 64, draw_reject_icon),
    ("RemoveIcon", 64, draw_remove_icon),
]

SPRITES += FRIENDS_SPRITES


# Nine-slice borders (pixels) for the pictures the UI stretches.
BORDERS = {"Button": 18, "Panel": 14, "Bar": 8, "Frame": 18, "CountBadge": 15}


def draw_chat_bubble(c, s):  # a message: rounded but for the corner under its sender's avatar
    body = rounded_rect(0, 0, s, s, s * 0.34)
    c.fill(lambda u, v: body(u, v) or (u <= s * 0.5 and v <= s * 0.5), WHITE)


def draw_typing_dot(c, s):  # one of the chat's three typing dots
    c.fill(circle(s * 0.5, s * 0.5, s * 0.46), WHITE)


SPRITES += [("ChatBubble", 64, draw_chat_bubble), ("TypingDot", 32, draw_typing_dot)]
BORDERS["ChatBubble"] = 24


def main():
    sheet_w = 512
    x = y = 0
    row_h = 0
    placed = []
    for name, size, _ in SPRITES:
        if x + size > sheet_w:
            x, y = 0, y + row_h + 2
            row_h = 0
        placed.append((name, x, y, size))
        x += size + 2
        row_h = max(row_h, size)
    sheet_h = 1
    while sheet_h < y + row_h:
        sheet_h *= 2
    sheet = [bytearray(sheet_w * 4) for _ in range(sheet_h)]
    atlas = {"texture": "UI/Sprites.png", "width": sheet_w, "height": sheet_h, "sprites": {}}
    for (name, sx, sy, size), (_, _, draw) in zip(placed, SPRITES):
        c = Canvas(size, size)
        draw(c, size)
        for r, row in enumerate(c.rows()):
            sheet[sy + r][sx * 4:(sx + size) * 4] = row
        entry = {"x": sx, "y": sheet_h - sy - size, "w": size, "h": size}
        if name in BORDERS:
            entry["border"] = BORDERS[name]
        atlas["sprites"][name] = entry
    os.makedirs(os.path.join(ROOT, "UI"), exist_ok=True)
    write_png(os.path.join(ROOT, "UI", "Sprites.png"), sheet_w, sheet_h, sheet)
    with open(os.path.join(ROOT, "UI", "Sprites.json"), "w") as f:
        json.dump(atlas, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote %d sprites into a %dx%d sheet" % (len(SPRITES), sheet_w, sheet_h))


def effect_picture(name, size, shade):
    """A particle or glow picture, assets/Effects/NAME.png: shade(u, v) in -1..1 gives (r, g, b, a) in 0..1."""
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            u, v = (x + 0.5) / size * 2 - 1, 1 - (y + 0.5) / size * 2
            row += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in shade(u, v))
        rows.append(row)
    os.makedirs(os.path.join(ROOT, "Effects"), exist_ok=True)
    write_png(os.path.join(ROOT, "Effects", name + ".png"), size, size, rows)


def make_effects():
    def soft(u, v, power):
        return max(0.0, 1 - math.hypot(u, v)) ** power

    def puff(u, v):  # smoke: a soft ball with lumps, white so the start colour tints it
        lumps = 0.85 + 0.15 * math.sin(5 * u + 2) * math.sin(4 * v + 1)
        return 1, 1, 1, soft(u, v, 1.6) * lumps

    def spark(u, v):  # a hot core with a short streak along its flight
        core = soft(u * 2.5, v * 0.7, 2)
        return 1, 0.85 + 0.15 * core, 0.5 + 0.5 * core, core

    def flame(colour):
        def shade(u, v):  # a tongue: wide at the base, thinning upwards
            width = 0.75 * (1.15 - (v + 1) / 2)
            a = max(0.0, 1 - abs(u) / max(0.05, width)) * max(0.0, 1 - ((v + 1) / 2) ** 1.5)
            heat = a ** 0.5
            return colour[0] + (1 - colour[0]) * heat * 0.6, colour[1] + (1 - colour[1]) * heat * 0.6, \
                colour[2] + (1 - colour[2]) * heat * 0.6, a
        return shade

    def star(u, v):  # a firework's spark: a dot with four rays
        r = math.hypot(u, v)
        rays = max(0.0, 1 - abs(u) * 8) * max(0.0, 1 - abs(v)) + max(0.0, 1 - abs(v) * 8) * max(0.0, 1 - abs(u))
        return 1, 1, 1, min(1.0, soft(u, v, 3) * 1.5 + rays * 0.5 * max(0.0, 1 - r))

    def halo(u, v):  # a lamp's glow: bright centre, long soft falloff
        return 1, 0.92, 0.75, soft(u, v, 2.2)

    def sign(u, v):  # a scrolling sign: bright chevrons on a dark band, tiling both ways
        x = (u + 1) / 2
        chevron = (x * 4 + abs(v) * 0.8) % 1.0
        lit = 1.0 if chevron < 0.35 else 0.08
        return lit, lit * 0.55 + 0.05, 0.15 + lit * 0.2, 1

    effect_picture("Smoke", 64, puff)
    effect_picture("Spark", 32, spark)
    for name, colour in (("FlameOrange", (1, 0.45, 0.05)), ("FlameBlue", (0.15, 0.45, 1)), ("FlameGreen", (0.2, 1, 0.25))):
        effect_picture(name, 64, flame(colour))
    effect_picture("Firework", 32, star)
    effect_picture("Halo", 64, halo)
    effect_picture("FlowSign", 64, sign)

    def banner(u, v):  # a chequered flag on a pole, for the sprites beside a track
        if abs(u + 0.9) < 0.05:
            return 0.75, 0.75, 0.78, 1
        if -0.85 < u < 0.9 and 0.0 < v < 0.9:
            cell = (int((u + 0.85) / 0.35) + int(v / 0.3)) % 2
            return (0.95, 0.95, 0.95, 1) if cell else (0.06, 0.06, 0.07, 1)
        return 0, 0, 0, 0

    effect_picture("Banner", 64, banner)
    print("wrote the particle and glow pictures into assets/Effects")


if __name__ == "__main__":
    main()
    make_effects()
