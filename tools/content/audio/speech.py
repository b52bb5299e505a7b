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
from common.loudness import highpass, k_weighted
from common.tables import CONTENT, fixed_speech, pages, rows

HERE = os.path.dirname(os.path.abspath(__file__))
WORDS_TSV = os.path.join(CONTENT, "words.tsv")
VOICE = "voice_cmu_us_slt_arctic_hts"
# hts_engine speed rate: below 1 is slower. 0.8 stretches speech by 1.25 for young listeners. A line
# of PACE_MIN_WORDS words or more whose pace (words a second from its first to its last sound, the
# pauses included) falls outside PACE is spoken again at the rate that brings it to PACE_TARGET,
# within RATE_MIN and RATE_MAX: a line of short words slows down, one of long words is not dragged.
RATE_SPEECH = 0.8
# A letter name or a word alone is said at the voice's own pace: slowed, a short name stops being
# one that a listener (or a recogniser) knows.
RATE_LETTER_NAME = 1.0
RATE_WORD = 1.0
PACE = (2.0, 2.5)
PACE_TARGET = 2.25
PACE_MIN_WORDS = 3
RATE_MIN = 0.55
RATE_MAX = 1.0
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
# A hiss (f, s, and the noise of v and z) changes its spectrum from one short grain to the next, so it
# is held with long ones; f and s, noise alone, under a power-complementary window. The check of a
# held sound compares its spectral change and loudness wobble over STEADY_HOP_S frames with the part
# of the synthesis it was taken from: no more than STEADY_FLUX_DB and STEADY_WOBBLE more.
HOLD_GRAIN_S = {"f": 0.07, "s": 0.07, "v": 0.07, "z": 0.07, "m": 0.05, "n": 0.05, "l": 0.05, "r": 0.05}
HISS = {"f", "s"}
STEADY_HOP_S = 0.01
STEADY_WIN_S = 0.02
STEADY_FLUX_DB = 1.0
STEADY_WOBBLE = 8.0
STEADY_SWELL_S = 0.05
SEARCH_S = 0.006
HOLD_FADE_S = (0.03, 0.12)
VOWEL_S = 0.05
# A word that ends in a stop after a vowel or a sonorant keeps its release within FINAL_STOP_DB of its
# last vowel: a weaker one is lifted to FINAL_STOP_LIFT_DB below it. The release is looked for up to
# FINAL_STOP_TAIL_S past the stop's end in festival's segments.
STOPS = {"p", "t", "k", "b", "d", "g"}
SONORANTS = {"m", "n", "ng", "l", "r", "w", "y"}
FINAL_STOP_DB = 30
FINAL_STOP_LIFT_DB = 27
FINAL_STOP_TAIL_S = 0.08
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
# This voice's diphthongs fade on long after the last loud frame: with TAIL_S the end of "I" went and
# the letter name was no longer recognised. The Hindi pack, which borrows assemble, keeps TAIL_S.
ENGLISH_TAIL_S = 0.1
FADE_IN_S = 0.01
FADE_OUT_S = 0.03
PAD_START_S = 0.03
PAD_END_S = 0.08
# Sentences are spoken one by one and joined with this much time from the last sound of one to the
# first of the next: a young listener's pause, where the voice on its own leaves about 0.2 s.
SENTENCE_PAUSE_S = 0.5
# Every recording is then high-passed at 40 Hz and brought to one loudness: the K-weighted RMS over
# its voiced part, TARGET_K_DB (the Hindi pack matches the plain RMS to TARGET_RMS_DB). A pause
# shorter than PAUSE_S (a stop closure, a comma) counts as speech; longer ones and the padding at the
# ends do not, so a sentence with pauses is not boosted above a single word.
TARGET_RMS_DB = -18
TARGET_K_DB = -18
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


def said(text, names):
    """(written, spoken) of a table's text: {L} is the letter L said by its name, {word=PHONES} the
    word said with the phones given (a homograph, or a word the voice says wrongly)."""
    def part(m, spoken):
        body = m.group(1)
        if body in names:
            return "{" + names[body] + "}" if spoken else body
        word, eq, phones = body.partition("=")
        if not eq:
            sys.exit(f"speech: write {{{body}}} as {{WORD=PHONES}} in {text!r}")
        return "{" + phones.strip() + "}" if spoken else word
    return (re.sub(r"\{([^}]*)\}", lambda m: part(m, False), text),
            re.sub(r"\{([^}]*)\}", lambda m: part(m, True), text))


