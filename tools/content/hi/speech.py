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

The voice misreads some spellings (spoken-forms.tsv lists them with what it is asked to say
instead); a word that table does not give goes through the same rules here: the inherent vowel
dropped where Hindi drops it (the final one, and a medial one between two vowels), an anusvara as
the nasal of the consonant after it (or a nasal vowel), ड़ and ढ़ as र, ऋ as रि, ज्ञ as ग्य, ष as श,
फ as प्ह ("pha"; फ़ is "f"). The voice cannot read a nukta, which is dropped.

Every sentence is spoken on its own, cut to its phones, faded and joined with the English pack's
pause (audio/speech.py assemble); the DC of the synthesis is filtered out first.

Usage (from tools/content): python3 -m hi.speech AUDIOS_DIR [--raw RAW_DIR] [--manifest-only]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unicodedata
import re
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
HIGHPASS_HZ = 40  # well under the voice's lowest pitch
CHECK_MARGIN_S = 0.05

FORMS = manifest.spoken_forms()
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


# Homorganic nasals for an anusvara before a consonant of each class; the voice has no ङ or ञ, so
# न stands for them. Before any other consonant, and at the end, ँ: the voice's nasal vowel.
NASAL = {**{c: "न" for c in "कखगघङचछजझञतथदधन"}, **{c: "ण" for c in "टठडढण"}, **{c: "म" for c in "पफबभम"}}
ANUSVARA = "\u0902"
CANDRABINDU = "\u0901"


def by_rule(word):
    """A word as the voice should read it, when spoken-forms.tsv does not give it."""
    for flap in ("ड" + NUKTA, "ढ" + NUKTA):  # the voice has no flap: र is nearest, not the stop
        word = word.replace(flap, "र")
    word = word.replace("ज्ञ", "ग्य").replace("ऋ", "रि").replace("\u0943", VIRAMA + "रि").replace("ष", "श")
    word = re.sub("फ(?!" + NUKTA + ")", "प" + VIRAMA + "ह", word)  # फ is "pha"; फ़ stays "f"
    word = drop_schwas(word.replace(NUKTA, ""))
    out = ""
    for i, ch in enumerate(word):
        if ch != ANUSVARA:
            out += ch
        elif i + 1 < len(word) and word[i + 1] in NASAL:
            out += NASAL[word[i + 1]] + VIRAMA
        else:
            out += CANDRABINDU
    return out


def spoken(text):
    """The text as festival should read it: each word as spoken-forms.tsv gives it, or by rule."""
    for mark in ("\u0964", "!", "?", ":"):
        text = text.replace(mark, ".")
    return re.sub(r"[\u0900-\u097F]+(?:-[\u0900-\u097F]+)*",
                  lambda m: FORMS.get(m.group(0)) or "-".join(by_rule(w) for w in m.group(0).split("-")),
                  text).strip()


def items():
    """(path, stretch, written text, spoken text) of every recording."""
    out = []
    letters = manifest.letters()
    for l in letters:
        first = l.words[0] if l.words else None
        name = spoken(l.text)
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
    return spoken(w.text)


def write_manifest(recordings):
    with open(os.path.join(manifest.HERE, "speech.tsv"), "w", encoding="utf-8") as f:
        f.write("# Generated by speech.py: path (below Assets/Audios/)\tduration stretch\twritten text\t"
                "spoken text\n")
        for path, stretch, written, said in recordings:
            f.write(f"{path}\t{stretch}\t{written}\t{said}\n")


def synth(chunk, workdir, n):
    # The voice needs the simple intonation method, which needs its parameters; the segment times
    # tell trimming where the phones are.
    setup = [f"({VOICE})", "(Parameter.set 'Int_Method 'Simple)", "(set! int_simple_params '((f0_mean 125) (f0_std 18)))"]
    say = ("(define (say txt stretch file)\n"
           "  (Parameter.set 'Duration_Stretch stretch)\n"
           "  (set! u (eval (list (quote Utterance) (quote Text) txt)))\n"
           "  (utt.synth u)\n"
           "  (utt.save.segs u (string-append file \".segs\"))\n"
           "  (utt.save.wave u file (quote riff)))\n")
    festival.run_batch(os.path.join(workdir, f"chunk{n}.scm"), setup, say, chunk)


