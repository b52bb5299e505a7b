#!/usr/bin/python3
"""Checks that trimming kept the first and the last sound of every recording: each shipped speech
file is compared with its raw synthesis, sentence by sentence.

For every sentence the raw synthesis is found again in the shipped file (the best match of the two
level curves), and the two are brought to one gain. The edges of a sentence are the stretches of its
phones before its first and after its last loud frame: there live the weak consonants (the f of
"elf", the t of "cat", an initial s). Every frame there whose energy above 3 kHz stands out of the
voice's noise floor (and within RANGE_DB of the strongest noise of that edge) must still be in the
shipped file at no more than LOSS_DB below its raw level (one frame either way: the match of the two
files is good to a frame, and a fade falls steeply). And the file must end within MAX_TAIL_S of
its last sentence's last phone: what a synthesiser leaves after it (noise, a drifting pause) is cut.

Usage (from tools/content): python3 -m audio.trimcheck RAW_DIR AUDIO_DIR MANIFEST [--report FILE]
RAW_DIR holds, for a recording P.mp3 of the manifest, P.0.wav, P.1.wav, ... (one per sentence, as
the trimming got it: the synthesis, or a letter sound after it was shaped) and festival's segment
times beside each as P.K.segs.
"""
import csv
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from audio.speech import phone_span

RATE = 44100
HOP_S = 0.005
WIN_S = 0.02
HF_HZ = 3000
# Raw frames count as consonant noise when their energy above HF_HZ is within FLOOR_DB of the loudest
# broadband frame of the sentence (the synthesiser's own floor lies 70 dB down); loud frames are
# within LOUD_DB. The edges reach EDGE_S past the outermost phones.
FLOOR_DB = -58
LOUD_DB = -30
EDGE_S = 0.02
LOSS_DB = 6
# Within an edge only frames within RANGE_DB of its strongest noise frame count: the last few ms of a
# fade are far below what anyone hears, and the MP3 coder drops them.
RANGE_DB = 30
MIN_MATCH = 0.9
# The trimmed tail, the end padding and the coder's own add up to about 0.15 s.
MAX_TAIL_S = 0.3


def decode(path):
    r = subprocess.run(["sox", path, "-t", "f32", "-c", "1", "-r", str(RATE), "-"], capture_output=True)
    if r.returncode != 0:
        raise RuntimeError(f"sox cannot read {path}: {r.stderr.decode(errors='replace').strip()}")
    return np.frombuffer(r.stdout, dtype=np.float32).astype(np.float64)


