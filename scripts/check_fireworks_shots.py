#!/usr/bin/env python3
"""Checks night shots of the city's fireworks square, taken a little apart from a parked
car: bursts are small bright spots added over the dark sky and the buildings, so between
two shots the upper part of the picture gains or loses many bright pixels, while the
lit windows and the lamps stay where they were.
  check_fireworks_shots.py FIRST.png SECOND.png [MORE.png...]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import read_png  # noqa: E402

UPPER = 0.22         # the sky and the facades above the square, clear of the traffic below
GAIN = 150           # summed channels a spark adds over what lay there
MIN_SPOTS = 40       # pixels that flared between some pair of shots
BRIGHT = 330         # summed channels of a spark where it flares


def luminance_rows(path):
    width, height, channels, rows = read_png(path)
    return width, height, [[sum(row[x * channels:x * channels + 3]) for x in range(width)]
                           for row in rows[: int(height * UPPER)]]


def flared(a, b):
    # A bright pixel in one shot that was much darker in the other, either way round.
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if abs(pa - pb) >= GAIN and max(pa, pb) >= BRIGHT)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    shots = [luminance_rows(p) for p in sys.argv[1:]]
    if len({(w, h) for w, h, _ in shots}) != 1:
        print("fireworks: the shots differ in size")
        return 1
    best = max(flared(shots[i][2], shots[j][2]) for i in range(len(shots)) for j in range(i + 1, len(shots)))
    print(f"fireworks: {best} pixels flared between shots (need {MIN_SPOTS})")
    return 0 if best >= MIN_SPOTS else 1


if __name__ == "__main__":
    sys.exit(main())
