#!/usr/bin/python3
"""Checks a pack: every sound that the three content files name exists, and every MP3 below
Assets/Audios/ decodes to something audible that does not clip and does not stand off zero (a DC
offset, as a synthesiser's pause drifts: the file would start or end on a step).

Usage (from tools/content): python3 -m audio.check APP_DIR
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

import numpy as np

PLACEHOLDER = re.compile(r"^#.*#$")
# The largest mean over any DC_WINDOW_S of a file (every 50 ms), at most DC_LIMIT (-30 dBFS).
DC_WINDOW_S = 0.4
DC_LIMIT = 0.03
RATE = 44100


def sound_paths(app):
    found = []
    data = ET.parse(os.path.join(app, "Assets/xml/data.xml")).getroot()
    found.append(("data.xml LaunchAudio", data.findtext("LaunchAudio")))
    for a in data.iter("Asset"):
        if a.get("type") != "Image":
            found.append((f"data.xml asset {a.get('name')}", a.get("path")))
    for letter in data.iter("Letter"):
        for e in letter.find("Audios"):
            if e.text:
                found.append((f"data.xml letter {letter.findtext('Name')} {e.tag}", e.text))
        for w in letter.iter("Word"):
            for e in w.find("Audios"):
                found.append((f"data.xml word {w.findtext('Name')} {e.tag}", e.text))
    bingo = ET.parse(os.path.join(app, "Assets/xml/bingo.xml")).getroot()
    for q in bingo.iter("Question"):
        for a in q.iter("Audio"):
            if not PLACEHOLDER.match(a.text or ""):
                found.append((f"bingo.xml question {q.get('id')}", a.text))
    for tier in bingo.find("Result"):
        for i, a in enumerate(tier.iter("Audio")):
            if i != 2:  # the score entry is never read: BingoSounds/N<k>.mp3 is used instead
                found.append((f"bingo.xml {tier.tag}", a.text))
    for k in range(1, 16):
        found.append(("score", f"BingoSounds/N{k}.mp3"))
    ride = ET.parse(os.path.join(app, "Assets/xml/ride.xml")).getroot()
    letters = len(list(data.find("AlphabetDataRoot").iter("Letter")))
    for s in ride.iter("LetterSequence"):
        if int(s.findtext("FirstLetterId")) + 4 > letters:
            print(f"ride.xml set {s.get('id')}: fewer than five letters")
            found.append(("ride.xml", "(bad set)"))
    return found


def stat(path):
    r = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True)
    vals = {}
    for line in r.stderr.splitlines():
        key, _sep, value = line.partition(":")
        vals[" ".join(key.split())] = value.strip()
    return path, r.returncode, vals, dc_offset(path) if r.returncode == 0 else 0.0


def dc_offset(path):
    r = subprocess.run(["sox", path, "-t", "f32", "-c", "1", "-r", str(RATE), "-"], capture_output=True)
    x = np.frombuffer(r.stdout, dtype=np.float32).astype(np.float64)
    w, hop = int(DC_WINDOW_S * RATE), int(0.05 * RATE)
    if len(x) <= w:
        return abs(x.mean()) if len(x) else 0.0
    sums = np.concatenate([[0.0], np.cumsum(x)])
    starts = np.arange(0, len(x) - w + 1, hop)
    return float(np.abs(sums[starts + w] - sums[starts]).max() / w)


def main():
    app = sys.argv[1]
    snd = os.path.join(app, "Assets/Audios")
    bad = 0
    for where, p in sound_paths(app):
        if not p or not os.path.isfile(os.path.join(snd, p)):
            print(f"missing sound: {where}: {p!r}")
            bad += 1
    mp3s = sorted(os.path.join(dp, f) for dp, _d, fs in os.walk(snd) for f in fs if f.endswith(".mp3"))
    with ThreadPoolExecutor(os.cpu_count() or 4) as ex:
        for path, rc, v, dc in ex.map(stat, mp3s):
            rel = os.path.relpath(path, snd)
            length = float(v.get("Length (seconds)", 0) or 0)
            rms = float(v.get("RMS amplitude", 0) or 0)
            peak = max(abs(float(v.get("Maximum amplitude", 0) or 0)), abs(float(v.get("Minimum amplitude", 0) or 0)))
            if rc != 0 or length < 0.1 or rms < 0.01 or peak >= 0.999:
                print(f"bad sound: {rel}: length {length}, rms {rms}, peak {peak}")
                bad += 1
            elif dc > DC_LIMIT:
                print(f"bad sound: {rel}: DC offset {dc:.3f} (at most {DC_LIMIT})")
                bad += 1
    print(f"check: {len(mp3s)} sounds, {bad} problems")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
