#!/usr/bin/env python3
"""Checks the two showroom shots of backdrop_shots.sh: the studio, then the night garage.
Pixel statistics over regions of the 1280x720 frame, not golden images: the walls behind
the turntable turn from the studio's grey to the garage's near black with blue light strips,
and the paint on the car's body, which mirrors the backdrop's cubemap, changes colour with it.
  check_backdrop_shots.py STUDIO.png NIGHT.png
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import read_png  # noqa: E402

WALLS = (0, 120, 360, 300)    # left of the cars, above the floor
CEILING = (0, 70, 1280, 140)  # the light strips' row along the top
PAINT = (540, 330, 800, 440)  # the shown car's body


def mean(path, box):
    width, height, channels, rows = read_png(path)
    x0, y0, x1, y1 = box
    total, n = [0.0, 0.0, 0.0], 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            i = x * channels
            for c in range(3):
                total[c] += rows[y][i + c]
            n += 1
    return [t / n for t in total]


def luma(c):
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]


def main():
    studio, night = sys.argv[1], sys.argv[2]
    failures = []
    walls_before, walls_after = mean(studio, WALLS), mean(night, WALLS)
    if not luma(walls_after) < luma(walls_before) * 0.75:
        failures.append(f"the walls did not darken: {luma(walls_before):.0f} then {luma(walls_after):.0f}")
    top_before, top_after = mean(studio, CEILING), mean(night, CEILING)
    if not (top_after[2] - top_after[0]) > (top_before[2] - top_before[0]) + 8:
        failures.append(f"no blue light strips: {top_before} then {top_after}")
    paint_before, paint_after = mean(studio, PAINT), mean(night, PAINT)
    change = sum(abs(a - b) for a, b in zip(paint_before, paint_after))
    if change < 12:
        failures.append(f"the paint's reflected colour did not change: {paint_before} then {paint_after}")
    print(f"walls {luma(walls_before):.0f} -> {luma(walls_after):.0f}, paint {[round(c) for c in paint_before]} -> "
          f"{[round(c) for c in paint_after]}")
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
