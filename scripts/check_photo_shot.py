#!/usr/bin/env python3
"""Checks a photo-mode picture of the city: the scene (sky at the top, road at the bottom,
the car in the middle) and none of the interface (the photo panel on the right, the HUD's
buttons in the bottom right corner). Pixel statistics, not a golden image."""
import sys

from check_screenshot import read_png, share


def main(path):
    w, h, ch, rows = read_png(path)
    sky = share(rows, ch, 0, w, 0, h // 8, lambda r, g, b: b > r + 15 and b > 120)
    road = share(rows, ch, w // 3, 2 * w // 3, 3 * h // 4, h, lambda r, g, b: abs(r - g) < 18 and abs(g - b) < 18 and 30 < r < 140)
    car = share(rows, ch, 2 * w // 5, 3 * w // 5, h // 2, 7 * h // 8, lambda r, g, b: max(r, g, b) - min(r, g, b) > 80)
    # The panel is near-black blue; the buttons are a slate blue the city never shows (the
    # road in the sky's light comes close, but is greyer: its blue stands less above its red).
    panel = share(rows, ch, 3 * w // 4, w - w // 50, h // 4, 3 * h // 4, lambda r, g, b: r < 30 and g < 32 and b < 45)
    button = share(rows, ch, w - w // 7, w - w // 40, h - h // 7, h - h // 25,
                   lambda r, g, b: abs(r - 51) < 12 and abs(g - 61) < 12 and abs(b - 87) < 12 and b - r > 25)
    print(f"{path}: {w}x{h}, sky {sky:.0%}, road {road:.0%}, car {car:.0%}, panel {panel:.0%}, HUD button {button:.0%}")
    ok = sky > 0.5 and road > 0.1 and car > 0.1 and panel < 0.3 and button < 0.3
    if not ok:
        print("the photo does not show the city without its interface", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
