#!/usr/bin/env python3
"""Synthesises the game's music and ambience loops from short recipes into WAV files.

    synth.py                 writes content/sounds/<name>.wav for every recipe
    synth.py --check         exits 1 when a checked-in file differs from what the recipes give
    synth.py --out DIR       writes into DIR instead

Only the standard library is used and every random choice comes from the recipe's seed, so the
same recipes always give the same bytes. Loops are seamless: notes ringing past the end of a
song wrap around to its start, and the surf's swell and noise repeat with the loop length.
"""
import argparse
import json
import math
import os
import random
import struct
import sys
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def add_note(buf, rate, start, seconds, hz, gain, attack=0.01, decay=3.0, shape="pluck"):
    """Adds a decaying note into buf at sample `start`, wrapping round the end (a loop)."""
    n = len(buf)
    count = int(seconds * rate)
    for i in range(count):
        t = i / rate
        env = min(1.0, t / attack) * math.exp(-decay * t)
        phase = hz * t
        if shape == "pluck":  # a soft triangle with a touch of its octave
            tri = 4.0 * abs(phase - math.floor(phase + 0.5)) - 1.0
            v = tri * 0.8 + 0.2 * math.sin(2.0 * math.pi * 2.0 * phase)
        else:  # "pad": pure sine, slow
            v = math.sin(2.0 * math.pi * phase)
        buf[(start + i) % n] += v * env * gain


def song(r, rate):
    rng = random.Random(r["seed"])
    beat = 60.0 / r["bpm"]
    beats = r["bars"] * r["beats_per_bar"]
    buf = [0.0] * int(round(beats * beat * rate))
    root = r["root"]
    scale = r["scale"]
    chords = r["chords"]
    melody_note = 2
    for bar in range(r["bars"]):
        chord = chords[bar % len(chords)]
        bar_start = bar * r["beats_per_bar"]
        # Bass: the chord's root on beats 1 and 3.
        for b in (0, 2):
            add_note(buf, rate, int((bar_start + b) * beat * rate), beat * 1.8, midi_hz(root - 24 + chord[0]), 0.30,
                     decay=2.0, shape="pad")
        # Arpeggio in eighths.
        for e in range(r["beats_per_bar"] * 2):
            note = root - 12 + chord[[0, 1, 2, 1][e % 4]] + (12 if e % 8 >= 4 else 0)
            add_note(buf, rate, int((bar_start + e * 0.5) * beat * rate), beat * 1.2, midi_hz(note), 0.13, decay=5.0)
        # Melody: a wandering pentatonic line, a note on most beats.
        for b in range(r["beats_per_bar"]):
            if rng.random() < 0.25:
                continue
            melody_note = max(0, min(len(scale) * 2 - 1, melody_note + rng.choice([-2, -1, -1, 0, 1, 1, 2])))
            note = root + scale[melody_note % len(scale)] + 12 * (melody_note // len(scale))
            length = beat * rng.choice([0.9, 1.4, 1.9])
            add_note(buf, rate, int((bar_start + b) * beat * rate), length, midi_hz(note), 0.22, decay=2.5)
    return buf


def surf(r, rate):
    rng = random.Random(r["seed"])
    n = int(r["seconds"] * rate)
    # Brown-ish noise, made to loop: generate n samples, then fold the drift out so the end meets
    # the start.
    noise = []
    v = 0.0
    for _ in range(n):
        v = v * 0.995 + rng.uniform(-1.0, 1.0) * 0.08
        noise.append(v)
    drift = (noise[-1] - noise[0]) / n
    noise = [x - drift * i for i, x in enumerate(noise)]
    # A one-pole low pass run twice round the loop, so it has settled when the kept pass begins.
    out = [0.0] * n
    y = 0.0
    for lap in range(2):
        for i in range(n):
            y += (noise[i] - y) * 0.12
            if lap == 1:
                out[i] = y
    peak = max(abs(x) for x in out) or 1.0
    swells = r["swells"]
    buf = []
    for i, x in enumerate(out):
        phase = 2.0 * math.pi * swells * i / n
        # Each swell rises slowly and breaks faster; never fully silent.
        swell = 0.35 + 0.65 * (0.5 - 0.5 * math.cos(phase)) ** 1.5
        buf.append(x / peak * swell)
    return buf


def rise(r, rate):
    n = int(r["seconds"] * rate)
    buf = [0.0] * (n + rate)  # room for the last note's tail (not a loop)
    step = r["seconds"] / (len(r["steps"]) + 1)
    for k, s in enumerate(r["steps"]):
        add_note(buf, rate, int(k * step * rate), r["seconds"] - k * step + 0.3, midi_hz(r["root"] + s), 0.35, decay=4.0)
    # A soft thud under the first note: the building lands.
    add_note(buf, rate, 0, 0.4, midi_hz(r["root"] - 24), 0.5, decay=9.0, shape="pad")
    return buf[: n + rate // 3]


KINDS = {"song": song, "surf": surf, "rise": rise}


def wav_bytes(samples, rate, volume):
    peak = max(abs(x) for x in samples) or 1.0
    scale = volume * 32767.0 / peak
    frames = b"".join(struct.pack("<h", max(-32768, min(32767, int(round(x * scale))))) for x in samples)
    import io

    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(frames)
    return out.getvalue()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--recipes", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "recipes.json"))
    ap.add_argument("--out", default=os.path.join(ROOT, "content", "sounds"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    recipes = json.load(open(args.recipes))
    rate = recipes["sample_rate"]
    stale = []
    for name, r in recipes["sounds"].items():
        data = wav_bytes(KINDS[r["kind"]](r, rate), rate, r["volume"])
        path = os.path.join(args.out, name + ".wav")
        if args.check:
            try:
                same = open(path, "rb").read() == data
            except OSError:
                same = False
            if not same:
                stale.append(path)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print(f"{path}: {len(data)} bytes")
    if stale:
        print("out of date (run tools/sound_synth/synth.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
