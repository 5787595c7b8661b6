#!/usr/bin/env python3
"""Draws the category pictures of the performance and body-kit shops (a white sign on a
round badge, as the paint shop's) into assets/Garage/ and lists them, in the shops' category
order, in assets/Garage/Shops.json. Deterministic: running it again changes nothing."""
import json
import math
import os

from make_paint import OUT, badge, shape, smooth, write_png

C = 96


def inside(d):
    return 1 - smooth(-0.02, 0.02, d)


def box(x, y, cx, cy, hw, hh):
    return max(abs(x - cx) - hw, abs(y - cy) - hh)


# ---- Performance: engine, turbo, clutch, brakes, nitrous, chassis, suspension, tyres.
def sign_engine(x, y):  # a piston on its rod
    piston = box(x, y, 0, -0.28, 0.3, 0.2)
    rod = box(x, y, 0, 0.15, 0.07, 0.28)
    pin = math.hypot(x, y - 0.45) - 0.13
    return max(inside(min(piston, rod, pin)), 0)


def sign_turbo(x, y):  # a snail housing: a spiral round a hub
    r, a = math.hypot(x, y), math.atan2(y, x)
    spiral = abs(r - (0.2 + 0.35 * ((a + math.pi) / (2 * math.pi))))
    return max(shape(spiral, 0.08) * (r < 0.62), inside(r - 0.12))


def sign_clutch(x, y):  # a friction disc with its ring of holes
    r, a = math.hypot(x, y), math.atan2(y, x)
    holes = abs(r - 0.38) < 0.07 and abs(math.sin(a * 4)) < 0.35
    return inside(r - 0.58) * (0 if holes or r < 0.12 else 1)


def sign_brakes(x, y):  # a disc with a caliper over its top
    r = math.hypot(x, y)
    disc = inside(r - 0.5) * (1 - inside(r - 0.14))
    caliper = inside(max(abs(r - 0.5) - 0.12, -(y + 0.05) , abs(x) - 0.3))
    return max(disc * 0.75, caliper)


def sign_nitrous(x, y):  # a bottle with its valve
    body = box(x, y, 0, 0.12, 0.22, 0.42)
    neck = box(x, y, 0, -0.38, 0.08, 0.1)
    valve = box(x, y, 0, -0.5, 0.2, 0.04)
    return inside(min(body, neck, valve))


def sign_chassis(x, y):  # a ladder frame seen from above
    rails = min(box(x, y, -0.28, 0, 0.06, 0.6), box(x, y, 0.28, 0, 0.06, 0.6))
    rungs = min(box(x, y, 0, k, 0.3, 0.05) for k in (-0.45, 0, 0.45))
    return inside(min(rails, rungs))


def sign_suspension(x, y):  # a coil spring between two plates
    coil = abs(x - 0.3 * math.sin((y + 0.6) * 9)) if abs(y) < 0.42 else 9
    plates = min(box(x, y, 0, -0.5, 0.32, 0.06), box(x, y, 0, 0.5, 0.32, 0.06))
    return max(shape(coil, 0.08), inside(plates))


def sign_tyres(x, y):  # a tyre with its tread blocks
    r, a = math.hypot(x, y), math.atan2(y, x)
    tread = 0.04 * (1 if math.sin(a * 12) > 0 else 0)
    return inside(r - 0.56 - tread) * (1 - inside(r - 0.3))


PERFORMANCE = [
    ("ShopEngine", sign_engine, (0.85, 0.25, 0.15)),
    ("ShopTurbo", sign_turbo, (0.9, 0.5, 0.1)),
    ("ShopClutch", sign_clutch, (0.55, 0.45, 0.3)),
    ("ShopBrakes", sign_brakes, (0.75, 0.15, 0.2)),
    ("ShopNitrous", sign_nitrous, (0.2, 0.35, 0.95)),
    ("ShopChassis", sign_chassis, (0.35, 0.38, 0.42)),
    ("ShopSuspension", sign_suspension, (0.2, 0.6, 0.35)),
    ("ShopTyres", sign_tyres, (0.25, 0.25, 0.3)),
]


# ---- Body kit: the car's side with the part the category fits lit up.
def car_parts(x, y):
    """Which part of a side view of a car (nose to the right) the point is on, or None."""
    wheels = [(-0.4, 0.24), (0.4, 0.24)]
    for cx, cy in wheels:
        if math.hypot(x - cx, y - cy) < 0.16:
            return "wheels"
    if any(math.hypot(x - cx, y - cy) < 0.19 for cx, cy in wheels) and y > 0.1:
        return None  # the wheel arches
    if 0.56 < x < 0.74 and 0.0 < y < 0.22:
        return "front bumper"
    if -0.74 < x < -0.56 and 0.0 < y < 0.22:
        return "rear bumper"
    if -0.56 <= x <= 0.56 and 0.15 < y < 0.25:
        return "side skirts"
    if -0.56 <= x <= 0.56 and -0.04 < y <= 0.15:
        return "hood" if x > 0.22 and y < 0.06 else "body"
    # The cabin: a trapezoid over the middle, its top band the roof.
    if -0.34 < y <= -0.04:
        t = (y + 0.34) / 0.3  # 0 at the roof line, 1 at the waist
        left, right = -0.28 - 0.14 * t, 0.08 + 0.16 * t
        if left < x < right:
            return "roof" if y < -0.24 else "cabin"
    if -0.74 < x < -0.5 and -0.2 < y < -0.12:
        return "spoiler"
    if -0.66 < x < -0.6 and -0.12 <= y <= -0.04:
        return "spoiler"
    if -0.86 < x <= -0.74 and 0.13 < y < 0.2:
        return "exhaust"
    return None


def body_sign(part):
    def sign(x, y):
        p = car_parts(x, y)
        if p is None:
            return 0
        return 1.0 if p == part else 0.35
    return sign


BODY = [
    ("ShopFrontBumper", body_sign("front bumper"), (0.85, 0.2, 0.2)),
    ("ShopRearBumper", body_sign("rear bumper"), (0.8, 0.35, 0.15)),
    ("ShopSideSkirts", body_sign("side skirts"), (0.2, 0.5, 0.8)),
    ("ShopHood", body_sign("hood"), (0.55, 0.3, 0.85)),
    ("ShopRoof", body_sign("roof"), (0.1, 0.65, 0.6)),
    ("ShopSpoiler", body_sign("spoiler"), (0.9, 0.55, 0.1)),
    ("ShopWheels", body_sign("wheels"), (0.3, 0.3, 0.35)),
    ("ShopExhaust", body_sign("exhaust"), (0.45, 0.45, 0.5)),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    data = {
        "performance": [write_png(n, C, C, badge(s, c)) for n, s, c in PERFORMANCE],
        "body": [write_png(n, C, C, badge(s, c)) for n, s, c in BODY],
    }
    with open(os.path.join(OUT, "Shops.json"), "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
