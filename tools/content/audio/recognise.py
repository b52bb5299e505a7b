#!/usr/bin/python3
"""Checks that a listener can still tell every word and letter name apart: each shipped recording of
a word (Words/<word>.mp3) and a letter name (Letters/<L>_name.mp3) is decoded by an offline speech
recogniser (pocketsphinx, its en-us model) whose grammar holds just the pack's words and letter
names, and so is the raw synthesis of the same text by the same voice at its own pace. Every source
gets the same 0.25 s of silence at each end (and up to 10 ms more) and a faint noise (-72 dBFS)
drawn anew for each of TRIES decodings, so that a recording that is only just recognised shows up as
a fraction. No recording may be recognised in fewer tries than its raw synthesis, but for the slack
below; the build prints the table.

Usage (from tools/content): python3 -m audio.recognise AUDIO_DIR MANIFEST [--report FILE]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

import numpy as np

from audio import speech
from common.tables import rows

MODEL = "/usr/share/pocketsphinx/model/en-us"
RATE = 16000
TRIES = 12
# The recogniser's answer on a short word flips with small changes, so a recording fails only when it
# is recognised in more than SLACK tries fewer than its raw synthesis, and only where the raw
# synthesis is recognised in at least half the tries (below that the recogniser does not know the
# word from this voice at all, and the comparison says nothing).
SLACK = 2
PAD_S = 0.25
SHIFT_S = 0.01
NOISE_DBFS = -72
RAW_RATE = 1.0


def items(manifest):
    """(path, grammar token, spoken text) of every word and letter name."""
    out = []
    for path, _rate, _shaping, written, spoken in rows(manifest):
        m = re.fullmatch(r"Letters/([A-Z])_name\.mp3", path)
        if m:
            out.append((path, "letter_" + m.group(1).lower(), spoken))
        elif re.fullmatch(r"Words/[^_]+\.mp3", path):
            out.append((path, written.rstrip(".!?").lower(), spoken))
    return out


def cmu():
    """The model's dictionary: word -> its pronunciations."""
    out = {}
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as f:
        for line in f:
            word, *phones = line.split()
            out.setdefault(re.sub(r"\(\d+\)$", "", word), []).append(" ".join(phones))
    return out


# The voice's phones that the model spells otherwise.
MODEL_PHONE = {"AX": "AH"}


def plain_phones(phones):
    """Festival's phones with stress digits and syllable marks as the model's dictionary spells them."""
    plain = (re.sub(r"\d", "", p).upper() for p in phones.replace(".", " ").split())
    return " ".join(MODEL_PHONE.get(p, p) for p in plain)


def write_grammar(entries, folder):
    """A dictionary and a one-word JSGF grammar of the tokens; a word said with phones, or a letter
    name, is known by those phones, every other word by the model's own dictionary (a word with a
    hyphen that it lacks by its parts)."""
    known = cmu()
    dic, missing = [], []
    for _path, token, spoken in entries:
        given = re.fullmatch(r"\{([^}]*)\}[.!?]?", spoken)
        if given:
            dic.append(f"{token} {plain_phones(given.group(1))}")
        elif token in known:
            dic += [f"{token}{'' if k == 0 else f'({k + 1})'} {p}" for k, p in enumerate(known[token])]
        elif "-" in token and all(part in known for part in token.split("-")):
            dic.append(f"{token} " + " ".join(known[part][0] for part in token.split("-")))
        else:
            missing.append(token)
    if missing:
        sys.exit(f"recognise: not in the model's dictionary: {', '.join(missing)}; say it with {{word=PHONES}}")
    with open(os.path.join(folder, "pack.dict"), "w", encoding="utf-8") as f:
        f.write("\n".join(dic) + "\n")
    with open(os.path.join(folder, "pack.jsgf"), "w", encoding="utf-8") as f:
        tokens = sorted({t for _p, t, _s in entries})
        f.write("#JSGF V1.0;\ngrammar pack;\npublic <item> = " + " | ".join(tokens) + ";\n")


def decoder(folder):
    """A fresh decoder: one for each recording, so that nothing it adapts to (the cepstral mean, the
    noise estimate) carries over from another and the results do not depend on the order of work."""
    from pocketsphinx import Decoder

    config = Decoder.default_config()
    config.set_string("-hmm", os.path.join(MODEL, "en-us"))
    config.set_string("-dict", os.path.join(folder, "pack.dict"))
    config.set_string("-jsgf", os.path.join(folder, "pack.jsgf"))
    config.set_string("-logfn", os.devnull)
    return Decoder(config)


