#!/usr/bin/python3
"""Speech of the English pack: writes the full manifest speech.tsv from the letter, word, page and
bingo tables, then speaks every line with festival into Assets/Audios/.

Text may hold phones in braces, e.g. "{ey1} is for apple": CMU phones with stress digits, "." between
syllables. They become made-up words with their own lexicon entry, so a letter name is never read
as the article "a" and a letter sound is exactly the phones given.

Usage (from tools/content): python3 -m audio.speech OUT_DIR [--raw RAW_DIR] [--manifest-only]
"""
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ThreadPoolExecutor

import numpy as np

from common import festival
from common.tables import CONTENT, fixed_speech, pages, rows

HERE = os.path.dirname(os.path.abspath(__file__))
WORDS_TSV = os.path.join(CONTENT, "words.tsv")
VOICE = "voice_cmu_us_slt_arctic_hts"
# hts_engine speed rate: below 1 is slower. 0.8 stretches speech by 1.25 for young listeners. A line
# of PACE_MIN_WORDS words or more whose pace (words a second from its first to its last sound, the
# pauses included) falls outside PACE is spoken again at the rate that brings it to PACE_TARGET,
# within RATE_MIN and RATE_MAX: a line of short words slows down, one of long words is not dragged.
RATE_SPEECH = 0.8
PACE = (2.0, 2.5)
PACE_TARGET = 2.25
PACE_MIN_WORDS = 3
RATE_MIN = 0.62
RATE_MAX = 0.95
WORD = r"[A-Za-z][A-Za-z'-]*"
RATE_LETTER_SOUND = 0.75
# Letter sounds as a child is taught them. A held sound (m, l, n, s, f, v, z, r) is spoken between two
# vowels, where the voice makes it whole (alone it clips m and n and turns a final z into s), and
# the steady middle of it is held for HOLD_S with no vowel. A short sound (the stops, h, w, y) keeps
# VOWEL_S of the vowel after it, as little as still lets it be heard.
RATE_HELD = 0.35
HOLD_S = 0.7
HOLD_PART = (0.2, 0.8)
GRAIN_S = 0.03
SEARCH_S = 0.006
HOLD_FADE_S = (0.03, 0.12)
VOWEL_S = 0.05
SHORT_FADE_S = 0.04
VOWELS = {"aa", "ae", "ah", "ao", "aw", "ay", "eh", "er", "ey", "ih", "iy", "ow", "oy", "uh", "uw"}
# Trimming works on a peak-normalised signal (the loudest sentence of a file at PEAK_DB), in FRAME_S
# frames: a frame is sound when its broadband level is within SOUND_DB of the loudest frame or its
# level above HF_HZ (the noise of s, f, th, t, k) within NOISE_DB; the voice's floor lies near -70 dB.
# Only frames within NEAR_S of the phones count. LEAD_S before the first and TAIL_S after the last
# sound frame stay, with the fades inside them.
PEAK_DB = -3
FRAME_S = 0.01
HF_HZ = 3000
SOUND_DB = -55
NOISE_DB = -62
NEAR_S = 0.03
LEAD_S = 0.02
TAIL_S = 0.04
FADE_IN_S = 0.01
FADE_OUT_S = 0.03
PAD_START_S = 0.03
PAD_END_S = 0.08
# Sentences are spoken one by one and joined with this much time from the last sound of one to the
# first of the next: a young listener's pause, where the voice on its own leaves about 0.2 s.
SENTENCE_PAUSE_S = 0.5
# Every recording is then brought to one loudness: the RMS over its voiced part. A pause shorter than
# PAUSE_S (a stop closure, a comma) counts as speech; longer ones and the padding at the ends do not,
# so a sentence with pauses is not boosted above a single word.
TARGET_RMS_DB = -18
QUIET_DB = -45
PAUSE_S = 0.15
# A look-ahead limiter keeps samples below the ceiling; the margin to -1 dBFS absorbs the MP3 overshoot.
CEILING_DB = -2
LIMITER_S = 0.01
RATE = 44100


