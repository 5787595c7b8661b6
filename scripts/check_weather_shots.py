#!/usr/bin/env python3
"""Checks the weather shots of weather_shots.sh: Ovalis by day, at dusk, at night and in the
rain, and the city at night. Pixel statistics over regions of the frame, not golden images:
the sky's brightness falls from day to dusk to night, rain streaks show only in the rain, the
wet road's highlights outshine the dry road's (the two night shots are seeded alike), and
lamps light pools on the city's dark streets.
  check_weather_shots.py DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import read_png  # noqa: E402


class Shot:
    def __init__(self, path):
        self.width, self.height, self.channels, self.rows = read_png(path)

    def luma(self, x, y):
        i = x * self.channels
        r, g, b = self.rows[y][i:i + 3]
        return 0.2126 * r + 0.7152 * g + 0.0722 * b

    def region(self, x0, y0, x1, y1, step=2):
        return [self.luma(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)]


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p * len(values)))]


# Regions of a 1280x720 frame with the chase camera behind the car: the sky above the
# horizon clear of the HUD, the grass either side of the track where the nearest drops fall,
# the road ahead either side of the car.
SKY = (300, 8, 1150, 90)
GRASS = [(0, 140, 250, 260), (1150, 100, 1280, 330)]
ROAD = (150, 400, 1150, 700)
CAR = (480, 340, 800, 720)


def sky_brightness(shot):
    return percentile(shot.region(*SKY), 0.5)


def streaks(shot):
    """Pixels of thin, steep light lines over the grass: brighter than both neighbours 3 px to
    the side, about as bright as the ones 4 px above and below."""
    count = 0
    for x0, y0, x1, y1 in GRASS:
        for y in range(y0 + 4, y1 - 4):
            for x in range(x0 + 3, x1 - 3):
                c = shot.luma(x, y)
                if c - shot.luma(x - 3, y) > 6 and c - shot.luma(x + 3, y) > 6 and \
                        abs(c - shot.luma(x, y - 4)) < 10 and abs(c - shot.luma(x, y + 4)) < 10:
                    count += 1
    return count


def road_values(shot):
    cx0, cy0, cx1, cy1 = CAR
    x0, y0, x1, y1 = ROAD
    return [shot.luma(x, y) for y in range(y0, y1, 2) for x in range(x0, x1, 2)
            if not (cx0 <= x < cx1 and cy0 <= y < cy1)]


def highlight(shot):
    """How far the road's brightest specks stand out of its usual tone."""
    values = road_values(shot)
    return percentile(values, 0.995) - percentile(values, 0.5)


# The road from the car to the horizon, where a wet road mirrors the lamps ahead.
ROAD_AHEAD = (150, 150, 1150, 720)
# The city's street from below the buildings' lit windows to the frame's foot.
STREET = (150, 220, 1150, 720)


def wet_highlights(dry, wet):
    """Share of the road ahead, car left out, where the wet shot outshines the dry one by more
    than 25 levels: the lamps' streaks. The two shots are seeded alike, so nothing else moves."""
    cx0, cy0, cx1, cy1 = CAR
    x0, y0, x1, y1 = ROAD_AHEAD
    points = [(x, y) for y in range(y0, y1, 2) for x in range(x0, x1, 2)
              if not (cx0 <= x < cx1 and cy0 <= y < cy1)]
    return sum(1 for x, y in points if wet.luma(x, y) - dry.luma(x, y) > 25) / len(points)


def main():
    folder = sys.argv[1]
    shots = {name: Shot(os.path.join(folder, name + ".png"))
             for name in ["ovalis-0", "ovalis-1", "ovalis-2", "ovalis-3", "ovalis-2-wet", "city-night"]}
    failures = []
    sky = [sky_brightness(shots[f"ovalis-{s}"]) for s in range(4)]
    # Summed over five frames 0.25 s apart: in any one the drops near enough to show over the
    # grass may be none at all.
    rain = [sum(streaks(Shot(os.path.join(folder, f"ovalis-{s}{frame}.png"))) for frame in ["", "-1", "-2", "-3", "-4"])
            for s in range(4)]
    # Wet against dry under the same sky: the night with reflections on and off.
    dry, wet = highlight(shots["ovalis-2"]), highlight(shots["ovalis-2-wet"])
    print("sky brightness day, dusk, night, rain:", [round(v) for v in sky])
    print("streak pixels over the grass in five frames:", rain)
    streaked = wet_highlights(shots["ovalis-2"], shots["ovalis-2-wet"])
    print(f"night road highlight above its median: dry {dry:.0f}, wet {wet:.0f}; wet streak share {streaked:.4f}")
    if not sky[0] > sky[1] + 10 > sky[2] + 20:
        failures.append("the sky does not darken from day to dusk to night")
    if sky[2] > 30:
        failures.append("the night sky is not dark")
    # Dry shots count none; the rain's count swings with how many drops fall over the grass
    # as the shots are taken (from a hundred to several hundred over the five).
    if rain[3] < 5 or max(rain[:3]) * 4 > rain[3]:
        failures.append("rain streaks do not show in the rain only")
    # The kerbs are the brightest of either road, so the percentiles barely move; the streaks
    # are told apart pixel by pixel. One lamp's streak covers about half a percent.
    if streaked < 0.003:
        failures.append("the wet road's highlights do not outshine the dry road's")

    city = shots["city-night"]
    cx0, cy0, cx1, cy1 = CAR
    x0, y0, x1, y1 = STREET
    street = [city.luma(x, y) for y in range(y0, y1, 2) for x in range(x0, x1, 2)
              if not (cx0 <= x < cx1 and cy0 <= y < cy1)]
    dark = percentile(street, 0.5)
    lit = sum(1 for v in street if v > max(3 * dark, dark + 40)) / len(street)
    print(f"city at night: street median {dark:.0f}, lit share {lit:.3f}")
    if dark > 40:
        failures.append("the city's streets are not dark at night")
    if lit < 0.02:  # the pools of the lamps ahead cover several percent of the street
        failures.append("no lamp pools light the city's streets")
    for f in failures:
        print("check_weather_shots:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
