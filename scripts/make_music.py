#!/usr/bin/env python3
"""Writes the game's music and UI clips.

Music: short synthesised loops (bass, chords, arpeggio, drums) for the three playlists and
the loading jingles, encoded to Ogg Vorbis with oggenc (Debian's vorbis-tools) under
assets/Audio/Music/. UI clips: short WAV blips under assets/Audio/. 22050 Hz mono; the
same seed gives the same samples. Each loop is a whole number of bars, so it can repeat.
"""
import math
import pathlib
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Audio"
MUSIC = ROOT / "Music"

NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def freq(name, octave):
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave - 4) - 9) / 12)


def add(buf, start, samples, gain):
    for i, s in enumerate(samples):
        j = start + i
        if j >= len(buf):
            break
        buf[j] += s * gain


def voice(f, seconds, shape, decay):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    step = 2 * math.pi * f / RATE
    for i in range(n):
        phase += step
        if shape == "saw":
            v = (phase / math.pi) % 2.0 - 1.0
        elif shape == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        elif shape == "tri":
            v = 2 * abs((phase / math.pi) % 2.0 - 1.0) - 1
        else:
            v = math.sin(phase)
        t = i / RATE
        g = min(1.0, t / 0.004) * min(1.0, (n - i) / (0.01 * RATE)) * math.exp(-t / decay)
        out.append(v * g)
    return out


def kick():
    out, phase = [], 0.0
    for i in range(int(0.25 * RATE)):
        t = i / RATE
        phase += 2 * math.pi * (45 + 110 * math.exp(-t * 30)) / RATE
        out.append(math.sin(phase) * math.exp(-t * 12))
    return out


def hat(rng):
    out, last = [], 0.0
    for i in range(int(0.05 * RATE)):
        white = rng.uniform(-1, 1)
        out.append((white - last) * math.exp(-i / RATE * 80))  # a crude high-pass
        last = white
    return out


def track(bpm, key, progression, bars, rng, arp_shape="square", lead=None):
    """progression: chord roots as (note, minor) pairs, one per bar; returns float samples."""
    beat = 60.0 / bpm
    length = int(bars * 4 * beat * RATE)
    buf = [0.0] * length
    k, h = kick(), hat(rng)
    for bar in range(bars):
        root, minor = progression[bar % len(progression)]
        r = (NOTE[root] + NOTE[key]) % 12
        third = 3 if minor else 4
        names = list(NOTE)
        chord = [names[r], names[(r + third) % 12], names[(r + 7) % 12]]
        bar_start = int(bar * 4 * beat * RATE)
        for b in range(4):
            at = bar_start + int(b * beat * RATE)
            add(buf, at, k, 0.55)
            add(buf, at + int(beat * RATE / 2), h, 0.18)
            add(buf, at, voice(freq(chord[0], 2), beat * 0.9, "saw", 0.35), 0.22)
        for c in chord:
            add(buf, bar_start, voice(freq(c, 4), 4 * beat, "tri", 1.6), 0.07)
        for s in range(8):
            note = chord[(s * 2 + bar) % 3] if s % 3 else chord[0]
            add(buf, bar_start + int(s * beat / 2 * RATE), voice(freq(note, 5), beat / 2, arp_shape, 0.12), 0.06)
        if lead:
            n = lead[bar % len(lead)]
            if n:
                add(buf, bar_start + int(2 * beat * RATE), voice(freq(n, 5), 1.5 * beat, "sine", 0.5), 0.12)
    peak = max(1e-6, max(abs(s) for s in buf))
    return [s / peak * 0.8 for s in buf]


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def write_ogg(name, samples):
    with tempfile.TemporaryDirectory() as tmp:
        wav = pathlib.Path(tmp) / (name + ".wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "-Q", "-q", "-1", "-o", str(MUSIC / (name + ".ogg")), str(wav)], check=True)


def jingle(notes, rng):
    buf = [0.0] * int(2.4 * RATE)
    for i, (n, o) in enumerate(notes):
        add(buf, int(i * 0.18 * RATE), voice(freq(n, o), 0.9, "square", 0.35), 0.3)
        add(buf, int(i * 0.18 * RATE), voice(freq(n, o - 1), 0.9, "tri", 0.5), 0.3)
    add(buf, int(len(notes) * 0.18 * RATE), kick(), 0.5)
    add(buf, int(len(notes) * 0.18 * RATE), hat(rng), 0.3)
    peak = max(abs(s) for s in buf)
    return [s / peak * 0.8 for s in buf]


def blip(f0, f1, seconds, shape="sine"):
    out, phase = [], 0.0
    n = int(seconds * RATE)
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (f0 + (f1 - f0) * t) / RATE
        v = math.sin(phase) if shape == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.5
        out.append(v * min(1.0, i / (0.003 * RATE)) * (1 - t) ** 2 * 0.7)
    return out


def main():
    if not shutil.which("oggenc"):
        sys.exit("make_music: oggenc is missing (apt-get install vorbis-tools)")
    MUSIC.mkdir(parents=True, exist_ok=True)
    rng = random.Random(7)
    pop = [("C", False), ("G", False), ("A", True), ("F", False)]
    minor = [("A", True), ("F", False), ("C", False), ("G", False)]
    drive = [("E", True), ("C", False), ("D", False), ("B", True)]
    songs = {
        "Tuning1": track(96, "C", pop, 8, rng, "tri", ["E", None, "G", "C"]),
        "Tuning2": track(88, "F", minor, 8, rng, "sine", ["A", "C", None, "G"]),
        "Race1": track(138, "D", drive, 12, rng, "square", ["B", "D", "E", None]),
        "Race2": track(146, "A", minor, 12, rng, "saw", [None, "E", "G", "A"]),
        "LazerRace1": track(128, "E", [("E", True), ("E", True), ("C", False), ("D", False)], 10, rng, "saw", ["G", "B"]),
        "Jingle1": jingle([("C", 5), ("E", 5), ("G", 5), ("C", 6)], rng),
        "Jingle2": jingle([("A", 4), ("C", 5), ("E", 5), ("A", 5)], rng),
    }
    for name, samples in songs.items():
        write_ogg(name, samples)
    write_wav(ROOT / "UiClick.wav", blip(1400, 900, 0.05))
    write_wav(ROOT / "UiArrow.wav", blip(700, 1100, 0.07))
    write_wav(ROOT / "UiPurchase.wav", blip(600, 600, 0.08) + blip(900, 900, 0.08) + blip(1200, 1500, 0.2))
    write_wav(ROOT / "UiTutorial.wav", blip(500, 1000, 0.35, "square"))


if __name__ == "__main__":
    main()