def join_words(words):
    if len(words) <= 1:
        return "".join(words)
    return ", ".join(words[:-1]) + " and " + words[-1]


def manifest():
    """(path, rate, shaping, written text, spoken text) for every recording; the shaping of a letter
    sound is "hold PHONE" or "short", of everything else "-"."""
    letters = list(rows(os.path.join(HERE, "letters.tsv")))
    words = {}
    for letter, word, _src in rows(WORDS_TSV):
        words.setdefault(letter, []).append(word)
    lines = dict(rows(os.path.join(HERE, "word-lines.tsv")))
    names = {row[0]: row[1] for row in letters}
    out = []
    for letter, name, snd, shown, shape in letters:
        ws = words.get(letter, [])
        out.append((f"Letters/{letter}_name.mp3", RATE_SPEECH, "-", f"{letter}.", f"{{{name}}}."))
        if shape == "hold":
            out.append((f"Letters/{letter}_sound.mp3", RATE_HELD, f"hold {snd}", shown, f"{{aa1 . {snd} aa0}}."))
        else:
            out.append((f"Letters/{letter}_sound.mp3", RATE_LETTER_SOUND, shape or "-", shown, f"{{{snd}}}."))
        written = f"{letter} says {shown}"
        spoken = f"{{{name}}} says {{{snd}}}"
        if ws:
            written += f", as in {ws[0]}. {letter} is for {join_words(ws)}."
            spoken += f", as in {ws[0]}. {{{name}}} is for {join_words(ws)}."
        else:
            written += "."
            spoken += "."
        out.append((f"Letters/{letter}_detail.mp3", RATE_SPEECH, "-", written, spoken))
        for w in ws:
            detail = lines.get(w, f"{w.capitalize()}. {{{letter}}} is for {w}.")
            spoken_detail = re.sub(r"\{([A-Z])\}", lambda m: "{" + names[m.group(1)] + "}", detail)
            written_detail = re.sub(r"\{([A-Z])\}", r"\1", detail)
            out.append((f"Words/{w}.mp3", RATE_SPEECH, "-", f"{w.capitalize()}.", f"{w.capitalize()}."))
            out.append((f"Words/{w}_detail.mp3", RATE_SPEECH, "-", written_detail, spoken_detail))
    for _group, _page, _name, source, path, text in pages():
        if source == "speech":
            out.append((path, RATE_SPEECH, "-", text, text))
    for path, text in fixed_speech():
        out.append((path, RATE_SPEECH, "-", text, text))
    check_unique(out)
    return out


def check_unique(items):
    """Stops the build when two recordings would be written to one path."""
    seen = set()
    for path, *_ in items:
        if path in seen:
            sys.exit(f"speech: {path} is made twice")
        seen.add(path)


def write_manifest(items):
    with open(os.path.join(HERE, "speech.tsv"), "w", encoding="utf-8", newline="") as f:
        f.write("# Generated by speech.py from letters.tsv, word-lines.tsv, ../words.tsv and the activities'\n")
        f.write("# pages.tsv and speech.tsv. path (below Assets/Audios/)\tspeed rate\tshaping of a letter sound\twritten text\tspoken text ({phones})\n")
        w = csv.writer(f, delimiter="\t", lineterminator="\n", quoting=csv.QUOTE_NONE, escapechar="\\")
        for item in items:
            w.writerow(item)


def syllables(phones):
    """'d ah1 . b ah0 l . y uw0' -> scheme syllable list; stress is taken from the vowel's digit."""
    parts = [p.split() for p in phones.split(".")]
    out = []
    for syl in parts:
        stress = 0
        plain = []
        for p in syl:
            m = re.fullmatch(r"([a-z]+)([012]?)", p)
            if not m:
                sys.exit(f"speech: bad phone '{p}' in '{phones}'")
            plain.append(m.group(1))
            if m.group(2) in ("1", "2"):
                stress = 1
        if len(parts) == 1 and not any(ch.isdigit() for ch in phones):
            stress = 1  # a lone consonant sound still carries the word's stress
        out.append(f"(({' '.join(plain)}) {stress})")
    return "(" + " ".join(out) + ")"


