#!/usr/bin/python3
"""Write resources/Sound.wav: the short chime Corvane plays on a size change and in the about screen.

A bell-like tone: an A5 fundamental with its fifth and two faint upper partials, each dying away
exponentially, a soft 5 ms attack and a short fade at the end, so it starts and stops without a click.
PCM, 16-bit, mono, 22050 Hz, 0.6 s. No randomness: rerunning gives the same bytes.

    /usr/bin/python3 tools/make_sound.py
"""

import math
import os
import struct
import wave

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "resources", "Sound.wav")

RATE = 22050
LENGTH = 0.6  # seconds
ATTACK = 0.005
RELEASE = 0.05
PEAK = 0.7  # of full scale

# (frequency in Hz, amplitude, decay time constant in seconds)
PARTIALS = [
    (880.0, 1.00, 0.20),
    (1320.0, 0.45, 0.14),
    (2640.0, 0.12, 0.06),
    (2428.8, 0.06, 0.04),  # 2.76 times the fundamental: the bell's shimmer
]


def envelope(t):
    if t < ATTACK:
        a = 0.5 - 0.5 * math.cos(math.pi * t / ATTACK)
    else:
        a = 1.0
    left = LENGTH - t
    if left < RELEASE:
        a *= 0.5 - 0.5 * math.cos(math.pi * max(left, 0.0) / RELEASE)
    return a


def samples():
    n = int(RATE * LENGTH)
    raw = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.exp(-t / tau) * math.sin(2 * math.pi * f * t) for f, a, tau in PARTIALS)
        raw.append(v * envelope(t))
    scale = PEAK / max(abs(v) for v in raw)
    return [int(round(v * scale * 32767)) for v in raw]


def main():
    data = samples()
    with wave.open(OUT, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(data), *data))


if __name__ == "__main__":
    main()
