#!/usr/bin/env python3
"""Checks the shots of graphics_shots.sh by pixel statistics, not golden images:
- showroom: the bloom spreads bright areas (more of the picture bright, brighter on average)
  and the strong contrast widens the histogram, each against the flat picture (bloom off, no
  contrast);
- Ovalis on the grid: with the fog the far band just below the horizon is pulled together (less
  spread in it, nearer the sky's colour); at speed, with the speed blur the edges near the sides of the
  picture soften far more than those at the centre, where the car stays sharp; paused, the
  lowered bloom threshold brightens what shows beside the pause panel.
  check_graphics_shots.py DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import read_png  # noqa: E402


class Shot:
    def __init__(self, path):
        self.path = path
        self.width, self.height, self.channels, self.rows = read_png(path)

    def luma(self, x, y):
        i = x * self.channels
        r, g, b = self.rows[y][i:i + 3]
        return 0.2126 * r + 0.7152 * g + 0.0722 * b

    def region(self, x0, y0, x1, y1, step=2):
        return [self.luma(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)]

    def sharpness(self, x0, y0, x1, y1, step=2, far=8):
        """Energy of one-pixel steps over that of steps `far` pixels wide: a blur spreads each
        edge over more pixels, so its one-pixel steps lose energy whatever the picture holds."""
        near_sum, far_sum = 0.0, 0.0
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                c = self.luma(x, y)
                near_sum += (self.luma(x + 1, y) - c) ** 2 + (self.luma(x, y + 1) - c) ** 2
                far_sum += (self.luma(x + far, y) - c) ** 2 + (self.luma(x, y + far) - c) ** 2
        return near_sum / max(far_sum, 1e-9)


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(p * len(values)))]


def mean(values):
    return sum(values) / len(values)


def spread(values):
    m = mean(values)
    return (sum((v - m) ** 2 for v in values) / len(values)) ** 0.5


failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def showroom(folder):
    flat, bloom, strong = (Shot(os.path.join(folder, f"graphics-{n}.png")) for n in ("flat", "bloom", "strong"))
    whole = (0, 0, flat.width, flat.height)
    f, b, s = flat.region(*whole, step=3), bloom.region(*whole, step=3), strong.region(*whole, step=3)
    bright = percentile(f, 0.9)
    share = lambda v: sum(1 for x in v if x >= bright) / len(v)
    print(f"showroom: mean flat {mean(f):.1f} bloom {mean(b):.1f}; bright share flat {share(f):.3f} bloom {share(b):.3f}")
    check(mean(b) > mean(f) + 3, "the bloom brightens the showroom")
    check(share(b) > share(f) * 1.3, "the bloom spreads the bright areas")
    wide = lambda v: percentile(v, 0.95) - percentile(v, 0.05)
    print(f"showroom: 5-95% range flat {wide(f):.1f} strong {wide(s):.1f}; spread flat {spread(f):.1f} strong {spread(s):.1f}")
    check(spread(s) > spread(f) * 1.08, "the strong contrast widens the histogram")


# Regions of a 1280x720 frame with the chase camera behind the car, clear of the HUD (drawn
# after the effects, so always sharp).
FAR_BAND = (300, 128, 980, 170)  # just below the horizon: the farthest ground and scenery
SIDES = [(110, 120, 330, 470), (950, 90, 1180, 470)]
CENTRE = (560, 380, 720, 590)  # the player's car
BESIDE_PAUSE_PANEL = [(0, 130, 380, 480), (900, 90, 1180, 480)]


def track(folder):
    # The fog on the grid, where both cars stand at one place: at speed a loaded machine's
    # frame times leave them metres apart, and the band then holds other scenery.
    plainGrid, fogGrid = Shot(os.path.join(folder, "track-plain-grid.png")), Shot(os.path.join(folder, "track-fog-grid.png"))
    p, f = plainGrid.region(*FAR_BAND), fogGrid.region(*FAR_BAND)
    print(f"track: far band spread on the grid plain {spread(p):.1f} fog {spread(f):.1f}")
    # The sky dome's far hills stand in the band in both shots, so a tenth less spread is the fog's.
    check(spread(f) < spread(p) * 0.92, "the fog pulls the far pixels together")
    plain, fog = Shot(os.path.join(folder, "track-plain.png")), Shot(os.path.join(folder, "track-fog-blur.png"))
    side = lambda s: mean([s.sharpness(*r) for r in SIDES])
    ps, fs = side(plain), side(fog)
    pc, fc = plain.sharpness(*CENTRE), fog.sharpness(*CENTRE)
    print(f"track: side sharpness plain {ps:.3f} blur {fs:.3f}; centre plain {pc:.3f} blur {fc:.3f}")
    check(fs < 0.6 * ps, "the speed blur softens the edges away from the centre")
    # Against its own sides: the two drives at speed are not at one place on a loaded machine,
    # so what the centre holds differs, but the blur must spare it far more than the sides.
    check(fc / pc > 1.5 * (fs / ps), "the car at the centre keeps far more of its sharpness than the sides")
    paused = Shot(os.path.join(folder, "track-paused.png"))
    around = lambda s: mean([v for r in BESIDE_PAUSE_PANEL for v in s.region(*r)])
    print(f"track: beside the pause panel plain {around(plain):.1f} paused {around(paused):.1f}")
    check(around(paused) > around(plain) + 8, "a pause makes the picture glow")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    showroom(folder)
    track(folder)
    if failures:
        sys.exit("graphics shots: " + "; ".join(failures))


if __name__ == "__main__":
    main()