def token_for(index):
    s = ""
    index += 1
    while index:
        index, r = divmod(index - 1, 26)
        s = chr(ord("a") + r) + s
    return "qqx" + s


def synth_chunk(chunk, lexicon, workdir, n):
    setup = [f"({VOICE})", "(set! base_hts_params hts_engine_params)"]
    setup += [f'(lex.add.entry (list "{tok}" nil (quote {syl})))' for tok, syl in lexicon]
    say = ("(define (say txt rate file)\n"
           "  (set! hts_engine_params (append base_hts_params (list (list \"-r\" rate))))\n"
           "  (set! u (eval (list (quote Utterance) (quote Text) txt)))\n"
           "  (utt.synth u)\n"
           "  (utt.save.segs u (string-append file \".segs\"))\n"
           "  (utt.save.wave u file (quote riff)))\n")
    festival.run_batch(os.path.join(workdir, f"chunk{n}.scm"), setup, say, chunk)


def sentences(text):
    """A spoken text cut after each sentence's final mark; each sentence is synthesised on its own so
    that the pause after it can be set."""
    parts = [p.strip() for p in re.split(r"(?<=[.!?])\s+", text.strip())]
    return [p for p in parts if p]


def read_piece(wav):
    """A synthesised sentence at RATE with headroom, and the span of its phones (seconds) from
    festival's segment times: everything before the first and after the last phone is pause."""
    raw = wav + ".f32"
    subprocess.run(["sox", "-R", wav, "-t", "f32", raw, "gain", "-6", "rate", "-v", str(RATE)], check=True)
    x = np.fromfile(raw, dtype=np.float32).astype(np.float64)
    return x, speech_span(wav + ".segs")


def phone_span(segs_path):
    """From festival's segment times, where the first phone starts and the last one ends (seconds);
    (None, None) when there is no phone but pauses."""
    start = end = None
    prev = 0.0
    with open(segs_path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) != 3:
                continue
            t = float(fields[0])
            if fields[2] != "pau":
                start = prev if start is None else start
                end = t
            prev = t
    return start, end


def speech_span(segs_path):
    start, end = phone_span(segs_path)
    if start is None:
        sys.exit(f"speech: {segs_path} holds no phone")
    return start, end


def frame_levels(x):
    """Level in dB of every FRAME_S frame (a window of twice that, centred on it): broadband, and
    above HF_HZ, where the noise of s, f, t and k lives."""
    hop = int(FRAME_S * RATE)
    win = 2 * hop
    n = max(1, (len(x) - win) // hop + 1)
    padded = np.pad(x, (hop // 2, win))
    frames = np.lib.stride_tricks.sliding_window_view(padded, win)[: n * hop : hop][:n] * np.hanning(win)
    spec = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    high = np.fft.rfftfreq(win, 1 / RATE) >= HF_HZ
    return 10 * np.log10(spec.sum(axis=1) + 1e-20), 10 * np.log10(spec[:, high].sum(axis=1) + 1e-20)


def trim(x, span):
    """The sentence from its first to its last sound: a frame counts when its broadband level or its
    level above HF_HZ stands out of the synthesiser's noise floor. Only frames near the phones count,
    so the noise the voice makes in its pauses never lengthens a file. A lead and a tail are kept
    around the outermost frames, and the fades lie inside them."""
    # The voice sometimes stops within a few ms of its last phone, in the middle of a fading s: the
    # lead and the tail then run on into silence, and no fade lies on the sound itself.
    x = np.pad(x, (int(LEAD_S * RATE), int(TAIL_S * RATE)))
    span = (span[0] + LEAD_S, span[1] + LEAD_S)
    bb, hf = frame_levels(x)
    peak = bb.max()
    centre = (np.arange(len(bb)) + 0.5) * FRAME_S
    near = (centre >= span[0] - NEAR_S) & (centre <= span[1] + NEAR_S)
    sound = near & ((bb > peak + SOUND_DB) | (hf > peak + NOISE_DB))
    idx = np.nonzero(sound)[0]
    if idx.size == 0:
        sys.exit("speech: a recording is silent")
    a = max(0, int(((idx[0]) * FRAME_S - LEAD_S) * RATE))
    b = min(len(x), int(((idx[-1] + 1) * FRAME_S + TAIL_S) * RATE))
    y = x[a:b].copy()
    fi, fo = int(FADE_IN_S * RATE), int(FADE_OUT_S * RATE)
    y[:fi] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, fi))
    y[len(y) - fo:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fo))
    return y


