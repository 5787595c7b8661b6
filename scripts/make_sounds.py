#!/usr/bin/env python3
"""Writes the race's sound clips as short WAV files under assets/Audio/.

Synthesised tones and noise, 22050 Hz mono 16-bit. The same seed gives the same bytes,
so running it again changes nothing. Loops are whole numbers of cycles so they repeat
without a click.
"""
import math
import pathlib
import random
import struct
import wave

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Audio"


def tone(freq_at, seconds, shape="sine"):
    """freq_at(t) gives the frequency in Hz at time t; the phase is integrated so sweeps stay smooth."""
    out, phase = [], 0.0
    for n in range(int(seconds * RATE)):
        phase += 2 * math.pi * freq_at(n / RATE) / RATE
        if shape == "square":
            out.append(1.0 if math.sin(phase) >= 0 else -1.0)
        elif shape == "saw":
            out.append((phase / math.pi) % 2.0 - 1.0)
        else:
            out.append(math.sin(phase))
    return out


def noise(seconds, rng, smooth=0.0):
    """White noise; `smooth` (0..1) low-passes it into a rumble."""
    out, last = [], 0.0
    for _ in range(int(seconds * RATE)):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(last)
    return out


def envelope(samples, attack=0.005, release=0.02, decay=None):
    """Short fades against clicks; `decay` (seconds) adds an exponential fall."""
    n = len(samples)
    out = []
    for i, s in enumerate(samples):
        t = i / RATE
        g = min(1.0, t / attack) * min(1.0, (n - i) / (release * RATE))
        if decay:
            g *= math.exp(-t / decay)
        out.append(s * g)
    return out


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def scale(samples, gain):
    return [s * gain for s in samples]


