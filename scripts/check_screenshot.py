#!/usr/bin/env python3
"""Checks a screenshot of a race on the grid: sky at the top, road at the bottom, a car in
the middle. Pixel statistics, not a golden image, so lighting and fog may change freely."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            if depth != 8 or color not in (2, 6):
                raise ValueError("only 8-bit RGB or RGBA pictures")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def share(rows, channels, x0, x1, y0, y1, test):
    hits = total = 0
    for y in range(y0, y1, 2):
        row = rows[y]
        for x in range(x0, x1, 2):
            r, g, b = row[x * channels], row[x * channels + 1], row[x * channels + 2]
            hits += test(r, g, b)
            total += 1
    return hits / max(total, 1)


def main(path):
    w, h, ch, rows = read_png(path)
    sky = share(rows, ch, 0, w, 0, h // 8, lambda r, g, b: b > r + 15 and b > 120)
    road = share(rows, ch, w // 3, 2 * w // 3, 3 * h // 4, h, lambda r, g, b: abs(r - g) < 18 and abs(g - b) < 18 and 30 < r < 140)
    car = share(rows, ch, 2 * w // 5, 3 * w // 5, h // 2, 7 * h // 8, lambda r, g, b: max(r, g, b) - min(r, g, b) > 80)
    print(f"{path}: sky {sky:.0%} of the top, road {road:.0%} of the bottom, colour of a car {car:.0%} of the middle")
    ok = sky > 0.5 and road > 0.1 and car > 0.15
    if not ok:
        print("the picture does not show a race on the grid", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