def check_homographs(items):
    """Stops the build when a spoken text holds a word of homographs.tsv in letters: the voice would
    choose one of its sayings blindly."""
    listed = {r[0] for r in rows(os.path.join(HERE, "homographs.tsv"))}
    problems = []
    for path, _rate, _shaping, _written, spoken in items:
        for w in re.findall(WORD, re.sub(r"\{[^}]*\}", " ", spoken)):
            if w.lower() in listed:
                problems.append(f"speech: {path}: {w!r} is a homograph (homographs.tsv): write it as "
                                f"{{{w}=PHONES}} or say it another way")
    if problems:
        sys.exit("\n".join(problems))


def manifest():
    """(path, rate, shaping, written text, spoken text) for every recording; the shaping of a letter
    sound is "hold PHONE" or "short", of everything else "-"."""
    letters = list(rows(os.path.join(HERE, "letters.tsv")))
    words = {}
    for letter, word, _src in rows(WORDS_TSV):
        words.setdefault(letter, []).append(word)
    lines = dict(rows(os.path.join(HERE, "word-lines.tsv")))
    names = {row[0]: row[1] for row in letters}

    def narration(w, letter):
        return said(lines.get(w, f"{w.capitalize()}. {{{letter}}} is for {w}."), names)

    def first_sentence(text):
        return sentences(text)[0]

    def word_said(w, letter):
        """The word as its narration's first sentence says it, without the mark after it."""
        spoken = first_sentence(narration(w, letter)[1]).rstrip(".!?")
        return spoken if spoken.startswith("{") else spoken[0].lower() + spoken[1:]

    out = []
    for letter, name, snd, shown, shape, *more in letters:
        ws = words.get(letter, [])
        heard_in = more[0] if more and more[0] else (ws[0] if ws else None)
        out.append((f"Letters/{letter}_name.mp3", RATE_LETTER_NAME, "-", f"{letter}.", f"{{{name}}}."))
        if shape == "hold":
            out.append((f"Letters/{letter}_sound.mp3", RATE_HELD, f"hold {snd}", shown, f"{{aa1 . {snd} aa0}}."))
        else:
            out.append((f"Letters/{letter}_sound.mp3", RATE_LETTER_SOUND, shape or "-", shown, f"{{{snd}}}."))
        written = f"{letter} says {shown}"
        spoken = f"{{{name}}} says {{{snd}}}"
        if heard_in:
            heard_said = word_said(heard_in, letter) if heard_in in ws else heard_in
            written += f", as in {heard_in}."
            spoken += f", as in {heard_said}."
        if ws:
            written += f" {letter} is for {join_words(ws)}."
            spoken += f" {{{name}}} is for {join_words([word_said(w, letter) for w in ws])}."
        if not heard_in:
            written += "."
            spoken += "."
        out.append((f"Letters/{letter}_detail.mp3", RATE_SPEECH, "-", written, spoken))
        for w in ws:
            written_detail, spoken_detail = narration(w, letter)
            out.append((f"Words/{w}.mp3", RATE_WORD, "-", first_sentence(written_detail),
                        first_sentence(spoken_detail)))
            out.append((f"Words/{w}_detail.mp3", RATE_SPEECH, "-", written_detail, spoken_detail))
    for _group, _page, _name, source, path, text in pages():
        if source == "speech":
            out.append((path, RATE_SPEECH, "-") + said(text, names))
    for path, text in fixed_speech():
        out.append((path, RATE_SPEECH, "-") + said(text, names))
    check_unique(out)
    check_homographs(out)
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
    parts = [p.strip() for p in re.split(r"(?<=[.!?])\s+(?![^{]*\})", text.strip())]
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