def voiced_rms_db(x):
    """RMS level in dBFS of x over 10 ms frames, leaving out long pauses and the quiet ends."""
    f = RATE // 100
    n = len(x) // f
    frames = x[: n * f].reshape(n, f)
    quiet = np.sqrt(np.mean(frames**2, axis=1)) < 10 ** (QUIET_DB / 20)
    keep = np.ones(n, dtype=bool)
    i = 0
    while i < n:
        if not quiet[i]:
            i += 1
            continue
        j = i
        while j < n and quiet[j]:
            j += 1
        if i == 0 or j == n or (j - i) * f >= PAUSE_S * RATE:
            keep[i:j] = False
        i = j
    voiced = frames[keep]
    if voiced.size == 0:
        sys.exit("speech: a recording is silent")
    return 10 * np.log10(np.mean(voiced**2))


def limit(x, ceiling_db=CEILING_DB):
    """Look-ahead limiter: the gain each sample needs, minimum over +-LIMITER_S, then averaged over the
    same span. Every average covers the sample, so no sample ends above the ceiling, and the gain moves
    smoothly over about 2 * LIMITER_S instead of clipping single peaks."""
    ceiling = 10 ** (ceiling_db / 20)
    peak = np.abs(x)
    if peak.max() <= ceiling:
        return x
    need = np.minimum(1.0, ceiling / np.maximum(peak, 1e-12))
    half = int(LIMITER_S * RATE)
    width = 2 * half + 1
    low = np.lib.stride_tricks.sliding_window_view(np.pad(need, half, constant_values=1.0), width).min(axis=1)
    sums = np.cumsum(np.pad(low, (half + 1, half), mode="edge"))
    gain = (sums[width:] - sums[:-width]) / width
    return np.clip(x * gain, -ceiling, ceiling)


def read_segs(path):
    """festival's segments as (start, end, phone)."""
    out, prev = [], 0.0
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3:
                out.append((prev, float(fields[0]), fields[2]))
                prev = float(fields[0])
    return out


def write_shaped(wav, x, phone):
    """A shaped sound as 16-bit PCM with one segment covering it, for trimming and its check."""
    out = wav[:-4] + ".shaped.wav"
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(np.round(np.clip(x, -1, 1) * 32767).astype("<i2").tobytes())
    with open(out + ".segs", "w", encoding="utf-8") as f:
        f.write(f"#\n{len(x) / RATE:.4f} 100 {phone}\n")
    return out


