#!/usr/bin/python3
"""Speech of the Hindi pack: festival's Hindi voice (hindi_NSK_diphone) reads the Unicode text of the
manifest, and every recording is brought to the English pack's loudness with its own level and
limiter code (audio/speech.py), so both packs sound alike.

What is said:
- Letters/<id>_name.mp3 and <id>_sound.mp3: the letter as a child learns it (क as "ka"), the sound
  a little slower;
- Letters/<id>_detail.mp3: the letter, then a word: "क से कबूतर";
- Words/<word>.mp3 the word, Words/<word>_detail.mp3 the word, then "क से कबूतर";
- the page assets of pages.tsv and the fixed bingo recordings of bingo-speech.tsv.

The voice gives every consonant its inherent vowel, so the spoken text drops it where Hindi does
(the final one, and a medial one between two vowels), unless words.tsv spells the word out. The
voice cannot read a nukta, which is dropped.

Usage (from tools/content): python3 -m hi.speech AUDIOS_DIR [--manifest-only]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import wave
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from audio import speech as english
from common import festival
from hi import manifest

# Half a dB more room under the limiter's ceiling than the English pack, so that the decoded MP3 peaks
# (which overshoot the limited signal) stay under -2 dBFS.
CEILING_DB = -2.5

VOICE = "voice_hindi_NSK_diphone"
STRETCH = 1.15  # a little slower than the voice's own pace, for young listeners
STRETCH_LETTER_SOUND = 1.35
RATE = english.RATE

VIRAMA = "\u094D"
NUKTA = "\u093C"
MARKS = "\u0901\u0902\u0903"


def _consonant(ch):
    return "\u0915" <= ch <= "\u0939"


def _syllables(word):
    """[cluster, vowel sign or "" for the inherent vowel, marks] for each syllable of a word."""
    out = []
    i = 0
    while i < len(word):
        ch = word[i]
        if _consonant(ch):
            j = i + 1
            while j + 1 < len(word) and word[j] == VIRAMA and _consonant(word[j + 1]):
                j += 2
            if j < len(word) and word[j] == VIRAMA:  # a word-final virama: no vowel at all
                out.append([word[i:j + 1], VIRAMA, ""])
                i = j + 1
                continue
            cluster, sign = word[i:j], ""
            if j < len(word) and unicodedata.category(word[j]) in ("Mn", "Mc") and word[j] not in MARKS:
                sign = word[j]
                j += 1
            k = j
            while k < len(word) and word[k] in MARKS:
                k += 1
            out.append([cluster, sign, word[j:k]])
            i = k
        else:
            k = i + 1
            while k < len(word) and word[k] in MARKS:
                k += 1
            out.append([word[i:k], "vowel", ""])
            i = k
    return out


def drop_schwas(word):
    """The word with a virama where its inherent vowel is not pronounced."""
    syl = _syllables(word)
    if len(syl) < 2:
        return word
    bare = lambda s: s[1] == "" and s[2] == "" and _consonant(s[0][0])
    dropped = [False] * len(syl)
    last = len(syl) - 1
    if bare(syl[last]) and VIRAMA not in syl[last][0]:
        dropped[last] = True
    for i in range(last - 1, 0, -1):
        if bare(syl[i]) and not dropped[i + 1] and not dropped[i - 1] and _consonant(syl[i + 1][0][0]) \
                and not (syl[i + 1][1] == "" and i + 1 == last):
            dropped[i] = True
    return "".join(s[0] + (VIRAMA if d else (s[1] if s[1] != "vowel" else "")) + s[2]
                   for s, d in zip(syl, dropped))


def spoken(text, keep=()):
    """The text as festival should read it; words in `keep` are taken as written."""
    text = text.replace(NUKTA, "")
    for mark in ("\u0964", "!", "?", ":"):
        text = text.replace(mark, ".")
    out = []
    word = ""
    for ch in text + " ":
        if "\u0900" <= ch <= "\u097F":
            word += ch
            continue
        if word:
            out.append(word if word in keep else drop_schwas(word))
            word = ""
        out.append(ch)
    return "".join(out).strip()


def items():
    """(path, stretch, written text, spoken text) of every recording."""
    out = []
    letters = manifest.letters()
    for l in letters:
        first = l.words[0] if l.words else None
        name = l.spoken
        out.append((f"Letters/{l.id}_name.mp3", STRETCH, l.text, name))
        out.append((f"Letters/{l.id}_sound.mp3", STRETCH_LETTER_SOUND, l.text, name))
        if first:
            out.append((f"Letters/{l.id}_detail.mp3", STRETCH, f"{l.text} से {first.text}",
                        f"{name} से {word_spoken(first)}"))
        else:
            out.append((f"Letters/{l.id}_detail.mp3", STRETCH, l.text, name))
        for w in l.words:
            out.append((f"Words/{w.file}.mp3", STRETCH, w.text, word_spoken(w)))
            out.append((f"Words/{w.file}_detail.mp3", STRETCH, f"{w.text}. {l.text} से {w.text}.",
                        f"{word_spoken(w)}. {name} से {word_spoken(w)}."))
    for _group, _page, _name, source, path, text in manifest.pages():
        if source == "speech":
            out.append((path, STRETCH, text, spoken(text)))
    for path, text in manifest.bingo_speech():
        out.append((path, STRETCH, text, spoken(text)))
    english.check_unique(out)
    return out


def word_spoken(w):
    return w.spoken.replace(NUKTA, "") if w.spoken else spoken(w.text)


def write_manifest(recordings):
    with open(os.path.join(manifest.HERE, "speech.tsv"), "w", encoding="utf-8") as f:
        f.write("# Generated by speech.py: path (below Assets/Audios/)\tduration stretch\twritten text\t"
                "spoken text\n")
        for path, stretch, written, said in recordings:
            f.write(f"{path}\t{stretch}\t{written}\t{said}\n")


def synth(chunk, workdir, n):
    # The voice needs the simple intonation method, which needs its parameters.
    setup = [f"({VOICE})", "(Parameter.set 'Int_Method 'Simple)", "(set! int_simple_params '((f0_mean 125) (f0_std 18)))"]
    say = ("(define (say txt stretch file)\n"
           "  (Parameter.set 'Duration_Stretch stretch)\n"
           "  (set! u (eval (list (quote Utterance) (quote Text) txt)))\n"
           "  (utt.synth u)\n"
           "  (utt.save.wave u file (quote riff)))\n")
    festival.run_batch(os.path.join(workdir, f"chunk{n}.scm"), setup, say, chunk)


def finish(wav, mp3):
    """Resample, trim the silence at both ends, bring the voiced part to the English pack's RMS level
    under its peak ceiling, MP3 mono 64 kbps."""
    raw = wav + ".f32"
    subprocess.run(["sox", "-R", wav, "-t", "f32", raw, "rate", "-v", str(RATE), "gain", "-n", "-3",
                    "silence", "1", "0.01", "-45d", "reverse", "silence", "1", "0.01", "-45d",
                    "fade", "t", "0.02", "reverse", "fade", "t", "0.005", "pad", "0.03", "0.08"], check=True)
    x = np.fromfile(raw, dtype=np.float32).astype(np.float64)
    # The diphone voice is peakier than the English one, so the limiter takes more away: more
    # rounds of make-up gain, until the level is within a tenth of a dB.
    gain_db = 0.0
    y = x
    for _ in range(12):
        miss = english.TARGET_RMS_DB - english.voiced_rms_db(y)
        if abs(miss) < 0.1:
            break
        gain_db += miss
        y = english.limit(x * 10 ** (gain_db / 20), CEILING_DB)
    pcm = np.round(y * 32767).astype("<i2")
    tmp = wav + ".out.wav"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "-q", "2", "--resample", "44.1", tmp, mp3],
                   check=True)


def main():
    out_dir = sys.argv[1]
    recordings = items()
    write_manifest(recordings)
    if "--manifest-only" in sys.argv:
        return
    workdir = tempfile.mkdtemp(prefix="abc-speech-hi-")
    try:
        jobs = [(os.path.join(workdir, f"{i}.wav"), stretch, said, path)
                for i, (path, stretch, _written, said) in enumerate(recordings)]
        n = max(1, min(os.cpu_count() or 1, 8))
        chunks = [[(j[0], j[1], j[2]) for j in jobs[k::n]] for k in range(n)]
        with ThreadPoolExecutor(n) as ex:
            list(ex.map(lambda a: synth(a[1], workdir, a[0]), enumerate(chunks)))
        with ThreadPoolExecutor(n) as ex:
            list(ex.map(lambda j: finish(j[0], os.path.join(out_dir, j[3])), jobs))
    finally:
        shutil.rmtree(workdir)
    print(f"speech: {len(recordings)} Hindi recordings")


if __name__ == "__main__":
    main()
