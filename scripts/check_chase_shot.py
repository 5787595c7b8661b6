#!/usr/bin/env python3
"""Checks a shot of a night chase in the city: police cars' blue light bars and lit sides in
the picture, and the helicopter's searchlight brightening the ground round the player's car,
which stands dark without it. Pixel shares, not a golden image."""
import sys

from check_screenshot import read_png, share


def main(path):
    width, height, channels, rows = read_png(path)
    # The light bars' blue and the blue cast on the cars' white sides; a night city has none.
    police = share(rows, channels, 0, width, 0, height, lambda r, g, b: b > 170 and r < 110 and b - max(r, g) > 60)
    # Round the car, below the horizon: the ground's usual brightness. The searchlight's disc
    # lifts it to about 50; a night street without it stays near 0. (Bright pixels alone would
    # count the white police cars standing in the light, not the light.)
    ground = sorted(0.2126 * rows[y][x * channels] + 0.7152 * rows[y][x * channels + 1] + 0.0722 * rows[y][x * channels + 2]
                    for y in range(height * 11 // 20, height * 19 // 20, 2) for x in range(width // 5, 4 * width // 5, 2))
    spot = ground[len(ground) // 2]
    print(f"{path}: police blue {police:.4f}, ground round the car {spot:.0f}")
    failures = []
    # A night city without police measures about 0.0001; one car in sight gives 0.0012 and up.
    if police < 0.0005:
        failures.append("no police car in sight")
    if spot < 20:
        failures.append("no searchlight on the ground round the car")
    for f in failures:
        print(f"{path}: {f}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
