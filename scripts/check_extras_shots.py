#!/usr/bin/env python3
"""Checks two night shots behind the player's car on Ovalis: the head lights throw a pool of
light on the road ahead (brighter than the road beside it), and the brake lamps glow red
while the brake is held (many more bright red pixels than before).

    check_extras_shots.py POOL.png BRAKE.png
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), f"{path}: 8-bit RGB or RGBA expected"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = prev[x], prev[x - channels] if x >= channels else 0
            p = a + b - c
            pred = (a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c)
            line[x] = (line[x] + (0, a, b, (a + b) // 2, pred)[f]) & 255
        rows.append([tuple(line[k:k + 3]) for k in range(0, stride, channels)])
        prev = line
    return rows


def mean_brightness(rows, x0, x1, y0, y1):
    total = n = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = rows[y][x]
            total += (r + g + b) / 3
            n += 1
    return total / n


def bright_red(rows):
    h, w = len(rows), len(rows[0])
    count = 0
    for y in range(h // 2, h):
        for x in range(w // 4, 3 * w // 4):
            r, g, b = rows[y][x]
            if r > 200 and g < 90 and b < 90:
                count += 1
    return count


def main():
    pool, brake = read_png(sys.argv[1]), read_png(sys.argv[2])
    h, w = len(pool), len(pool[0])
    # The road just beyond the car's roof, against the same band of road either side of the beams.
    y0, y1 = int(h * 0.46), int(h * 0.51)
    ahead = mean_brightness(pool, int(w * 0.45), int(w * 0.55), y0, y1)
    beside = (mean_brightness(pool, int(w * 0.28), int(w * 0.38), y0, y1) + mean_brightness(pool, int(w * 0.62), int(w * 0.72), y0, y1)) / 2
    print(f"head lights: {ahead:.1f} ahead, {beside:.1f} beside")
    ok = ahead > beside * 1.5 + 8
    before, during = bright_red(pool), bright_red(brake)
    print(f"brake lamps: {before} bright red pixels before the brake, {during} while it is held")
    ok = ok and during > 2 * before + 150
    if not ok:
        print("extras shots: FAILED", file=sys.stderr)
        sys.exit(1)
    print("extras shots: fine")


if __name__ == "__main__":
    main()
