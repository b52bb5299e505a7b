"""Unicode Devanagari to the Kruti Dev 010 legacy encoding that the content file stores.

The app converts the other way (src/runtime/text/KrutiDev.cpp); the pack's test converts every
generated text back and compares it with the manifest, so this file only has to produce one
correct typing per text. It follows how a typist keys the text:
- the i-sign ि is keyed before its consonant cluster ("f"), the reph र् after its syllable ("Z");
- within a syllable the longest Unicode sequence that has its own key wins (ligatures such as
  त्र "=", half glyphs such as स् "L", the rakar "z");
- among keys for the same text an ASCII key wins over a cp1252 one, then the shorter one, then the
  first in the reference table.

The reference table is krutidev-unicode.tsv beside this file (legacy, Unicode, note); rows that are only
optional readings, depend on context or stand for a reordered sign are not used for typing.
"""

import os
import unicodedata

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "krutidev-unicode.tsv")

VIRAMA = "\u094D"
NUKTA = "\u093C"
I_SIGN = "\u093F"
RA = "\u0930"
MARKS = "\u0901\u0902"  # chandrabindu, anusvara: typed after the reph
SKIP_TAGS = ("[OPTIONAL]", "[CONTEXT]", "[PRE-I", "[REPH", "[II+REPH]")

# Punctuation of the font: the ASCII keys draw letters, so real punctuation has its own keys.
PUNCTUATION = {" ": " ", "-": "&", ",": "]", ".": "-", "?": "\\", "!": "!", "\u0964": "A", "\n": "\n"}


def _is_consonant(ch):
    return "\u0915" <= ch <= "\u0939" or "\u0958" <= ch <= "\u095F"


def _load():
    best = {}
    with open(TABLE, encoding="utf-8") as f:
        for order, line in enumerate(f):
            line = line.rstrip("\n")
            if not line:
                continue
            legacy, uni, note = (line.split("\t") + ["", ""])[:3]
            if any(tag in note for tag in SKIP_TAGS):
                continue
            uni = unicodedata.normalize("NFC", uni)
            rank = (not legacy.isascii(), len(legacy), order)
            if uni not in best or rank < best[uni][0]:
                best[uni] = (rank, legacy)
    keys = {u: v[1] for u, v in best.items()}
    # The visarga's key is also the font's colon; inside or at the end of a word it reads as ः.
    keys["\u0903"] = "%"
    return keys


_KEYS = _load()
_LONGEST = max(len(k) for k in _KEYS)


def _greedy(text):
    out = []
    i = 0
    while i < len(text):
        for n in range(min(_LONGEST, len(text) - i), 0, -1):
            key = _KEYS.get(text[i : i + n])
            if key is not None:
                out.append(key)
                i += n
                break
        else:
            raise ValueError("no legacy key for %r in %r" % (text[i], text))
    return "".join(out)


def _cluster_end(text, i):
    """End of the consonant cluster starting at i: consonant, nukta, (virama consonant nukta)*."""
    i += 1
    if i < len(text) and text[i] == NUKTA:
        i += 1
    while i + 1 < len(text) and text[i] == VIRAMA and _is_consonant(text[i + 1]):
        i += 2
        if i < len(text) and text[i] == NUKTA:
            i += 1
    return i


def _is_sign(ch):
    return unicodedata.category(ch) in ("Mn", "Mc") and ch != VIRAMA or ch == VIRAMA


def to_legacy(text):
    text = unicodedata.normalize("NFC", text)
    out = []
    i = 0
    while i < len(text):
        ch = text[i]
        if ch in PUNCTUATION:
            out.append(PUNCTUATION[ch])
            i += 1
            continue
        if ch.isdigit() and ch.isascii():
            out.append(ch)
            i += 1
            continue
        reph = False
        if ch == RA and i + 2 < len(text) and text[i + 1] == VIRAMA and _is_consonant(text[i + 2]):
            reph = True
            i += 2
            ch = text[i]
        if not _is_consonant(ch):
            if reph:
                raise ValueError("reph without a consonant in %r" % text)
            # An independent vowel with its signs.
            j = i + 1
            while j < len(text) and _is_sign(text[j]):
                j += 1
            out.append(_greedy(text[i:j]))
            i = j
            continue
        end = _cluster_end(text, i)
        j = end
        while j < len(text) and _is_sign(text[j]):
            j += 1
        signs = text[end:j]
        pre_i = I_SIGN in signs
        signs = signs.replace(I_SIGN, "", 1)
        trailing = ""
        while signs and signs[-1] in MARKS:
            trailing = signs[-1] + trailing
            signs = signs[:-1]
        body = _greedy(text[i:end] + signs)
        out.append(("f" if pre_i else "") + body + ("Z" if reph else "") + (_greedy(trailing) if trailing else ""))
        i = j
    return "".join(out)


if __name__ == "__main__":
    import sys

    for line in sys.stdin:
        print(to_legacy(line.rstrip("\n")))
