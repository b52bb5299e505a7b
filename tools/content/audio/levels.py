#!/usr/bin/python3
"""Measures the shipped sounds as a listener hears them and stops the build when they disagree: the
K-weighted level of every speech file over its voiced part (within SPEECH_SPREAD_DB of the median),
the integrated loudness of every music loop (within LOOP_SPREAD_LU of each other), and the share of
every file's energy below 20 Hz (at most SUBSONIC). Prints the figures.

Usage (from tools/content): python3 -m audio.levels AUDIO_DIR
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from audio import music, speech
from common.loudness import integrated_lufs, subsonic_share
from common.tables import rows

RATE = 44100
SPEECH_SPREAD_DB = 1.0
LOOP_SPREAD_LU = 1.0
SUBSONIC = 0.01


def decode(path):
    raw = subprocess.run(["sox", path, "-t", "f32", "-r", str(RATE), "-"], capture_output=True, check=True).stdout
    channels = int(subprocess.run(["soxi", "-c", path], capture_output=True, text=True, check=True).stdout)
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64).reshape(-1, channels).T


def measure(path):
    x = decode(path)
    mono = x.mean(axis=0)
    return speech.voiced_k_db(mono), integrated_lufs(x, RATE), max(subsonic_share(c, RATE) for c in x)


def main():
    audio_dir = sys.argv[1]
    paths = sorted(os.path.relpath(os.path.join(d, f), audio_dir) for d, _s, fs in os.walk(audio_dir)
                   for f in fs if f.endswith(".mp3"))
    with ThreadPoolExecutor(max(1, min(os.cpu_count() or 1, 16))) as ex:
        got = dict(zip(paths, ex.map(lambda p: measure(os.path.join(audio_dir, p)), paths)))
    loops = [r[0] for r in rows(os.path.join(music.HERE, "music.tsv")) if r[2].startswith("loop")]
    talk = {p: got[p][0] for p in paths if not p.startswith(("Music/", "Effects/"))}
    median = float(np.median(list(talk.values())))
    spread = {p: v - median for p, v in talk.items()}
    hi, lo = max(spread, key=spread.get), min(spread, key=spread.get)
    print(f"levels: speech {len(talk)} files, K-weighted voiced level median {median:.1f} dBFS, from"
          f" {spread[lo]:+.1f} ({lo}) to {spread[hi]:+.1f} ({hi}); letter sounds S {spread['Letters/S_sound.mp3']:+.1f},"
          f" F {spread['Letters/F_sound.mp3']:+.1f}, X {spread['Letters/X_sound.mp3']:+.1f}")
    print("levels: music loops " + ", ".join(f"{os.path.basename(p)[:-4]} {got[p][1]:.1f}" for p in loops)
          + " LUFS")
    deep = max(paths, key=lambda p: got[p][2])
    print(f"levels: energy below 20 Hz at most {100 * got[deep][2]:.2f} % ({deep})")
    problems = [f"levels: {p} is {d:+.1f} dB from the speech median" for p, d in spread.items()
                if abs(d) > SPEECH_SPREAD_DB]
    lufs = [got[p][1] for p in loops]
    if max(lufs) - min(lufs) > LOOP_SPREAD_LU:
        problems.append(f"levels: the music loops span {max(lufs) - min(lufs):.1f} LU")
    problems += [f"levels: {p} has {100 * got[p][2]:.1f} % of its energy below 20 Hz" for p in paths
                 if got[p][2] > SUBSONIC]
    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main()
