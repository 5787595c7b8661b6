#!/usr/bin/env python3
"""Draws the cubemaps the scenes mirror and show as skies (assets/Cubemaps/<name>.png).

A cubemap is one picture of six square faces side by side in the engine's face order
(+X, -X, +Y, -Y, +Z, -Z), each as seen from inside the cube with +Y up on the side faces.
Per driving scene and weather state (day, dusk, starry night, overcast) a sky cubemap for
the sky and the water, and a reflection cubemap with the scene's skyline round the horizon,
both from the scene's weather data (sky colours, sun or moon); per showroom backdrop one
cubemap of its room (the loft's is the harbour its windows look onto). Seeded, so running
it again changes nothing.
"""
import json
import math
import pathlib
import random
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "Cubemaps"
SIZE = 64
CITY_SCENES = {"FreeRoaming", "City11", "Portio"}


def write_png(path, width, height, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for c in row:
            raw.extend(max(0, min(255, int(round(v * 255)))) for v in c)
            raw.append(255)
    body = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", body) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                     chunk(b"IEND", b""))


def face_direction(face, u, v):
    """u left to right, v top to bottom, both -1..1: the direction that texel looks along."""
    return [(1, -v, -u), (-1, -v, u), (u, 1, v), (u, -1, -v), (u, -v, 1), (-u, -v, -1)][face]


def normalised(d):
    n = math.sqrt(sum(c * c for c in d))
    return tuple(c / n for c in d)


def cubemap(name, colour_of):
    rows = []
    for y in range(SIZE):
        row = []
        for face in range(6):
            for x in range(SIZE):
                u = (x + 0.5) / SIZE * 2 - 1
                v = (y + 0.5) / SIZE * 2 - 1
                row.append(colour_of(normalised(face_direction(face, u, v))))
        rows.append(row)
    write_png(OUT / f"{name}.png", SIZE * 6, SIZE, rows)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sun_direction(euler):
    """Towards the sun from the light's rotation (pitch, yaw in degrees), as the light shines."""
    pitch, yaw = math.radians(euler[0]), math.radians(euler[1])
    forward = (math.sin(yaw) * math.cos(pitch), -math.sin(pitch), math.cos(yaw) * math.cos(pitch))
    return tuple(-c for c in forward)


def hash01(*values):
    h = 2166136261
    for v in values:
        h = ((h ^ (v & 0xFFFFFFFF)) * 16777619) & 0xFFFFFFFF
    return h / 0xFFFFFFFF


def sky_painter(sky, sun, sun_colour, state, rng_seed, small_lights=True):
    """small_lights: the sun's disc and the stars, too small for a face's texels; a sky drawn
    on screen leaves them to the sky shader, which draws them sharp."""
    top, horizon, ground = (tuple(sky[k][:3]) for k in ("top", "horizon", "ground"))
    cloud_cells = random.Random(rng_seed)
    clouds = [[cloud_cells.random() for _ in range(16)] for _ in range(16)]

    def cloud(d):
        a = (math.atan2(d[0], d[2]) / (2 * math.pi) + 0.5) * 16
        e = max(0.0, d[1]) * 10
        x0, y0 = int(a) % 16, int(e) % 16
        tx, ty = a - int(a), e - int(e)
        c = [[clouds[(y0 + j) % 16][(x0 + i) % 16] for i in (0, 1)] for j in (0, 1)]
        return (c[0][0] * (1 - tx) + c[0][1] * tx) * (1 - ty) + (c[1][0] * (1 - tx) + c[1][1] * tx) * ty

    def paint(d):
        y = d[1]
        if y >= 0:
            c = mix(horizon, top, min(1.0, y) ** 0.6)
        else:
            c = mix(horizon, ground, min(1.0, -y * 3) ** 0.5)
        if y > 0 and state in ("Rain", "Day", "Dusk"):
            amount = {"Rain": 0.85, "Day": 0.35, "Dusk": 0.3}[state]
            shade = cloud(d)
            if shade > 0.45:
                grey = mix(horizon, (0.92, 0.93, 0.95) if state != "Rain" else (0.42, 0.44, 0.47), 0.7)
                c = mix(c, grey, min(1.0, (shade - 0.45) * 3) * amount * min(1.0, y * 6))
        to_sun = max(0.0, sum(a * b for a, b in zip(d, sun)))
        if sun[1] > -0.05 and state != "Rain":
            glow = (2.5 if small_lights and to_sun > 0.9985 else 0.0) + to_sun ** 48 * 0.35
            c = tuple(ch + s * glow for ch, s in zip(c, sun_colour))
        if small_lights and state == "Night" and y > 0.02:
            cell = tuple(int(math.floor(ch * 90)) for ch in d)
            if hash01(*cell) > 0.985:
                star = 0.5 + 0.5 * hash01(cell[0] + 7, cell[1], cell[2])
                c = tuple(ch + star * min(1.0, y * 5) for ch in c)
        return c
    return paint


def skyline(base, state, city, seed):
    """The scene's edge round the horizon: towers in the city, hills elsewhere; lit windows at night."""
    rng = random.Random(seed)
    heights = [rng.uniform(0.04, 0.22) if city else 0.03 + 0.05 * math.sin(k * 0.7) ** 2 + rng.uniform(0, 0.02)
               for k in range(48)]
    near = (0.16, 0.17, 0.2) if city else (0.18, 0.26, 0.16)
    light = {"Day": 1.0, "Dusk": 0.6, "Night": 0.12, "Rain": 0.55}[state]
    solid = tuple(c * light for c in near)

    def paint(d):
        y = d[1]
        a = (math.atan2(d[0], d[2]) / (2 * math.pi) + 0.5) * 48
        k = int(a) % 48
        h = heights[k] if city else heights[k] * (1 - (a - int(a))) + heights[(k + 1) % 48] * (a - int(a))
        if -0.02 < y < h:
            if state == "Night" and city and hash01(int(a * 6), int(y * 120)) > 0.78:
                return (0.95, 0.8, 0.45)
            return solid
        return base(d)
    return paint


def weather_cubemaps():
    for path in sorted((ROOT / "Weather").glob("*.json")):
        data = json.loads(path.read_text())
        scene = data.get("scene", path.stem)
        skies, rotations, colours = data.get("skies", []), data.get("rotation", []), data.get("colors", [])
        for i, state in enumerate(("Day", "Dusk", "Night", "Rain")):
            if i >= len(skies):
                break
            sun = sun_direction(rotations[i] if i < len(rotations) else (50, -30, 0))
            colour = tuple(colours[i][:3]) if i < len(colours) else (1, 1, 1)
            sky = sky_painter(skies[i], sun, colour, state, (i + 1) * 7919)
            names = data.get("SkyCubemap", [])
            if i < len(names):
                cubemap(names[i], sky_painter(skies[i], sun, colour, state, (i + 1) * 7919, small_lights=False))
            names = data.get("cubeMap", [])
            if i < len(names):
                cubemap(names[i], skyline(sky, state, scene in CITY_SCENES, 4242 + i))


def room(wall, floor, strips, ceiling, half=16.0, height=9.0, eye=1.0):
    """A box room seen from the turntable: walls with light strips, floor and ceiling."""
    def paint(d):
        t = []
        for axis in (0, 2):
            if abs(d[axis]) > 1e-6:
                t.append(half / abs(d[axis]))
        if d[1] > 1e-6:
            t.append((height - eye) / d[1])
        if d[1] < -1e-6:
            t.append(eye / -d[1])
        hit = min(t)
        p = tuple(c * hit for c in d)
        if abs(p[1] + eye) < 1e-3 or d[1] < 0 and abs(hit - eye / -d[1]) < 1e-6:
            fade = min(1.0, hit / 30)
            return mix(floor, mix(floor, wall, 0.5), fade)
        if d[1] > 0 and abs(hit - (height - eye) / d[1]) < 1e-6:
            return ceiling
        y = p[1] + eye
        for at, width, colour in strips:
            if abs(y - at) < width:
                return colour
        return wall
    return paint


def showroom_cubemaps():
    cubemap("ShowroomStudio", room((0.2, 0.22, 0.27), (0.14, 0.15, 0.17), [(6.5, 0.7, (0.95, 0.96, 1.0)),
                                                                              (0.4, 0.3, (1.0, 0.78, 0.1))],
                                   (0.1, 0.1, 0.12)))
    cubemap("ShowroomNight", room((0.05, 0.05, 0.11), (0.04, 0.04, 0.07), [(6.5, 0.8, (0.1, 0.85, 1.0)),
                                                                              (3.2, 0.5, (1.0, 0.2, 0.7)),
                                                                              (0.4, 0.3, (0.1, 0.85, 1.0))],
                                   (0.02, 0.02, 0.04)))
    dusk = sky_painter({"top": (0.22, 0.24, 0.5), "horizon": (1.0, 0.55, 0.3), "ground": (0.1, 0.18, 0.3)},
                       sun_direction((6, -40, 0)), (1.0, 0.6, 0.3), "Dusk", 99)

    def harbour(d):
        if d[1] < 0:  # the water mirrors the sky above it, darker
            return tuple(c * 0.55 for c in dusk((d[0], -d[1], d[2])))
        return dusk(d)
    cubemap("ShowroomDusk", harbour)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    weather_cubemaps()
    showroom_cubemaps()
    print(f"{len(list(OUT.glob('*.png')))} cubemaps in {OUT}")


if __name__ == "__main__":
    main()
