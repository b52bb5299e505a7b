#!/usr/bin/python3
"""Sound effects of the English pack, synthesised from fixed seeds so every build gives the same files.

Usage (from tools/content): python3 -m audio.effects OUT_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

from common.loudness import highpass

RATE = 44100
PEAK = 10 ** (-3 / 20)


def t_axis(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(n, attack, release):
    """Linear attack then exponential release, as sample counts."""
    e = np.ones(n)
    a = max(1, int(attack * RATE))
    e[:a] = np.linspace(0, 1, a)
    e[a:] = np.exp(-np.arange(n - a) / (release * RATE))
    return e


def sweep(f0, f1, seconds, shape=np.sin):
    t = t_axis(seconds)
    f = f0 * (f1 / f0) ** (t / seconds)
    return shape(2 * np.pi * np.cumsum(f) / RATE)


def lowpass(x, cutoff):
    """One-pole low-pass; cutoff may be a number or an array (a moving filter)."""
    c = np.broadcast_to(np.asarray(cutoff, dtype=float), x.shape)
    a = 1 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    s = 0.0
    for i in range(len(x)):
        s += a[i] * (x[i] - s)
        y[i] = s
    return y


def bandpass(x, lo, hi):
    return lowpass(x, hi) - lowpass(x, lo)


def pad(x, before=0.0, after=0.02):
    fade = min(len(x), int(0.015 * RATE))
    x = x.copy()
    x[-fade:] *= np.linspace(1, 0, fade)
    return np.concatenate([np.zeros(int(before * RATE)), x, np.zeros(int(after * RATE))])


def pop(rng):
    n = int(0.18 * RATE)
    noise = rng.standard_normal(n) * env(n, 0.001, 0.025)
    thump = sweep(180, 60, 0.18) * env(n, 0.002, 0.04)
    return pad(bandpass(noise, 300, 6000) * 1.5 + thump * 0.8)


def miss(rng):
    d = 0.45
    t = t_axis(d)
    f = 260 * (130 / 260) ** (t / d) * (1 + 0.06 * np.sin(2 * np.pi * 14 * t))
    tone = np.sin(2 * np.pi * np.cumsum(f) / RATE)
    tone += 0.3 * np.sin(4 * np.pi * np.cumsum(f) / RATE)
    return pad(tone * env(len(t), 0.005, 0.16))


def whoosh(rng):
    d = 0.5
    n = int(d * RATE)
    t = t_axis(d)
    shape = np.sin(np.pi * t / d) ** 2
    cutoff = 400 + 3600 * np.sin(np.pi * t / d)
    noise = lowpass(rng.standard_normal(n), cutoff)
    return pad(noise * shape)


def horn(rng):
    def honk(d):
        t = t_axis(d)
        saw = lambda ph: 2 * (ph / (2 * np.pi) % 1) - 1
        x = sum(saw(2 * np.pi * f * t) for f in (311, 392, 394))
        e = np.minimum(1, np.minimum(t / 0.01, (d - t) / 0.03))
        return lowpass(lowpass(x, 1400), 1400) * e
    return pad(np.concatenate([honk(0.22), np.zeros(int(0.09 * RATE)), honk(0.45)]))


def poke(rng):
    n = int(0.14 * RATE)
    return pad(sweep(500, 1100, 0.14) * env(n, 0.003, 0.05))


def chime(notes, step, decay):
    total = step * (len(notes) - 1) + decay * 5
    out = np.zeros(int(total * RATE))
    for i, f in enumerate(notes):
        n = int(decay * 5 * RATE)
        t = np.arange(n) / RATE
        tone = sum(a * np.sin(2 * np.pi * f * k * t) for k, a in ((1, 1.0), (2, 0.4), (3, 0.15), (4.2, 0.08)))
        start = int(i * step * RATE)
        out[start:start + n] += tone * env(n, 0.002, decay)
    return pad(out)


def correct(rng):
    return chime([1046.5, 1568.0], 0.11, 0.12)


def incorrect(rng):
    out = []
    for f in (247, 185):
        d = 0.2
        t = t_axis(d)
        sq = np.sign(np.sin(2 * np.pi * f * t)) * 0.5 + np.sin(2 * np.pi * f * t)
        out.append(lowpass(lowpass(sq, 700), 700) * env(len(t), 0.005, 0.08))
    return pad(np.concatenate(out))


def applause(rng):
    d = 3.2
    n = int(d * RATE)
    left, right = np.zeros(n), np.zeros(n)
    clap_n = int(0.03 * RATE)
    clap_env = env(clap_n, 0.0005, 0.006)
    t = t_axis(d)
    density = np.minimum(1, t / 0.3) * np.where(t > d - 1.2, (d - t) / 1.2, 1)
    for _ in range(900):
        at = rng.uniform(0, d - 0.05)
        if rng.uniform() > density[int(at * RATE)]:
            continue
        clap = bandpass(rng.standard_normal(clap_n), rng.uniform(500, 1200), rng.uniform(2500, 5000)) * clap_env
        pan = rng.uniform(0.2, 0.8)
        s = int(at * RATE)
        left[s:s + clap_n] += clap * (1 - pan) * rng.uniform(0.5, 1)
        right[s:s + clap_n] += clap * pan * rng.uniform(0.5, 1)
    return np.stack([left, right])


EFFECTS = {
    "Effects/Pop.mp3": pop,
    "Effects/Miss.mp3": miss,
    "Effects/Whoosh.mp3": whoosh,
    "Effects/Horn.mp3": horn,
    "Effects/Poke.mp3": poke,
    "Effects/Correct.mp3": correct,
    "Effects/Incorrect.mp3": incorrect,
    "Music/Applause.mp3": applause,
}


def write(path, x):
    x = highpass(np.atleast_2d(x), RATE)
    x = x / np.max(np.abs(x)) * PEAK
    fade = min(x.shape[1], int(0.005 * RATE))
    x[:, -fade:] *= np.linspace(1, 0, fade)
    pcm = (x.T * 32767).round().astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def main():
    out_dir = sys.argv[1]
    work = tempfile.mkdtemp(prefix="abc-fx-")
    try:
        for i, (path, make) in enumerate(EFFECTS.items()):
            rng = np.random.default_rng(1000 + i)
            wav = os.path.join(work, f"{i}.wav")
            write(wav, make(rng))
            mp3 = os.path.join(out_dir, path)
            os.makedirs(os.path.dirname(mp3), exist_ok=True)
            stereo = make is applause
            subprocess.run(["lame", "--quiet", "-q", "2", "--resample", "44.1", "-b", "128" if stereo else "64",
                            *([] if stereo else ["-m", "m"]), wav, mp3], check=True)
    finally:
        shutil.rmtree(work)
    print(f"effects: {len(EFFECTS)} sounds")


if __name__ == "__main__":
    main()
