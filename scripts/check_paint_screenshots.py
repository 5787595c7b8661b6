#!/usr/bin/env python3
"""Checks two screenshots of the showroom, one with the car painted blue and one painted
green: the car's part of each picture leans to its paint. Pixel statistics of the middle
of the picture, where the showroom car stands."""
import sys

from check_screenshot import read_png


def lean(path):
    w, h, ch, rows = read_png(path)
    blue = green = 0
    for y in range(2 * h // 5, 3 * h // 5, 2):
        row = rows[y]
        for x in range(2 * w // 5, 3 * w // 5, 2):
            r, g, b = row[x * ch], row[x * ch + 1], row[x * ch + 2]
            blue += b > g + 30 and b > r + 30
            green += g > b + 30 and g > r + 30
    return blue, green


def main(blue_path, green_path):
    b1, g1 = lean(blue_path)
    b2, g2 = lean(green_path)
    print(f"{blue_path}: {b1} blue and {g1} green pixels; {green_path}: {b2} blue and {g2} green pixels")
    ok = b1 > 200 and b1 > 4 * g1 and g2 > 200 and g2 > 4 * b2
    if not ok:
        print("the showroom car does not show the paint it was given", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
