#!/usr/bin/env python3
"""Synthesises the game's short sound clips as 16-bit mono WAV files.

Run from the repository root: python3 tools/content/make_sounds.py
The clips are committed; rerun only to change them.
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path("assets/resources/Sounds")


def envelope(i, n, attack=0.01, release=0.2):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freqs, seconds, volume=0.5, attack=0.01, release=0.2, shape="sine"):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        f = freqs(t) if callable(freqs) else freqs
        phase = 2 * math.pi * f * t
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
        elif shape == "saw":
            v = 2 * ((f * t) % 1.0) - 1
        else:
            v = math.sin(phase)
        out.append(v * volume * envelope(i, n, attack, release))
    return out


def noise(seconds, volume=0.5, attack=0.005, release=0.2, lowpass=0.2, rng=random.Random(7)):
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        last += lowpass * (rng.uniform(-1, 1) - last)
        out.append(last * volume * envelope(i, n, attack, release))
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def mix(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def engine_loop():
    """One second of a six-cylinder diesel at 1000 rpm: 50 firings a second.
    Every partial is a whole number of cycles in the second, so the clip loops
    without a click; the game changes its pitch with the engine speed."""
    n = RATE
    rng = random.Random(11)
    grit = [rng.uniform(-1, 1) for _ in range(n)]
    out = []
    for i in range(n):
        t = i / RATE
        firing = 0.5 + 0.5 * math.cos(2 * math.pi * 50 * t)
        v = (0.5 * math.sin(2 * math.pi * 50 * t) + 0.3 * math.sin(2 * math.pi * 100 * t + 0.5)
             + 0.15 * math.sin(2 * math.pi * 25 * t) + 0.12 * math.sin(2 * math.pi * 150 * t + 1.1))
        out.append(0.55 * v + 0.12 * grit[i] * firing ** 3)
    return out


def main():
    write("ButtonClick", tone(1200, 0.06, 0.4, 0.002, 0.04))
    write("CoinPick", concat(tone(988, 0.07, 0.4, 0.002, 0.02), tone(1319, 0.2, 0.4, 0.002, 0.15)))
    write("Purchase", concat(tone(523, 0.1, 0.4), tone(659, 0.1, 0.4), tone(784, 0.3, 0.4, 0.01, 0.25)))
    write("LevelComplete", concat(*[tone(f, 0.15, 0.4, 0.01, 0.05) for f in (523, 659, 784)], tone(1047, 0.6, 0.4, 0.01, 0.5)))
    write("CoinsCounting", concat(*[tone(1500 + 40 * k, 0.03, 0.3, 0.002, 0.02) + silence(0.02) for k in range(20)]))
    write("Typing", concat(*[noise(0.02, 0.5, 0.001, 0.015, 0.6) + silence(0.06) for _ in range(25)]))
    write("Bip", tone(880, 0.12, 0.4, 0.005, 0.05))
    write("Beep", tone(660, 0.25, 0.4, 0.005, 0.08, "square"))
    write("Hit", noise(0.25, 0.9, 0.001, 0.2, 0.15))
    write("CashDeducted", concat(tone(784, 0.1, 0.4), tone(523, 0.3, 0.4, 0.01, 0.25)))
    write("CheckPoint", concat(tone(784, 0.1, 0.4), tone(1175, 0.25, 0.4, 0.01, 0.2)))
    write("HurdleHit", mix(noise(0.35, 0.9, 0.001, 0.3, 0.1), tone(70, 0.35, 0.5, 0.001, 0.3)))
    write("EngineStart", concat(tone(lambda t: 30 + 40 * t, 0.8, 0.5, 0.05, 0.05, "saw"),
                                tone(lambda t: 62 + 4 * math.sin(t * 20), 1.2, 0.45, 0.02, 0.4, "saw")))
    write("Whoosh", noise(0.6, 0.8, 0.25, 0.35, 0.05))
    write("RouteStarted", concat(tone(587, 0.12, 0.4), tone(880, 0.3, 0.4, 0.01, 0.25)))
    write("RouteFinished", concat(tone(880, 0.12, 0.4), tone(587, 0.12, 0.4), tone(1175, 0.4, 0.4, 0.01, 0.3)))
    write("EngineLoop", engine_loop())
    write("GearShift", mix(noise(0.12, 0.6, 0.001, 0.1, 0.3), tone(90, 0.12, 0.5, 0.001, 0.1, "square")))
    write("AirBrake", noise(0.7, 0.5, 0.01, 0.5, 0.9))
    write("Impact", mix(noise(0.5, 1.0, 0.001, 0.45, 0.25), tone(lambda t: 60 - 30 * t, 0.5, 0.7, 0.001, 0.45)))
    write("Music", concat(*[tone(f, 0.5, 0.18, 0.05, 0.2) for f in (262, 330, 392, 330, 294, 349, 440, 349)]))


if __name__ == "__main__":
    main()
