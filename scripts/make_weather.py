#!/usr/bin/env python3
"""Writes each driving scene's weather data (assets/Weather/<scene>.json), the pictures its
materials read (assets/Weather/Textures/) and the two rain clips (assets/Audio/).

Per scene: the sun, sky, ambient and fog of the four states (day, dusk or dawn, night,
rain), the lighting scenarios, the night lamps, the building and road materials, the rain
curtain and the roofed place. Seeded, so running it again changes nothing.
"""
import json
import math
import pathlib
import random
import struct
import wave
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets"
OUT = ROOT / "Weather"
TEX = OUT / "Textures"
AUDIO = ROOT / "Audio"

TRACKS = ["Chrono", "City11", "Drifta", "Montep", "Ovalis", "Portio"]
CITY = "FreeRoaming"
LASER = ["LazerRace", "LazerRaceFreeRoam"]  # one night district, built into two scenes
STATES = ["Day", "Dusk", "Night", "Rain"]


# ---------------------------------------------------------------- pictures

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), 0-255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, int(c))) for c in pixel(x, y))
    body = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", body) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                     chunk(b"IEND", b""))


def value_noise(size, cells, rng):
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = grid[y0][x0] * (1 - tx) + grid[y0][x1] * tx
        bottom = grid[y1][x0] * (1 - tx) + grid[y1][x1] * tx
        return top * (1 - ty) + bottom * ty
    return at


