#!/usr/bin/env python3
"""Draws a top view of every track under assets/Tracks into assets/Menu/Previews/<scene>.png:
the smoothed centre line as a road with kerbs, the start line, water where the track
has some, on grass. The menu shows these while the player chooses a track.
"""
import glob
import json
import math
import os

from make_sprites import write_png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
W, H = 480, 270
MARGIN = 26


def catmull_rom(p0, p1, p2, p3, t):
    t2, t3 = t * t, t * t * t
    return tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 +
                        (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2))


def centre_line(points):
    cp = [(p[0], p[2]) for p in points]
    n = len(cp)
    out = []
    for i in range(n):
        for s in range(24):
            out.append(catmull_rom(cp[(i - 1) % n], cp[i], cp[(i + 1) % n], cp[(i + 2) % n], s / 24))
    return out


def main():
    out_dir = os.path.join(ROOT, "Menu", "Previews")
    os.makedirs(out_dir, exist_ok=True)
    for path in sorted(glob.glob(os.path.join(ROOT, "Tracks", "*.json"))):
        with open(path) as f:
            track = json.load(f)
        line = centre_line(track["points"])
        xs = [p[0] for p in line]
        zs = [p[1] for p in line]
        half = track.get("width", 12) / 2 + track.get("kerbWidth", 1)
        span_x = max(xs) - min(xs) + 2 * half
        span_z = max(zs) - min(zs) + 2 * half
        scale = min((W - 2 * MARGIN) / span_x, (H - 2 * MARGIN) / span_z)
        cx, cz = (max(xs) + min(xs)) / 2, (max(zs) + min(zs)) / 2

        def to_px(x, z):  # north (+z) up
            return W / 2 + (x - cx) * scale, H / 2 - (z - cz) * scale

        pts = [to_px(x, z) for x, z in line]
        road = track.get("width", 12) / 2 * scale
        kerb = road + max(1.5, track.get("kerbWidth", 1) * scale)
        water = track.get("water")

        # Distance from every pixel to the line, by segment, only near each segment.
        big = 1e9
        dist = [[big] * W for _ in range(H)]
        along = [[0.0] * W for _ in range(H)]
        run = 0.0
        for i in range(len(pts)):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % len(pts)]
            seg = math.hypot(bx - ax, by - ay) or 1e-6
            x0, x1 = int(max(0, min(ax, bx) - kerb - 2)), int(min(W - 1, max(ax, bx) + kerb + 2))
            y0, y1 = int(max(0, min(ay, by) - kerb - 2)), int(min(H - 1, max(ay, by) + kerb + 2))
            for y in range(y0, y1 + 1):
                for x in range(x0, x1 + 1):
                    t = max(0.0, min(1.0, ((x + 0.5 - ax) * (bx - ax) + (y + 0.5 - ay) * (by - ay)) / (seg * seg)))
                    d = math.hypot(x + 0.5 - (ax + t * (bx - ax)), y + 0.5 - (ay + t * (by - ay)))
                    if d < dist[y][x]:
                        dist[y][x] = d
                        along[y][x] = run + t * seg
            run += seg

        sx, sy = pts[0]
        fx, fy = pts[1][0] - sx, pts[1][1] - sy
        fl = math.hypot(fx, fy) or 1
        fx, fy = fx / fl, fy / fl
        rows = []
        for y in range(H):
            row = bytearray()
            for x in range(W):
                # Grass with a soft vignette.
                v = 1 - 0.35 * (((x - W / 2) / W) ** 2 + ((y - H / 2) / H) ** 2) * 2
                col = [0.16 * v, 0.34 * v, 0.16 * v]
                if water:
                    wx, wz = to_px(water["position"][0], water["position"][2])
                    if math.hypot(x - wx, y - wz) < water.get("size", 40) / 2 * scale:
                        col = [0.12, 0.32, 0.55]
                d = dist[y][x]
                if d < kerb + 1:
                    stripe = int(along[y][x] / 6) % 2 == 0
                    k = [0.85, 0.12, 0.1] if stripe else [0.95, 0.95, 0.95]
                    a = max(0.0, min(1.0, kerb + 0.5 - d))
                    col = [c * (1 - a) + kk * a for c, kk in zip(col, k)]
                if d < road + 1:
                    a = max(0.0, min(1.0, road + 0.5 - d))
                    asphalt = [0.2, 0.21, 0.23]
                    col = [c * (1 - a) + kk * a for c, kk in zip(col, asphalt)]
                    # The start line across the road, chequered.
                    px, py = x + 0.5 - sx, y + 0.5 - sy
                    ahead = px * fx + py * fy
                    side = -px * fy + py * fx
                    if 0 <= ahead < 4 and abs(side) < road:
                        check = (int(ahead / 2) + int((side + road) / 2)) % 2 == 0
                        col = [0.95] * 3 if check else [0.05] * 3
                row += bytes([int(max(0, min(1, c)) * 255 + 0.5) for c in col] + [255])
            rows.append(row)
        scene = track["scene"]
        write_png(os.path.join(out_dir, scene + ".png"), W, H, rows)
        print("wrote Menu/Previews/%s.png (%s)" % (scene, track.get("name", scene)))


if __name__ == "__main__":
    main()