def held(x, a, b, seconds, seed):
    """x[a:b] held for seconds: overlapping grains taken from places all over the part, each moved by
    up to SEARCH_S to where it best continues the grain before (so voicing runs on in phase), and
    the places drawn from a seeded source so that noise does not repeat in a loop."""
    grain = int(GRAIN_S * RATE)
    hop = grain // 2
    search = int(SEARCH_S * RATE)
    win = np.hanning(grain + 1)[:-1]
    n = int(seconds * RATE)
    out = np.zeros(n + grain)
    rng = np.random.default_rng(seed)
    lo, hi = a + search, b - grain - search
    if hi <= lo:
        sys.exit("speech: the sound to hold is too short")
    prev = lo
    for p in range(0, n, hop):
        if p:
            want = x[prev + hop: prev + 2 * hop]
            c = int(rng.integers(lo, hi))
            starts = np.arange(c - search, c + search + 1)
            scores = [np.dot(x[t:t + hop], want) / (np.linalg.norm(x[t:t + hop]) + 1e-12) for t in starts]
            prev = int(starts[int(np.argmax(scores))])
        out[p:p + grain] += x[prev:prev + grain] * win
    out = out[:n]
    fi, fo = int(HOLD_FADE_S[0] * RATE), int(HOLD_FADE_S[1] * RATE)
    out[:fi] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, fi))
    out[n - fo:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fo))
    return out


def shaped(wav, shaping):
    """The raw synthesis of a sentence as trimming gets it: a letter sound is shaped first (held or
    cut short), so that trimming and its check see the sound that is shipped."""
    if shaping == "-":
        return wav
    x, _span = read_piece(wav)
    segs = read_segs(wav + ".segs")
    if shaping.startswith("hold "):
        phone = shaping.split()[1]
        start, end, _p = next(sg for sg in segs if sg[2] == phone)
        a = int((start + HOLD_PART[0] * (end - start)) * RATE)
        b = int((start + HOLD_PART[1] * (end - start)) * RATE)
        seed = sum(map(ord, phone))
        return write_shaped(wav, held(x, a, b, HOLD_S, seed), phone)
    if shaping == "short":
        phones = [sg for sg in segs if sg[2] != "pau"]
        vowel = next(sg for sg in phones if sg[2] in VOWELS)
        a = int(phones[0][0] * RATE)
        b = int(min(vowel[1], vowel[0] + VOWEL_S + SHORT_FADE_S) * RATE)
        y = x[a:b].copy()
        fo = min(len(y), int(SHORT_FADE_S * RATE))
        y[len(y) - fo:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fo))
        return write_shaped(wav, y, "+".join(sg[2] for sg in phones))
    sys.exit(f"speech: unknown shaping {shaping!r}")


def assemble(wavs):
    """The sentences trimmed to their sounds and joined with SENTENCE_PAUSE_S between them, and the
    time from the first to the last sound."""
    pieces = [read_piece(w) for w in wavs]
    top = max(np.abs(x).max() for x, _span in pieces)
    scale = 10 ** (PEAK_DB / 20) / top
    joined = []
    for k, (x, span) in enumerate(pieces):
        if k:
            joined.append(np.zeros(int((SENTENCE_PAUSE_S - LEAD_S - TAIL_S) * RATE)))
        joined.append(trim(x * scale, span))
    x = np.concatenate(joined)
    return x, len(x) / RATE - LEAD_S - TAIL_S


def paced_rate(wavs, rate, words):
    """The speed rate that brings a line of several words into PACE (words a second over the time from
    its first to its last sound, pauses included), or rate itself when it is already there. Only
    the speech stretches; the pauses between sentences stay as they are."""
    if words < PACE_MIN_WORDS:
        return rate
    _x, span = assemble(wavs)
    pace = words / span
    if PACE[0] <= pace <= PACE[1]:
        return rate
    pauses = (len(wavs) - 1) * SENTENCE_PAUSE_S
    speech = span - pauses
    wanted = words / PACE_TARGET - pauses
    return round(min(RATE_MAX, max(RATE_MIN, rate * speech / wanted)), 3)


