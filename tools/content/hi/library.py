#!/usr/bin/python3
"""The library artwork of the Hindi pack: the English pack's drawings (library/ and each activity's
library.py) with every caption in Hindi, in packs/hi/Assets/Library/.

The captions are outlines of Noto Sans Devanagari Bold, shaped by HarfBuzz (hi/shaping.py); a
Hindi caption is never wider than its English one by more than a quarter, and is set smaller when it would be.
Letter blocks and balls (the ABC of the logo, LETTER of the ride, BINGO) get Hindi letters in turn.
Pieces without a caption are the English files, copied (the app follows a link to a file only
when it stays inside the pack).

Usage (from tools/content): python3 -m hi.library LIBRARY_DIR
"""
import os
import shutil
import sys

from common.tables import REPO
from hi import manifest
from hi.shaping import Devanagari
from library import art, make_library
from library.pieces import PIECES, svg_doc

ENGLISH = os.path.join(REPO, "Assets", "Library")
WIDER = 1.25


def hindi_captions(shaper, captions, letters):
    """A stand-in for art.text: captions found in `captions` in Hindi; single letters take the
    next of `letters[activity]` while that activity draws."""
    english_text = art.text
    state = {"queue": []}

    def text(s, size, cx, cy, fill=art.WHITE, shadow=None, anchor="middle", spacing=0.0, outline=None,
             outline_w=0.0):
        hi = captions.get(s)
        if hi is None and len(s) == 1 and s.isalpha() and state["queue"]:
            hi = state["queue"].pop(0)
        if hi is None:
            return english_text(s, size, cx, cy, fill, shadow, anchor, spacing, outline, outline_w)
        room = art.text_width(s, size, spacing) * WIDER
        size = min(size, size * room / max(shaper.line_width(hi, size), 1e-6)) if len(s) > 1 else size
        d = shaper.outline(hi, size, cx, cy, anchor)
        out = []
        if outline:
            out.append(f'<path d="{d}" fill="{outline}" stroke="{outline}" stroke-width="{art.num(outline_w)}" '
                       f'stroke-linejoin="round"/>')
        if shadow:
            d2 = shaper.outline(hi, size, cx, cy + max(1.5, size * 0.05), anchor)
            out.append(f'<path d="{d2}" fill="{shadow}"/>')
        out.append(f'<path d="{d}" fill="{fill}"/>')
        return "".join(out)

    return text, state


def main(out):
    captions = dict(manifest.rows("captions.tsv"))
    letters = {}
    for activity, sequence in manifest.rows("caption-letters.tsv"):
        letters[activity] = sequence.split()
    shaper = Devanagari()
    text, state = hindi_captions(shaper, captions, letters)
    art.text = text  # ribbon() and the other drawing helpers look it up here
    for name, drawer in make_library.DRAWERS.items():
        drawer.text = text
        state["queue"] = list(letters.get(name, []))
        drawer.draw()
        if state["queue"]:
            sys.exit(f"library: {name} drew fewer letters than caption-letters.tsv gives it")

    os.makedirs(out, exist_ok=True)
    own = 0
    for _clip, name, w, h, body, _what in PIECES:
        doc = svg_doc(w, h, body)
        english = os.path.join(ENGLISH, name)
        with open(english, encoding="utf-8") as f:
            same = f.read() == doc
        if same:
            shutil.copyfile(english, os.path.join(out, name))
        else:
            with open(os.path.join(out, name), "w", encoding="utf-8") as f:
                f.write(doc)
            own += 1
    print(f"library: {len(PIECES)} drawings, {own} with Hindi captions")


if __name__ == "__main__":
    main(sys.argv[1])
