#!/usr/bin/env python3
"""Gives every player car in assets/PlayerVehicles its shaped parts: the body shell, the
cabin, and body-kit variants that differ in shape and colour, so a fitted part is seen.
Run again after changing a car's body; it rewrites each file's "parts" list in place."""
import collections
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "PlayerVehicles"
DARK = [0.1, 0.1, 0.11]
CARBON = [0.05, 0.05, 0.06]
CHROME = [0.72, 0.73, 0.76]
ACCENT = [0.95, 0.7, 0.1]


def part(name, position, size, color, shape="box", active=None):
    p = collections.OrderedDict(name=name, position=[round(v, 4) for v in position],
                                size=[round(v, 4) for v in size], color=color, shape=shape)
    if active is not None:
        p["active"] = active
    return p


def kit(d):
    w, h, l = d["body"]["size"]
    cx, cy, cz = d["body"].get("center", [0, 0.15, 0])
    paint = d["body"].get("color", [0.6, 0.6, 0.6])
    top = cy + h / 2
    bottom = cy - h / 2
    cabin_h = max(0.3, min(0.45, h * 0.7))
    van = h > 0.9  # a tall body carries its cabin inside
    cabin_len = l * (0.7 if van else 0.42)
    cabin_z = cz - l * (0.05 if van else 0.06)
    cabin_y = top - (0.35 if van else -cabin_h / 2 + 0.01)
    roof_y = cabin_y + cabin_h / 2
    front = cz + l / 2
    rear = cz - l / 2
    parts = [
        part("Chassis", [cx, cy, cz], [w, h, l], paint, "shell"),
        part("Glass", [cx, cabin_y, cabin_z], [w * 0.84, cabin_h, cabin_len], [0.14, 0.2, 0.28, 0.85], "cabin"),
        part("HeadLights", [cx, cy + h * 0.05, front - 0.02], [w * 0.8, 0.09, 0.05], [1, 1, 0.88]),
        part("BrakeLights", [cx, cy + h * 0.1, rear + 0.02], [w * 0.85, 0.08, 0.05], [0.9, 0.02, 0.02]),
        # Stock parts in the body's colour; the kit parts in black, carbon or chrome.
        part("FrontBumper_0", [cx, bottom + 0.12, front + 0.03], [w * 0.98, 0.24, 0.16], paint, "box", True),
        part("FrontBumper_1", [cx, bottom + 0.1, front + 0.08], [w * 1.0, 0.3, 0.26], DARK, "wedge", False),
        part("FrontBumper_2", [cx, bottom + 0.06, front + 0.14], [w * 1.04, 0.22, 0.4], CARBON, "wedge", False),
        part("RearBumper_0", [cx, bottom + 0.12, rear - 0.03], [w * 0.98, 0.24, 0.16], paint, "box", True),
        part("RearBumper_1", [cx, bottom + 0.12, rear - 0.07], [w * 1.0, 0.32, 0.24], DARK, "box", False),
        part("RearBumper_2", [cx, bottom + 0.08, rear - 0.12], [w * 1.02, 0.2, 0.34], CARBON, "wedge", False),
        part("SideSkirt_0", [cx, bottom + 0.03, cz], [w * 1.01, 0.06, l * 0.5], DARK, "box", True),
        part("SideSkirt_1", [cx, bottom + 0.02, cz], [w * 1.07, 0.12, l * 0.62], DARK, "box", False),
        part("SideSkirt_2", [cx, bottom + 0.02, cz], [w * 1.1, 0.1, l * 0.66], ACCENT, "box", False),
        part("Hood_0", [cx, top - 0.01, front - l * 0.2], [w * 0.72, 0.03, l * 0.3], paint, "box", True),
        part("Hood_1", [cx, top + 0.03, front - l * 0.22], [w * 0.36, 0.1, l * 0.22], CARBON, "wedge", False),
        part("Hood_2", [cx, top + 0.01, front - l * 0.2], [w * 0.74, 0.05, l * 0.32], CARBON, "box", False),
        part("Roof_0", [cx, roof_y, cabin_z], [w * 0.62, 0.025, cabin_len * 0.5], paint, "box", True),
        part("Roof_1", [cx, roof_y + 0.05, cabin_z + cabin_len * 0.05], [w * 0.3, 0.1, cabin_len * 0.36], CARBON, "wedge", False),
        part("Spoiler_0", [cx, top, rear + 0.15], [0.01, 0.01, 0.01], paint, "box", True),
        part("Spoiler_1", [cx, top + 0.03, rear + 0.12], [w * 0.8, 0.06, 0.22], paint, "wedge", False),
        part("Spoiler_2", [cx, top + 0.17, rear + 0.2], [w * 0.9, 0.3, 0.32], CARBON, "wing", False),
        part("Spoiler_3", [cx, top + 0.3, rear + 0.22], [w * 0.98, 0.56, 0.36], ACCENT, "wing", False),
        part("Exhaust_0", [cx + w * 0.25, bottom + 0.08, rear - 0.05], [0.08, 0.08, 0.22], CHROME, "pipe", True),
        part("Exhaust_1", [cx + w * 0.25, bottom + 0.09, rear - 0.08], [0.15, 0.15, 0.3], CHROME, "pipe", False),
        part("Exhaust_2", [cx, bottom + 0.1, rear - 0.1], [0.22, 0.13, 0.32], CARBON, "pipe", False),
    ]
    return parts


for path in sorted(ROOT.glob("*.json")):
    d = json.loads(path.read_text(), object_pairs_hook=collections.OrderedDict)
    d["parts"] = kit(d)
    d["wheels"]["rimSets"] = 3
    path.write_text(json.dumps(d, indent=1) + "\n")
    print(path.name)