def finish(wavs, out_dir, path, raw_dir):
    """One recording from its sentences: trimmed and joined, the voiced part at one RMS level under a
    peak ceiling, MP3 mono 64 kbps. The sentences as trimming got them, with their segment times, are
    kept in raw_dir for the trim check."""
    x, _span = assemble(wavs)
    x = np.concatenate([np.zeros(int(PAD_START_S * RATE)), x, np.zeros(int(PAD_END_S * RATE))])
    if raw_dir:
        base = os.path.join(raw_dir, path[:-4])
        os.makedirs(os.path.dirname(base), exist_ok=True)
        for k, w in enumerate(wavs):
            shutil.copyfile(w, f"{base}.{k}.wav")
            shutil.copyfile(w + ".segs", f"{base}.{k}.segs")
    # Limiting takes away some of the level; a few rounds of make-up gain win it back.
    gain_db = 0.0
    y = x
    for _ in range(4):
        gain_db += TARGET_RMS_DB - voiced_rms_db(y)
        y = limit(x * 10 ** (gain_db / 20))
    x = y
    pcm = np.round(x * 32767).astype("<i2")
    tmp = wavs[0] + ".out.wav"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    mp3 = os.path.join(out_dir, path)
    os.makedirs(os.path.dirname(mp3), exist_ok=True)
    subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "-q", "2", "--resample", "44.1", tmp, mp3],
                   check=True)


def main():
    out_dir = sys.argv[1]
    raw_dir = sys.argv[sys.argv.index("--raw") + 1] if "--raw" in sys.argv else None
    items = manifest()
    if "--manifest-only" in sys.argv:
        write_manifest(items)
        return
    phones = {}
    jobs = []
    workdir = tempfile.mkdtemp(prefix="abc-speech-")
    n = max(1, min(os.cpu_count() or 1, 16))

    def synthesise(batch, name):
        chunks = [batch[k::n] for k in range(n)]
        lexicon = [(tok, syllables(ph)) for ph, tok in phones.items()]
        with ThreadPoolExecutor(n) as ex:
            list(ex.map(lambda a: synth_chunk(a[1], lexicon, workdir, f"{name}{a[0]}"), enumerate(chunks)))

    try:
        for i, (path, rate, shaping, written, spoken) in enumerate(items):
            def repl(m):
                key = m.group(1).strip()
                if key not in phones:
                    phones[key] = token_for(len(phones))
                return phones[key]
            text = re.sub(r"\{([^}]*)\}", repl, spoken)
            jobs.append([i, path, rate, shaping, len(re.findall(WORD, written)), sentences(text)])
        # Synthesise every line at its rate, then once more the lines of several words whose pace
        # falls outside PACE, at the rate that brings them in.
        synthesise([(os.path.join(workdir, f"{i}.{k}.wav"), rate, t)
                    for i, _p, rate, _t, _w, ss in jobs for k, t in enumerate(ss)], "a")
        with ThreadPoolExecutor(n) as ex:
            rates = list(ex.map(lambda j: paced_rate([os.path.join(workdir, f"{j[0]}.{k}.wav")
                                                      for k in range(len(j[5]))], j[2], j[4]), jobs))
        again = []
        for j, r in zip(jobs, rates):
            if r != j[2]:
                j[2] = r
                again += [(os.path.join(workdir, f"{j[0]}.{k}.b.wav"), r, t) for k, t in enumerate(j[5])]
        synthesise(again, "b")

        def wavs(j):
            return [shaped(os.path.join(workdir, f"{j[0]}.{k}{'.b' if j[2] != items[j[0]][1] else ''}.wav"), j[3])
                    for k in range(len(j[5]))]
        with ThreadPoolExecutor(n) as ex:
            list(ex.map(lambda j: finish(wavs(j), out_dir, j[1], raw_dir), jobs))
    finally:
        shutil.rmtree(workdir)
    write_manifest([(path, j[2], shaping, written, spoken)
                    for (path, _r, shaping, written, spoken), j in zip(items, jobs)])
    print(f"speech: {len(items)} recordings, {len(again)} sentences spoken again at another rate")


if __name__ == "__main__":
    main()