def textures():
    TEX.mkdir(parents=True, exist_ok=True)
    rng = random.Random(39)
    size = 64
    grain = value_noise(size, 16, rng)
    coarse = value_noise(size, 4, rng)
    # Asphalt and its fine tarmac grain; the normal map is the grain's slope.
    write_png(TEX / "Asphalt.png", size, size,
              lambda x, y: [150 + 50 * (grain(x, y) - 0.5) + 30 * (coarse(x, y) - 0.5)] * 3 + [255])
    write_png(TEX / "Tarmac.png", size, size, lambda x, y: [128 + 90 * (grain(x, y) - 0.5)] * 3 + [255])

    def normal(x, y):
        dx = grain((x + 1) % size, y) - grain((x - 1) % size, y)
        dy = grain(x, (y + 1) % size) - grain(x, (y - 1) % size)
        return (128 - 300 * dx, 128 - 300 * dy, 255, 255)
    write_png(TEX / "TarmacNormal.png", size, size, normal)
    # Where a wet road mirrors: most of it, more in the ruts.
    write_png(TEX / "RoadWet.png", size, size, lambda x, y: [170 + 85 * coarse(x, y)] * 3 + [255])
    # Puddles that stay in dry weather (the city's squares and gutters).
    write_png(TEX / "Puddles.png", size, size, lambda x, y: [255 if coarse(x, y) > 0.72 else 0] * 3 + [255])
    # Facades: a grid of windows; the light maps say which windows are lit at night.
    for k, (wall, frame) in enumerate([((150, 140, 130), 4), ((120, 128, 140), 5), ((165, 150, 120), 3)]):
        def facade(x, y, wall=wall, frame=frame):
            window = (x % 16) >= frame and (x % 16) < 16 - frame and (y % 16) >= 4 and (y % 16) < 13
            return (40, 52, 66, 255) if window else (*wall, 255)
        write_png(TEX / f"Facade{k + 1}.png", size, size, facade)
        lit = random.Random(100 + k)
        on = {(i, j): lit.random() < 0.55 for i in range(4) for j in range(4)}

        def windows(x, y, frame=frame, on=on):
            window = (x % 16) >= frame and (x % 16) < 16 - frame and (y % 16) >= 4 and (y % 16) < 13
            return (255, 205, 120, 255) if window and on[(x // 16, y // 16)] else (0, 0, 0, 255)
        write_png(TEX / f"Windows{k + 1}.png", size, size, windows)

        def glass(x, y, frame=frame):
            window = (x % 16) >= frame and (x % 16) < 16 - frame and (y % 16) >= 4 and (y % 16) < 13
            return (255, 255, 255, 255) if window else (30, 30, 30, 255)
        write_png(TEX / f"FacadeGlass{k + 1}.png", size, size, glass)
    # Water: a blue base, a second moving layer and ripples.
    write_png(TEX / "Water.png", size, size, lambda x, y: (40 + 30 * coarse(x, y), 80 + 40 * coarse(x, y), 110 + 40 * grain(x, y), 255))
    write_png(TEX / "Water2.png", size, size, lambda x, y: [200 + 55 * grain(y, x)] * 3 + [255])

    def ripples(x, y):
        a = math.sin((x + 0.6 * y) * 2 * math.pi / 16)
        b = math.sin((y - 0.3 * x) * 2 * math.pi / 21)
        return (128 + 60 * a, 128 + 60 * b, 255, 255)
    write_png(TEX / "WaterNormal.png", size, size, ripples)
    # Screen filters: a faint wash per state, drawn over the whole frame.
    for name, colour in zip(STATES, [(255, 240, 200, 18), (255, 150, 90, 40), (40, 60, 140, 48), (120, 140, 160, 40)]):
        write_png(TEX / f"Filter{name}.png", 4, 4, lambda x, y, c=colour: c)
    # A lit sign's face.
    write_png(TEX / "Sign.png", 32, 16, lambda x, y: (255, 60, 160, 255) if 2 <= y < 14 and (x // 4) % 2 == 0 else (40, 10, 30, 255))


# ---------------------------------------------------------------- sounds

def rain_clips():
    rate, seconds = 22050, 3
    rng = random.Random(7)
    for name, smooth, gain in [("RainOut", 0.35, 0.5), ("RainIn", 0.93, 0.35)]:
        last, samples = 0.0, []
        for n in range(rate * seconds):
            last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
            drop = 0.6 * rng.uniform(-1, 1) if rng.random() < 0.002 and smooth < 0.5 else 0
            samples.append(last * gain + drop)
        # Cross-fade the end into the start so the loop has no click.
        fade = rate // 10
        for i in range(fade):
            t = i / fade
            samples[i] = samples[i] * t + samples[-fade + i] * (1 - t)
        samples = samples[:-fade]
        peak = max(abs(s) for s in samples) or 1
        with wave.open(str(AUDIO / f"{name}.wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(b"".join(struct.pack("<h", int(32767 * 0.8 * s / peak)) for s in samples))


# ---------------------------------------------------------------- scene data

def rgba(r, g, b, a=1.0):
    return [round(r, 3), round(g, 3), round(b, 3), a]


def scene_data(scene, city):
    t = "Weather/Textures/"
    yaw = -30 if not city else -35
    return {
        "scene": scene,
        # Sun per state: high by day, low and orange at dusk, a pale moon at night, grey in rain.
        "rotation": [[50, yaw, 0], [8, yaw - 40, 0], [40, yaw + 120, 0], [60, yaw, 0]],
        # The moon is dim beside the lamps, so its shadows stay faint.
        "colors": [rgba(1, 0.96, 0.88), rgba(1, 0.58, 0.3), rgba(0.26, 0.31, 0.5), rgba(0.62, 0.66, 0.72)],
        "SunIntensity": [1.2, 1.4, 1.1, 1.2],
        # The sky gradient: zenith, horizon, below the horizon.
        "skies": [
            {"top": rgba(0.26, 0.5, 0.86), "horizon": rgba(0.7, 0.82, 0.95), "ground": rgba(0.45, 0.5, 0.52)},
            {"top": rgba(0.2, 0.22, 0.45), "horizon": rgba(0.98, 0.52, 0.28), "ground": rgba(0.3, 0.22, 0.22)},
            {"top": rgba(0.005, 0.01, 0.04), "horizon": rgba(0.04, 0.06, 0.12), "ground": rgba(0.01, 0.01, 0.02)},
            {"top": rgba(0.3, 0.33, 0.37), "horizon": rgba(0.5, 0.53, 0.56), "ground": rgba(0.3, 0.31, 0.32)},
        ],
        "EnvironmentColors": [rgba(0.55, 0.58, 0.64), rgba(0.5, 0.38, 0.36), rgba(0.07, 0.08, 0.14), rgba(0.4, 0.43, 0.47)],
        "cubeMap": [f"{scene}{s}" for s in STATES],
        "SkyCubemap": [f"{scene}Sky{s}" for s in STATES],
        "FilterSprites": [f"{t}Filter{s}.png" for s in STATES],
        # Stored light settings per state; scenario i belongs to state i.
        "scenarios": [
            {"name": "Day", "ambient": rgba(0.55, 0.58, 0.64), "fog": rgba(0.7, 0.8, 0.92), "fogStart": 200, "fogEnd": 1100,
             "lights": [{"name": "Tunnel Lamp", "color": rgba(1, 0.9, 0.7), "intensity": 1.2, "on": True}]},
            {"name": "Dusk", "ambient": rgba(0.5, 0.38, 0.36), "fog": rgba(0.85, 0.5, 0.32), "fogStart": 150, "fogEnd": 900,
             "lights": [{"name": "Tunnel Lamp", "color": rgba(1, 0.85, 0.6), "intensity": 1.4, "on": True}]},
            {"name": "Night", "ambient": rgba(0.07, 0.08, 0.14), "fog": rgba(0.03, 0.04, 0.08), "fogStart": 60, "fogEnd": 600,
             "lights": [{"name": "Tunnel Lamp", "color": rgba(1, 0.8, 0.5), "intensity": 1.8, "on": True}]},
            {"name": "Rain", "ambient": rgba(0.4, 0.43, 0.47), "fog": rgba(0.48, 0.51, 0.55), "fogStart": 20, "fogEnd": 420,
             "lights": [{"name": "Tunnel Lamp", "color": rgba(1, 0.9, 0.7), "intensity": 1.6, "on": True}]},
        ],
        "nightLamps": {"spacing": 30 if city else 45, "color": rgba(1, 0.82, 0.5), "range": 22, "intensity": 3.0,
                       "height": 7},
        "lightBeams": {"color": rgba(1, 0.85, 0.55, 0.16)},
        "signs": 4 if city else 2,
        "buildings": [{"texture": f"{t}Facade{k}.png", "light": f"{t}Windows{k}.png", "reflection": f"{t}FacadeGlass{k}.png"}
                      for k in (1, 2, 3)],
        "buildingShaders": {"super": "Tolvan/Building", "stock": "Tolvan/StockDiffuse"},
        "roads": [{"texture": f"{t}Asphalt.png", "reflection": f"{t}RoadWet.png"}],
        "alwaysWet": [f"{t}Puddles.png"] if city else [],
        "tarmac": f"{t}Tarmac.png",
        "tarmacNormal": f"{t}TarmacNormal.png",
        "roadShaders": {"pc": "Tolvan/RoadHigh", "super": "Tolvan/Road", "stock": "Tolvan/StockDetail"},
        "SpecularValue": 0.25,
        "SpecularValueRain": 0.9,
        "specularColor": rgba(0.8, 0.82, 0.85),
        "rain": {"offset": [0, 10, 8], "rate": 900, "radius": 22, "clips": ["RainOut", "RainIn"]},
        "roofed": ({"kind": "tunnel", "side": "north", "length": 70, "height": 7}
                   if city else {"kind": "cover", "at": 0.3, "length": 40, "height": 7}),
        "reverb": {"decayTime": 1.8, "reverbDelay": 0.05, "wetMix": 0.5},
        "water": ({"at": [290, 0.03, 0], "size": 90, "shaders": ["Tolvan/WaterMedium", "Tolvan/WaterHigh"],
                   "textures": [f"{t}Water.png", f"{t}Water2.png", f"{t}WaterNormal.png"]} if city else None),
        "colorByWeather": {"name": "Steam", "count": 3 if city else 0},
        "rainedRoad": {"square": 0} if city else None,
    }


def laser_data(scene):
    """The laser district: a track's set of states, its night bluer and its lamps cyan, the
    building and road looks left to the map's own glowing bands, a cover over the loop."""
    d = scene_data(scene, False)
    # The night the district was lit for: its own ambient and far fog.
    d["scenarios"][2].update({"ambient": rgba(0.3, 0.3, 0.42), "fog": rgba(0.03, 0.03, 0.08), "fogStart": 120, "fogEnd": 900})
    d["EnvironmentColors"][2] = rgba(0.3, 0.3, 0.42)
    d["nightLamps"] = {"spacing": 45, "color": rgba(0.3, 0.9, 1), "range": 26, "intensity": 3.0, "height": 8}
    d["lightBeams"] = {"color": rgba(0.3, 0.9, 1, 0.16)}
    d["roofed"] = {"kind": "cover", "at": 0.3, "length": 40, "height": 8}
    return d


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    textures()
    rain_clips()
    for scene in TRACKS + [CITY]:
        data = {k: v for k, v in scene_data(scene, scene == CITY).items() if v is not None}
        (OUT / f"{scene}.json").write_text(json.dumps(data, indent=1) + "\n")
    for scene in LASER:
        data = {k: v for k, v in laser_data(scene).items() if v is not None}
        (OUT / f"{scene}.json").write_text(json.dumps(data, indent=1) + "\n")


if __name__ == "__main__":
    main()
