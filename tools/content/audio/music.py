#!/usr/bin/python3
"""Music of the English pack: ABC tunes (music/*.abc) through abc2midi and fluidsynth into MP3.

A loop is rendered as three passes of its tune and the middle pass is cut out to the sample, so the
reverb and note tails of one pass run into the start of the next and the file loops without a seam.

Usage (from tools/content): python3 -m audio.music OUT_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from common.loudness import highpass, integrated_lufs
from common.tables import rows

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
PEAK_DB = -4
# Every loop at one loudness, so no screen's music is louder than another's; a tune played once (a
# fanfare, a chime) keeps its peak at PEAK_DB.
LOOP_LUFS = -23.0
LOOP_PEAK_DB = -1.0


def tune_text(abc, passes):
    head, body = abc.split("%%BODY\n", 1)
    return head + body * passes


def bpm(abc):
    m = re.search(r"^Q:\s*(\d+)/(\d+)\s*=\s*(\d+)", abc, re.M)
    if not m:
        sys.exit("music: tune without a Q: line")
    return int(m.group(3))


def render(abc_text, work, name):
    abc = os.path.join(work, name + ".abc")
    mid = os.path.join(work, name + ".mid")
    wav = os.path.join(work, name + ".wav")
    with open(abc, "w", encoding="utf-8") as f:
        f.write(abc_text)
    subprocess.run(["abc2midi", abc, "-o", mid, "-silent"], check=True, capture_output=True)
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.8", "-r", str(RATE), "-F", wav, SOUNDFONT, mid],
                   check=True, capture_output=True)
    return wav


def read_f32(wav):
    """The channels of a wave file as rows of floats."""
    raw = subprocess.run(["sox", wav, "-t", "f32", "-"], capture_output=True, check=True).stdout
    channels = int(subprocess.run(["soxi", "-c", wav], capture_output=True, text=True, check=True).stdout)
    return np.frombuffer(raw, dtype=np.float32).astype(np.float64).reshape(-1, channels).T


def write_wav16(path, x):
    pcm = np.round(np.clip(x, -1, 1).T * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(wav, mp3):
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    subprocess.run(["lame", "--quiet", "-b", "112", "-q", "2", "--resample", "44.1", wav, mp3], check=True)


def make(item, out_dir, work):
    path, tune, kind = item
    with open(os.path.join(HERE, "music", tune), encoding="utf-8") as f:
        abc = f.read()
    name = os.path.splitext(tune)[0]
    final = os.path.join(work, name + ".final.wav")
    if kind.startswith("loop"):
        beats = float(kind.split()[1])
        n = round(beats * 60 / bpm(abc) * RATE)
        wav = render(tune_text(abc, 3), work, name)
        # The high-pass runs over all three passes, so the cut pass starts with the filter's state
        # from the one before it and still loops without a seam.
        x = highpass(read_f32(wav), RATE)[:, n:2 * n]
        gain = LOOP_LUFS - integrated_lufs(x, RATE)
        peak = 20 * np.log10(np.abs(x).max()) + gain
        if peak > LOOP_PEAK_DB:
            sys.exit(f"music: {path} would peak at {peak:.1f} dBFS at {LOOP_LUFS} LUFS")
        write_wav16(final, x * 10 ** (gain / 20))
    else:
        wav = render(tune_text(abc, 1), work, name)
        subprocess.run(["sox", "-R", wav, "-b", "16", final, "gain", "-n", str(PEAK_DB), "reverse", "silence", "1",
                        "0.01", "-60d", "fade", "t", "0.3", "reverse", "silence", "1", "0.001", "-60d"],
                       check=True)
    encode(final, os.path.join(out_dir, path))


def main():
    out_dir = sys.argv[1]
    items = list(rows(os.path.join(HERE, "music.tsv")))
    work = tempfile.mkdtemp(prefix="abc-music-")
    try:
        with ThreadPoolExecutor(8) as ex:
            list(ex.map(lambda it: make(it, out_dir, work), items))
    finally:
        shutil.rmtree(work)
    print(f"music: {len(items)} tunes")


if __name__ == "__main__":
    main()
