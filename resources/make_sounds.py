#!/usr/bin/env python3
"""Synthesises the three chat sounds as small 16-bit mono wave files.

  Post.zor  a chat line arrived: two soft rising notes
  ring.zor  the peer opened or ended the chat: a short double ring
  Wux.zor   the peer opened the chat at the calling station (Online2 and
            Online3): a quick upward sweep

Run from anywhere: python3 resources/make_sounds.py
"""

import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def envelope(i, n, attack=0.008, release=0.06):
    """Soft start and a longer fade, so that no sound clicks."""
    t = i / RATE
    rest = (n - i) / RATE
    return min(1.0, t / attack, rest / release)


def tone(freq, seconds, volume=0.35, harmonics=(1.0, 0.3, 0.1)):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        decay = math.exp(-3.0 * t / seconds)
        out.append(volume * envelope(i, n) * decay * v / sum(harmonics))
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def sweep(f0, f1, seconds, volume=0.35):
    n = int(RATE * seconds)
    out = []
    phase = 0.0
    for i in range(n):
        x = i / n
        f = f0 * (f1 / f0) ** x
        phase += 2 * math.pi * f / RATE
        out.append(volume * envelope(i, n, 0.01, 0.08) * (math.sin(phase) + 0.2 * math.sin(2 * phase)) / 1.2)
    return out


def ring_burst(seconds):
    """A bell-like burst: two close partials beating against each other."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.6 * math.sin(2 * math.pi * 1320 * t) + 0.4 * math.sin(2 * math.pi * 1345 * t) \
            + 0.15 * math.sin(2 * math.pi * 2640 * t)
        out.append(0.3 * envelope(i, n, 0.004, 0.05) * math.exp(-4.0 * t / seconds) * v)
    return out


def write(name, samples):
    path = os.path.join(HERE, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    print(f"{path}: {len(samples) / RATE:.2f} s")


def main():
    write("Post.zor", tone(880, 0.12) + silence(0.02) + tone(1175, 0.22))
    write("ring.zor", ring_burst(0.18) + silence(0.07) + ring_burst(0.28))
    write("Wux.zor", sweep(300, 1400, 0.30) + tone(1400, 0.15, 0.25))


if __name__ == "__main__":
    main()