def without_dc(wav):
    """The synthesis with its DC taken out: the voice's pauses drift by up to -19 dBFS, and a file cut
    inside such a drift would end on a step. The segment times stay beside it."""
    out = wav[:-4] + ".hp.wav"
    subprocess.run(["sox", wav, "-e", "floating-point", "-b", "32", out, "highpass", str(HIGHPASS_HZ)], check=True)
    shutil.copyfile(wav + ".segs", out + ".segs")
    return out


def raw_for_check(wav, base):
    """The synthesis of a sentence for the trim check, from CHECK_MARGIN_S before its first phone to as
    long after its last, with its segment times: the check looks only near the phones, and the voice's
    second of noise after them would spoil its match of the raw level curve with the shipped one."""
    start, end = english.speech_span(wav + ".segs")
    a = max(0.0, start - CHECK_MARGIN_S)
    subprocess.run(["sox", wav, base + ".wav", "trim", f"{a:.4f}", f"={end + CHECK_MARGIN_S:.4f}"], check=True)
    with open(wav + ".segs", encoding="utf-8") as f, open(base + ".segs", "w", encoding="utf-8") as out:
        for line in f:
            fields = line.split()
            if len(fields) == 3:
                line = f"{float(fields[0]) - a:.4f} {fields[1]} {fields[2]}\n"
            out.write(line)


def finish(wavs, mp3, raw_dir, path):
    """One recording from its sentences, as the English pack makes its own: each sentence cut to its
    phones (the voice runs on for up to 1.4 s of noise after the last one), faded, joined with the
    English pause; the voiced part at the English RMS level under the peak ceiling; MP3 mono 64 kbps.
    The sentences as trimming got them, with their segment times, go to raw_dir for the trim check."""
    wavs = [without_dc(w) for w in wavs]
    x, _span = english.assemble(wavs)
    x = np.concatenate([np.zeros(int(english.PAD_START_S * RATE)), x, np.zeros(int(english.PAD_END_S * RATE))])
    if raw_dir:
        base = os.path.join(raw_dir, path[:-4])
        os.makedirs(os.path.dirname(base), exist_ok=True)
        for k, w in enumerate(wavs):
            raw_for_check(w, f"{base}.{k}")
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
    tmp = wavs[0] + ".out.wav"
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
    raw_dir = sys.argv[sys.argv.index("--raw") + 1] if "--raw" in sys.argv else None
    recordings = items()
    write_manifest(recordings)
    if "--manifest-only" in sys.argv:
        return
    workdir = tempfile.mkdtemp(prefix="abc-speech-hi-")
    try:
        # Each sentence on its own, so that trimming and the pause after it are the English pack's.
        jobs = [(path, [(os.path.join(workdir, f"{i}.{k}.wav"), stretch, t)
                        for k, t in enumerate(english.sentences(said))])
                for i, (path, stretch, _written, said) in enumerate(recordings)]
        pieces = [p for _path, ps in jobs for p in ps]
        n = max(1, min(os.cpu_count() or 1, 8))
        with ThreadPoolExecutor(n) as ex:
            list(ex.map(lambda a: synth(a[1], workdir, a[0]), enumerate(pieces[k::n] for k in range(n))))
        with ThreadPoolExecutor(n) as ex:
            list(ex.map(lambda j: finish([p[0] for p in j[1]], os.path.join(out_dir, j[0]), raw_dir, j[0]), jobs))
    finally:
        shutil.rmtree(workdir)
    print(f"speech: {len(recordings)} Hindi recordings")


if __name__ == "__main__":
    main()
