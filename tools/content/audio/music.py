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
from concurrent.futures import ThreadPoolExecutor

from common.tables import rows

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
PEAK_DB = -4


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
        subprocess.run(["sox", "-R", wav, "-b", "16", final, "trim", f"{n}s", f"{n}s", "gain", "-n", str(PEAK_DB)],
                       check=True)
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