def levels(x):
    """Broadband and above-HF_HZ levels (dB) of frames every HOP_S; frame k is centred at k * HOP_S."""
    hop, win = int(HOP_S * RATE), int(WIN_S * RATE)
    padded = np.pad(x, (win // 2, win))
    n = len(x) // hop + 1
    frames = np.lib.stride_tricks.sliding_window_view(padded, win)[::hop][:n] * np.hanning(win)
    spec = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    high = np.fft.rfftfreq(win, 1 / RATE) >= HF_HZ
    return 10 * np.log10(spec.sum(axis=1) + 1e-20), 10 * np.log10(spec[:, high].sum(axis=1) + 1e-20)


def align(raw_bb, ship_bb, first, floor):
    """Lag (in frames, at least first) where the raw curve best matches the shipped one, and the match."""
    r = np.maximum(raw_bb - floor, 0)
    s = np.maximum(ship_bb - floor, 0)
    best, best_lag = -1.0, first
    rn = np.sqrt((r * r).sum())
    for lag in range(first - len(r), len(s)):
        lo, hi = max(0, -lag), min(len(r), len(s) - lag)
        if hi <= lo:
            continue
        num = (r[lo:hi] * s[lo + lag:hi + lag]).sum()
        den = rn * np.sqrt((s[lo + lag:hi + lag] ** 2).sum()) + 1e-12
        if num / den > best:
            best, best_lag = num / den, lag
    return best_lag, best


def check_file(raw_dir, audio_dir, path):
    """Problems of one recording (empty when it is whole) and its edge measurements."""
    ship_bb, ship_hf = levels(decode(os.path.join(audio_dir, path)))
    base = os.path.join(raw_dir, path[:-4])
    problems, edges = [], []
    k, first = 0, 0
    while os.path.isfile(f"{base}.{k}.wav"):
        raw_bb, raw_hf = levels(decode(f"{base}.{k}.wav"))
        start, end = phone_span(f"{base}.{k}.segs")
        if start is None:
            problems.append(f"sentence {k}: no phones in its segment times")
            break
        peak = raw_bb.max()
        t = np.arange(len(raw_bb)) * HOP_S
        lag, match = align(raw_bb, ship_bb, first, peak - 60)
        if match < MIN_MATCH:
            problems.append(f"sentence {k}: not found in the shipped file (best match {match:.2f})")
            break
        j = np.arange(len(raw_bb)) + lag
        inside = (j >= 0) & (j < len(ship_bb))
        loud = np.nonzero((raw_bb > peak + LOUD_DB) & inside)[0]
        gain = np.median(ship_bb[j[loud]] - raw_bb[loud])
        in_phones = (t >= start - EDGE_S) & (t <= end + EDGE_S)
        noise = in_phones & (raw_hf > peak + FLOOR_DB)
        for side, edge in (("start", noise & (t < t[loud[0]])), ("end", noise & (t > t[loud[-1]]))):
            idx = np.nonzero(edge)[0]
            if idx.size:
                idx = idx[raw_hf[idx] > raw_hf[idx].max() - RANGE_DB]
            kept = np.array([inside[i] and ship_hf[max(0, j[i] - 1):j[i] + 2].max() >= raw_hf[i] + gain - LOSS_DB
                             for i in idx], dtype=bool)
            power = 10 ** (raw_hf[idx] / 10)
            lost = power[~kept].sum() / power.sum() if idx.size else 0.0
            edges.append((k, side, idx.size * HOP_S, lost))
            if not kept.all():
                cut = t[idx[~kept]]
                problems.append(f"sentence {k}: consonant noise above {HF_HZ} Hz cut at the {side} "
                                f"({(~kept).sum() * HOP_S * 1000:.0f} ms of it, {lost:.0%} of its energy, "
                                f"raw {cut.min():.3f}-{cut.max():.3f} s)")
        first = int(lag + len(raw_bb) * 0.5)
        last_end = lag * HOP_S + end
        k += 1
    if k and not problems:
        tail = (len(ship_bb) - 1) * HOP_S - last_end
        if tail > MAX_TAIL_S:
            problems.append(f"runs on {tail:.2f} s after its last phone (at most {MAX_TAIL_S} s)")
    if k == 0 and not problems:
        problems.append("no raw synthesis to compare with")
    return path, problems, edges


def main():
    raw_dir, audio_dir, manifest = sys.argv[1:4]
    report = sys.argv[sys.argv.index("--report") + 1] if "--report" in sys.argv else None
    items = []
    with open(manifest, encoding="utf-8") as f:
        for row in csv.reader((line for line in f if not line.startswith("#")), delimiter="\t",
                              quoting=csv.QUOTE_NONE, escapechar="\\"):
            items.append(row[0])
    with ThreadPoolExecutor(os.cpu_count() or 4) as ex:
        results = list(ex.map(lambda p: check_file(raw_dir, audio_dir, p), items))
    bad = 0
    for path, problems, _edges in results:
        for p in problems:
            print(f"trim: {path}: {p}")
        bad += bool(problems)
    if report:
        with open(report, "w", encoding="utf-8") as f:
            f.write("path\tsentence\tedge\tnoise_s\tlost_energy\n")
            for path, _problems, edges in results:
                for k, side, secs, lost in edges:
                    f.write(f"{path}\t{k}\t{side}\t{secs:.3f}\t{lost:.3f}\n")
    print(f"trim check: {len(items)} recordings, {bad} with a cut sound")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
