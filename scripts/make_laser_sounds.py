#!/usr/bin/env python3
"""Writes the laser race's clips under assets/Audio/LazerRace/: the commentary (spoken by
espeak-ng), the countdown beep and the three platform sounds (charging, lost, filled).

22050 Hz mono 16-bit WAV. The tones are synthesised, so running it again gives the same
bytes; the speech depends on the installed espeak-ng voice.
"""
import math
import pathlib
import struct
import subprocess
import tempfile
import wave

RATE = 22050
OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "Audio" / "LazerRace"

# One line per clip index; 0 and 1 are never played by the game but keep the numbering.
COMMENTARY = [
    "Laser race.", "Neon district.",
    "Charged! Great drift.", "Full power! Keep it going.",
    "Second light. Hold it.", "Amber. Almost there.",
    "Green! Go go go!", "Lights out, go!",
    "Energy lost! Keep sliding.", "You straightened up. Drift again.",
    "On the pad. Drift to charge it.", "Platform reached. Slide it!",
    "Out of time.", "The clock beat you.",
    "Drivers, get ready.", "Welcome to the laser race. Get ready.",
]


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 30000)) for s in samples))


def tone(freq_at, seconds, volume=0.5):
    out, phase = [], 0.0
    count = int(seconds * RATE)
    for n in range(count):
        t = n / RATE
        phase += 2 * math.pi * freq_at(t) / RATE
        envelope = min(1.0, t / 0.01, (seconds - t) / 0.03)
        out.append(math.sin(phase) * volume * envelope)
    return out


def speak(index, text):
    with tempfile.TemporaryDirectory() as d:
        raw = pathlib.Path(d) / "line.wav"
        subprocess.run(["espeak-ng", "-v", "en-us+m3", "-s", "165", "-p", "45", "-w", str(raw), text], check=True)
        # Resample to the game's rate with sox-free linear interpolation.
        with wave.open(str(raw)) as r:
            src_rate, frames = r.getframerate(), r.readframes(r.getnframes())
        src = [s / 32768 for s in struct.unpack(f"<{len(frames) // 2}h", frames)]
        step = src_rate / RATE
        out = []
        for n in range(int(len(src) / step)):
            x = n * step
            i = int(x)
            f = x - i
            out.append(src[i] * (1 - f) + src[min(i + 1, len(src) - 1)] * f)
        write(f"Commentary{index:02}", out)


def main():
    for i, line in enumerate(COMMENTARY):
        speak(i, line)
    write("Beep", tone(lambda t: 880, 0.25))
    write("PlatformCharge", tone(lambda t: 220 + 600 * t, 1.2, 0.35))
    write("PlatformLost", tone(lambda t: 500 - 300 * t, 0.6, 0.45))
    write("PlatformFilled", tone(lambda t: 660 if t < 0.15 else 990 if t < 0.3 else 1320, 0.6, 0.45))


if __name__ == "__main__":
    main()