def decode_all(job):
    """How many of TRIES decodings of the sound file give the token. Each try starts the sound a
    little later within its padding (up to SHIFT_S, which moves every frame of the recogniser's
    analysis) and draws its noise anew, so that a sound that is recognised only by the luck of where
    the frames fall shows up as a fraction."""
    path, token, seed, folder = job
    dec = decoder(folder)
    raw = subprocess.run(["sox", path, "-t", "f32", "-c", "1", "-r", str(RATE), "-"], capture_output=True,
                         check=True).stdout
    x = np.frombuffer(raw, dtype=np.float32).astype(np.float64)
    rng = np.random.default_rng(seed)
    pad = int(PAD_S * RATE)
    hits = 0
    for _ in range(TRIES):
        shift = int(rng.integers(0, int(SHIFT_S * RATE) + 1))
        y = np.concatenate([np.zeros(pad + shift), x, np.zeros(pad + int(SHIFT_S * RATE) - shift)])
        y += rng.normal(0, 10 ** (NOISE_DBFS / 20), len(y))
        pcm = np.round(np.clip(y, -1, 1) * 32767).astype("<i2").tobytes()
        dec.start_utt()
        dec.process_raw(pcm, False, True)
        dec.end_utt()
        hyp = dec.hyp()
        hits += bool(hyp) and hyp.hypstr == token
    return hits


def synthesise_raw(entries, folder):
    """The spoken text of each entry by the same voice at RAW_RATE, untouched: wave file per entry."""
    phones, calls = {}, []

    def token(m):
        key = m.group(1).strip()
        phones.setdefault(key, speech.token_for(len(phones)))
        return phones[key]

    for k, (_path, _token, spoken) in enumerate(entries):
        calls.append((os.path.join(folder, f"raw{k}.wav"), RAW_RATE, re.sub(r"\{([^}]*)\}", token, spoken)))
    lexicon = [(tok, speech.syllables(ph)) for ph, tok in phones.items()]
    n = max(1, min(os.cpu_count() or 1, 16))
    with ProcessPoolExecutor(n) as ex:
        list(ex.map(speech.synth_chunk, [calls[i::n] for i in range(n)], [lexicon] * n, [folder] * n,
                    [f"raw{i}" for i in range(n)]))
    return [c[0] for c in calls]


def main():
    audio_dir, manifest = sys.argv[1], sys.argv[2]
    report = sys.argv[sys.argv.index("--report") + 1] if "--report" in sys.argv else None
    entries = items(manifest)
    folder = tempfile.mkdtemp(prefix="abc-recognise-")
    try:
        write_grammar(entries, folder)
        raws = synthesise_raw(entries, folder)
        jobs = [(os.path.join(audio_dir, p), t, 1000 + k, folder) for k, (p, t, _s) in enumerate(entries)]
        jobs += [(w, t, 1000 + k, folder) for k, (w, (_p, t, _s)) in enumerate(zip(raws, entries))]
        with ProcessPoolExecutor(max(1, min(os.cpu_count() or 1, 16))) as ex:
            hits = list(ex.map(decode_all, jobs, chunksize=4))
    finally:
        shutil.rmtree(folder)
    shipped, raw = hits[: len(entries)], hits[len(entries):]
    lines = [f"{'recording':28} shipped  raw synthesis (of {TRIES} decodings each)"]
    worse = []
    unknown = []
    for (path, _t, _s), a, b in zip(entries, shipped, raw):
        if 2 * b < TRIES:
            unknown.append(path)
        mark = "  <- worse" if a < b - SLACK and 2 * b >= TRIES else ("  (fewer)" if a < b else "")
        lines.append(f"{path:28} {a:4}     {b:4}{mark}")
        if mark == "  <- worse":
            worse.append(path)
    words = [(a, b) for (p, _t, _s), a, b in zip(entries, shipped, raw) if p.startswith("Words/")]
    names = [(a, b) for (p, _t, _s), a, b in zip(entries, shipped, raw) if p.startswith("Letters/")]

    def total(pairs, i):
        return sum(1 for pair in pairs if pair[i] == TRIES)

    summary = (f"recognised every time: words {total(words, 0)}/{len(words)} shipped, {total(words, 1)}/{len(words)}"
               f" raw; letter names {total(names, 0)}/{len(names)} shipped, {total(names, 1)}/{len(names)} raw;"
               f" {sum(1 for a, b in zip(shipped, raw) if a < b)} recognised in fewer tries than their raw"
               f" synthesis, {len(worse)} by more than {SLACK}; not known even from the raw synthesis:"
               f" {', '.join(os.path.basename(p)[:-4] for p in unknown) or 'none'}")
    lines.append(summary)
    if report:
        with open(report, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    if worse:
        sys.exit("recognise: recognised less often than the raw synthesis: " + ", ".join(worse))


if __name__ == "__main__":
    main()