def trim(x, span, tail_s=TAIL_S):
    """The sentence from its first to its last sound: a frame counts when its broadband level or its
    level above HF_HZ stands out of the synthesiser's noise floor. Only frames near the phones count,
    so the noise the voice makes in its pauses never lengthens a file. A lead and a tail are kept
    around the outermost frames, and the fades lie inside them."""
    # The voice sometimes stops within a few ms of its last phone, in the middle of a fading s: the
    # lead and the tail then run on into silence, and no fade lies on the sound itself.
    x = np.pad(x, (int(LEAD_S * RATE), int(tail_s * RATE)))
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
    b = min(len(x), int(((idx[-1] + 1) * FRAME_S + tail_s) * RATE))
    y = x[a:b].copy()
    fi, fo = int(FADE_IN_S * RATE), int(FADE_OUT_S * RATE)
    y[:fi] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, fi))
    y[len(y) - fo:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fo))
    return y


def voiced_frames(frames):
    """Which 10 ms frames are voice: all but the quiet ones at the ends and in pauses of PAUSE_S or
    more."""
    n = len(frames)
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
        if i == 0 or j == n or (j - i) * (RATE // 100) >= PAUSE_S * RATE:
            keep[i:j] = False
        i = j
    if not keep.any():
        sys.exit("speech: a recording is silent")
    return keep


def voiced_rms_db(x):
    """RMS level in dBFS of x over 10 ms frames, leaving out long pauses and the quiet ends."""
    f = RATE // 100
    n = len(x) // f
    frames = x[: n * f].reshape(n, f)
    return 10 * np.log10(np.mean(frames[voiced_frames(frames)] ** 2))


def voiced_k_db(x):
    """The level of x as a listener hears it: the K-weighted RMS (dBFS) over the voiced frames that
    voiced_rms_db counts, so a hiss (s, f, x) is not louder than a vowel."""
    f = RATE // 100
    n = len(x) // f
    plain = x[: n * f].reshape(n, f)
    weighted = k_weighted(x, RATE)[: n * f].reshape(n, f)
    return 10 * np.log10(np.mean(weighted[voiced_frames(plain)] ** 2))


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


def held(x, a, b, seconds, seed, phone):
    """x[a:b] held for seconds: overlapping grains taken from places all over the part, each moved by
    up to SEARCH_S to where it best continues the grain before (so voicing runs on in phase), and
    the places drawn from a seeded source so that noise does not repeat in a loop. A hiss is held
    with long grains under a power-complementary window: its grains do not add in phase, so halves
    of a plain Hann window would dip in loudness at every crossing."""
    grain = int(HOLD_GRAIN_S.get(phone, GRAIN_S) * RATE)
    hop = grain // 2
    search = int(SEARCH_S * RATE)
    win = np.hanning(grain + 1)[:-1]
    if phone in HISS:
        win = np.sqrt(win)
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


def steadiness(x):
    """How a held sound moves: the mean change of its band levels (dB, 1/3-octave bands from 200 Hz
    up, over the bands within 40 dB of the loudest) from one STEADY_HOP_S frame to the next, and its
    loudness wobble: the fluctuation of its level over 5 ms against its mean (%), with the slow
    swell over STEADY_SWELL_S left out, so what is measured is the flutter a listener hears."""
    hop, win = int(STEADY_HOP_S * RATE), int(STEADY_WIN_S * RATE)
    frames = np.lib.stride_tricks.sliding_window_view(x, win)[::hop] * np.hanning(win)
    spec = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    freqs = np.fft.rfftfreq(win, 1 / RATE)
    edges = 200 * 2 ** (np.arange(0, 24) / 3)
    bands = np.stack([spec[:, (freqs >= lo) & (freqs < hi)].sum(axis=1)
                      for lo, hi in zip(edges[:-1], edges[1:]) if hi < RATE / 2], axis=1)
    db = 10 * np.log10(bands + 1e-12)
    keep = db.mean(axis=0) > db.mean(axis=0).max() - 40
    flux = float(np.mean(np.abs(np.diff(db[:, keep], axis=0))))
    short = int(0.005 * RATE)
    env = np.sqrt(np.convolve(x * x, np.ones(short) / short, mode="valid"))
    swell = int(STEADY_SWELL_S * RATE)
    slow = np.convolve(env, np.ones(swell) / swell, mode="valid")
    flutter = env[swell // 2: swell // 2 + len(slow)] - slow
    return flux, float(100 * flutter.std() / env.mean())


HELD_STATS = {}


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
        y = held(x, a, b, HOLD_S, seed, phone)
        fi, fo = int(HOLD_FADE_S[0] * RATE), int(HOLD_FADE_S[1] * RATE)
        HELD_STATS[phone] = (steadiness(x[a:b]), steadiness(y[fi:len(y) - fo]))
        return write_shaped(wav, y, phone)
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


def frame_db(x, a, b, frame):
    """The loudest frame's RMS level (dB) of x between samples a and b."""
    part = x[a:b]
    n = len(part) // frame
    if n == 0:
        return -200.0
    frames = part[: n * frame].reshape(n, frame)
    return float(10 * np.log10(np.max(np.mean(frames**2, axis=1)) + 1e-20))


FINAL_STOPS = {}


def lift_final_stop(x, segs, wav):
    """A sentence that ends in a stop (the t of "nut") with its release at least FINAL_STOP_DB below
    its last vowel: the release, from where it rises out of the closure, brought up to
    FINAL_STOP_LIFT_DB below the vowel, so the word does not end as "nuh". Records both distances."""
    phones = [sg for sg in segs if sg[2] != "pau"]
    if len(phones) < 2 or phones[-1][2] not in STOPS:
        return x
    if phones[-2][2] not in VOWELS and phones[-2][2] not in SONORANTS:
        # After a hiss or another stop (the t of "gift") the voice makes no release to lift: raising
        # the closure only draws the hiss out.
        return x
    vowels = [sg for sg in phones if sg[2] in VOWELS]
    if not vowels:
        return x
    frame = int(0.005 * RATE)
    v0, v1, _ = vowels[-1]
    vowel_db = frame_db(x, int(v0 * RATE), int(v1 * RATE), frame)
    a, b = int(phones[-1][0] * RATE), min(len(x), int((phones[-1][1] + FINAL_STOP_TAIL_S) * RATE))
    release_db = frame_db(x, a, b, frame)
    before = vowel_db - release_db
    if before <= FINAL_STOP_DB:
        FINAL_STOPS[wav] = (phones[-1][2], before, before)
        return x
    # The release begins where the stop's level first comes within 15 dB of its loudest frame.
    n = (b - a) // frame
    levels = 10 * np.log10(np.mean(x[a:a + n * frame].reshape(n, frame) ** 2, axis=1) + 1e-20)
    onset = a + int(np.argmax(levels > release_db - 15)) * frame
    ramp = frame
    gain = np.ones(len(x))
    lift = 10 ** ((before - FINAL_STOP_LIFT_DB) / 20)
    start = max(0, onset - ramp)
    gain[start:onset] = np.linspace(1, lift, onset - start)
    gain[onset:] = lift
    y = x * gain
    FINAL_STOPS[wav] = (phones[-1][2], before, vowel_db - frame_db(y, a, b, frame))
    return y


def assemble(wavs, tail_s=TAIL_S, lift_stops=False):
    """The sentences trimmed to their sounds (with tail_s after the last, and a final stop's release
    lifted when lift_stops) and joined with SENTENCE_PAUSE_S between them, and the time from the
    first to the last sound."""
    pieces = [read_piece(w) for w in wavs]
    if lift_stops:
        pieces = [(lift_final_stop(x, read_segs(w + ".segs"), w), span) for w, (x, span) in zip(wavs, pieces)]
    top = max(np.abs(x).max() for x, _span in pieces)
    scale = 10 ** (PEAK_DB / 20) / top
    joined = []
    for k, (x, span) in enumerate(pieces):
        if k:
            joined.append(np.zeros(int((SENTENCE_PAUSE_S - LEAD_S - tail_s) * RATE)))
        joined.append(trim(x * scale, span, tail_s))
    x = np.concatenate(joined)
    return x, len(x) / RATE - LEAD_S - tail_s


def paced_rate(wavs, rate, words):
    """The speed rate that brings a line of several words into PACE (words a second over the time from
    its first to its last sound, pauses included), or rate itself when it is already there. Only
    the speech stretches; the pauses between sentences stay as they are."""
    if words < PACE_MIN_WORDS:
        return rate
    _x, span = assemble(wavs, ENGLISH_TAIL_S, True)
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
    x, span = assemble(wavs, ENGLISH_TAIL_S, True)
    x = np.concatenate([np.zeros(int(PAD_START_S * RATE)), x, np.zeros(int(PAD_END_S * RATE))])
    if raw_dir:
        base = os.path.join(raw_dir, path[:-4])
        os.makedirs(os.path.dirname(base), exist_ok=True)
        for k, w in enumerate(wavs):
            shutil.copyfile(w, f"{base}.{k}.wav")
            shutil.copyfile(w + ".segs", f"{base}.{k}.segs")
    x = highpass(x, RATE)
    # Limiting takes away some of the level; a few rounds of make-up gain win it back.
    gain_db = 0.0
    y = x
    for _ in range(4):
        gain_db += TARGET_K_DB - voiced_k_db(y)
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
    return span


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
        finals = [wavs(j) for j in jobs]
        with ThreadPoolExecutor(n) as ex:
            spans = list(ex.map(lambda a: finish(a[1], out_dir, a[0][1], raw_dir), zip(jobs, finals)))
    finally:
        shutil.rmtree(workdir)
    write_manifest([(path, j[2], shaping, written, spoken)
                    for (path, _r, shaping, written, spoken), j in zip(items, jobs)])
    print(f"speech: {len(items)} recordings, {len(again)} sentences spoken again at another rate")
    report(jobs, finals, spans)


def report(jobs, finals, spans):
    """Prints the pace of the lines that miss PACE, the final stops that were lifted and the held
    sounds against the synthesis they were taken from; stops the build when a held sound moves or
    wobbles more than the synthesis by STEADY_FLUX_DB or STEADY_WOBBLE, or a final release stays
    more than FINAL_STOP_DB below its vowel."""
    paced = [(j[1], j[4] / span, j[2]) for j, span in zip(jobs, spans) if j[4] >= PACE_MIN_WORDS]
    off = [p for p in paced if not PACE[0] - 0.05 <= p[1] <= PACE[1] + 0.05]
    print(f"pace: {len(paced) - len(off)} of {len(paced)} lines at {PACE[0]}-{PACE[1]} words/s"
          + "".join(f"\n  {path}: {pace:.2f} at rate {rate}" for path, pace, rate in off))
    stops = [(j[1], FINAL_STOPS[w]) for j, ws in zip(jobs, finals) for w in ws if w in FINAL_STOPS]
    lifted = [(path, st) for path, st in stops if st[1] > FINAL_STOP_DB]
    worst = max(stops, key=lambda s: s[1][2])
    print(f"final stops: {len(stops)} sentences end in a stop, {len(lifted)} lifted to {FINAL_STOP_LIFT_DB} dB"
          f" below the vowel (weakest before: {max(st[1] for _p, st in stops):.0f} dB); after: at most"
          f" {worst[1][2]:.0f} dB ({worst[0]})"
          + "".join(f"\n  {path}: {st[0]} {st[1]:.0f} -> {st[2]:.0f} dB" for path, st in lifted))
    problems = [f"speech: {path}: the final {st[0]} is {st[2]:.0f} dB below its vowel"
                for path, st in stops if st[2] > FINAL_STOP_DB]
    print("held sound  spectral change (dB, held / synthesis)  wobble (%, held / synthesis)")
    for phone, ((nat_flux, nat_wob), (flux, wob)) in sorted(HELD_STATS.items()):
        print(f"  {phone}         {flux:5.2f} / {nat_flux:5.2f}                          {wob:4.0f} / {nat_wob:4.0f}")
        if flux > nat_flux + STEADY_FLUX_DB or wob > nat_wob + STEADY_WOBBLE:
            problems.append(f"speech: the held {phone} changes more than the synthesis it was taken from")
    if problems:
        sys.exit("\n".join(problems))


if __name__ == "__main__":
    main()