def write(name, samples, gain=0.6):
    peak = max(1e-9, max(abs(s) for s in samples))
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s / peak * gain)) * 32767)) for s in samples)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    print(f"{name}.wav  {len(samples) / RATE:.3f} s")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20240601)

    # Interface sounds of the race.
    write("Countdown", envelope(tone(lambda t: 880, 0.15)))
    write("RaceStart", envelope(mix(tone(lambda t: 1320, 0.4), scale(tone(lambda t: 660, 0.4), 0.5)), decay=0.3))
    write("Checkpoint", envelope(tone(lambda t: 988 if t < 0.08 else 1319, 0.2)))
    write("SpeedTrap", envelope(tone(lambda t: 1500 + 4000 * t, 0.25, "square"), decay=0.15), gain=0.4)
    write("DriftComboLost", envelope(tone(lambda t: 600 - 1100 * t, 0.35, "saw"), decay=0.25), gain=0.5)
    write("DriftMultiplier", envelope(tone(lambda t: (660, 880, 1100)[min(2, int(t / 0.08))], 0.24)))
    write("UiTick", envelope(tone(lambda t: 2000, 0.05), attack=0.001, release=0.01, decay=0.02))
    # Tyre squeal: noise with a wavering high tone, looped while a drift scores.
    write("DriftLoop", mix(scale(noise(0.3, rng, 0.3), 0.5), tone(lambda t: 1200 + 60 * math.sin(2 * math.pi * 10 * t), 0.3)),
          gain=0.4)
    write("Wrecked", envelope(mix(noise(0.5, rng, 0.6), scale(tone(lambda t: 80, 0.5), 0.6)), decay=0.18))

    # Car sounds: engine and nitrous loops, crash, skid.
    write("Engine", mix(tone(lambda t: 110, 0.2, "saw"), scale(tone(lambda t: 55, 0.2), 0.8)), gain=0.5)
    write("Nitro", noise(0.3, rng, 0.1), gain=0.3)
    write("Crash", envelope(noise(0.3, rng, 0.4), decay=0.08))
    write("Skid", mix(scale(noise(0.3, rng, 0.5), 0.6), tone(lambda t: 900, 0.3)), gain=0.35)

    # The city's chat: a soft two-note click when a panel opens or closes, a brighter
    # three-note chime for a line that arrives while the chat is closed.
    write("OpenChatSFX", envelope(tone(lambda t: 740 if t < 0.04 else 990, 0.09), attack=0.002, decay=0.05), gain=0.5)
    write("ChatAllertSFX", envelope(tone(lambda t: (1175, 1568, 2093)[min(2, int(t / 0.07))], 0.22), decay=0.12),
          gain=0.5)

    # The magazine cover's camera shutter: the blade's click, a short hiss, the second click.
    shutter = random.Random(20261229)
    first = envelope(mix(noise(0.03, shutter, 0.2), scale(tone(lambda t: 2400, 0.03, "square"), 0.3)), attack=0.0005,
                     release=0.005, decay=0.008)
    hiss = scale(envelope(noise(0.07, shutter, 0.5), attack=0.002, release=0.01, decay=0.03), 0.25)
    second = envelope(mix(noise(0.04, shutter, 0.3), scale(tone(lambda t: 1600, 0.04, "square"), 0.3)), attack=0.0005,
                      release=0.005, decay=0.012)
    write("Shutter", first + hiss + second + [0.0] * int(0.05 * RATE), gain=0.7)

    # The paint shop's spray can: a soft hiss that swells and fades.
    spray = random.Random(20270101)
    write("Spray", envelope(noise(0.7, spray, 0.15), attack=0.06, release=0.2), gain=0.35)

    # The loading screen's jingles: a rising and a falling arpeggio with a fifth under it.
    def arpeggio(notes, step):
        melody = tone(lambda t: notes[min(len(notes) - 1, int(t / step))], step * len(notes), "square")
        under = scale(tone(lambda t: notes[0] * 0.75, step * len(notes)), 0.6)
        return envelope(mix(scale(melody, 0.5), under), release=0.15, decay=0.6)
    write("LoadingJingle1", arpeggio((523, 659, 784, 1047), 0.12), gain=0.45)
    write("LoadingJingle2", arpeggio((1047, 784, 880, 659, 784), 0.1), gain=0.45)

    # The city's effects: a flame jet's roar, and two distant firework crackles that loop.
    fire = random.Random(20261230)
    write("FlameRoar", envelope(mix(noise(1.2, fire, 0.85), scale(noise(1.2, fire, 0.3), 0.25)), attack=0.05, release=0.4),
          gain=0.5)
    for k, (gap, pitch) in enumerate(((0.45, 0.6), (0.3, 0.75))):
        pops = []
        for n in range(4):
            pops += envelope(noise(0.08, fire, pitch), attack=0.001, decay=0.03) + [0.0] * int(gap * RATE)
        write(f"Fireworks{k + 1}", pops, gain=0.45)
    # The city's props: the raised train's two-tone horn at each turn, and the garage door's
    # creak open and thud shut.
    write("TrainHorn", envelope(mix(tone(lambda t: 311, 0.9, "saw"), scale(tone(lambda t: 370, 0.9, "saw"), 0.8)),
                                attack=0.03, release=0.15), gain=0.45)
    door = random.Random(20261230)
    write("DoorOpen", envelope(mix(scale(noise(0.6, door, 0.7), 0.5), tone(lambda t: 180 + 120 * t, 0.6, "saw")),
                               attack=0.02, release=0.1), gain=0.4)
    write("DoorClose", envelope(mix(noise(0.25, door, 0.85), scale(tone(lambda t: 70, 0.25), 0.8)), decay=0.07), gain=0.6)
    # The showroom backdrops' ambiences, looped: a studio's hum, a night street's crickets
    # over far traffic, waves on a harbour at dusk. Each whole second repeats cleanly.
    calm = random.Random(20261229)
    hum = mix(scale(tone(lambda t: 60, 4.0), 0.5), scale(tone(lambda t: 120, 4.0), 0.2), scale(noise(4.0, calm, 0.9), 0.6))
    write("AmbientStudio", envelope(hum, attack=0.02, release=0.02), gain=0.3)
    chirp = [math.sin(2 * math.pi * 4200 * n / RATE) * (1.0 if (n / RATE * 14) % 1 < 0.35 and (n / RATE) % 1 < 0.45 else 0.0)
             for n in range(int(4.0 * RATE))]
    write("AmbientNight", envelope(mix(scale(noise(4.0, calm, 0.97), 1.4), scale(chirp, 0.25)), attack=0.02, release=0.02),
          gain=0.35)
    surf = noise(4.0, calm, 0.6)
    waves = [v * (0.25 + 0.75 * math.sin(math.pi * (n / RATE) / 2.0) ** 2) for n, v in enumerate(surf)]
    write("AmbientDusk", envelope(waves, attack=0.02, release=0.02), gain=0.35)
    # A car meet's invitation: a phone's message tone, two rising pings with a soft echo.
    ping = lambda f: envelope(tone(lambda t: f, 0.16), attack=0.003, decay=0.08)
    write("NotificationClip", ping(1319) + ping(1760) + scale(ping(1760), 0.3), gain=0.5)
    # A friend's message or request: a soft falling chime, unlike the meet's rising pings.
    chime = lambda f: envelope(mix(tone(lambda t: f, 0.22), scale(tone(lambda t: 2 * f, 0.22), 0.25)), attack=0.004, decay=0.1)
    write("FriendsNotification", chime(1568) + chime(1175), gain=0.45)


if __name__ == "__main__":
    main()
