#!/usr/bin/python3
"""Pictures of the Hindi pack: Letters/<id>.svg, BingoImages/<id>.svg and WordImages/<word>.svg.

Letters are Noto Sans Devanagari outlines in the English pack's letter style (colour per
letter, white rim, shadow; plain ink for the bingo drawings). A letter is one or two glyphs: the
conjuncts are the font's ligature glyphs, looked up by name because fontTools does not shape; a
trailing anusvara or visarga follows its vowel (the anusvara is a mark drawn back over it).
Word pictures are Twemoji, sized like the English ones.

Usage (from tools/content): python3 -m hi.pictures IMAGES_DIR TWEMOJI_DIR
"""
import os
import sys

from common import glyphs, letter_pictures
from common.colours import letter_colour
from common.letter_pictures import BINGO_H, BINGO_W, LETTER_H, LETTER_W
from common.word_pictures import sized
from hi import manifest

# The face the app draws Devanagari with, as shipped in the English pack.
FONT = os.path.join(manifest.REPO, "Assets", "Fonts", "NotoSansDevanagari-Regular.ttf")
LIGATURES = {"क्ष": "kassadeva", "त्र": "taradeva", "ज्ञ": "janyadeva", "श्र": "sharadeva"}


class Devanagari(glyphs.Font):
    def names(self, text):
        if text in LIGATURES:
            return [LIGATURES[text]]
        return [self._name(c) for c in text]

    def outline(self, text, size, x, baseline):
        """Path data and ink box of the text set from x on the baseline."""
        from fontTools.pens.boundsPen import BoundsPen
        from fontTools.pens.svgPathPen import SVGPathPen
        from fontTools.pens.transformPen import TransformPen

        s = size / self.upm
        d = []
        box = None
        for name in self.names(text):
            pen = SVGPathPen(self.glyphs, ntos=lambda v: ("%.1f" % v).rstrip("0").rstrip("."))
            self.glyphs[name].draw(TransformPen(pen, (s, 0, 0, -s, x, baseline)))
            d.append(pen.getCommands())
            bp = BoundsPen(self.glyphs)
            self.glyphs[name].draw(TransformPen(bp, (s, 0, 0, -s, x, baseline)))
            if bp.bounds:
                box = bp.bounds if box is None else glyphs.union([box, bp.bounds])
            x += self.font["hmtx"][name][0] * s
        return "".join(d), box


def fit(font, texts, width, height, pad):
    size = 100.0
    widest = tallest = 0.0
    for t in texts:
        _d, (x0, y0, x1, y1) = font.outline(t, size, 0, 0)
        widest, tallest = max(widest, x1 - x0), max(tallest, y1 - y0)
    return size * min((width - 2 * pad) / widest, (height - 2 * pad) / tallest)


def placed(font, text, size, width, height):
    _d, (x0, y0, x1, y1) = font.outline(text, size, 0, 0)
    return font.outline(text, size, (width - (x1 - x0)) / 2 - x0, (height - (y1 - y0)) / 2 - y0)[0]


def main(images, twemoji):
    font = Devanagari(FONT)
    all_letters = manifest.letters()
    texts = [l.text for l in all_letters]
    os.makedirs(os.path.join(images, "Letters"), exist_ok=True)
    os.makedirs(os.path.join(images, "BingoImages"), exist_ok=True)
    os.makedirs(os.path.join(images, "WordImages"), exist_ok=True)
    letter_size = fit(font, texts, LETTER_W, LETTER_H, 22)
    bingo_size = fit(font, texts, BINGO_W, BINGO_H, 10)
    for i, letter in enumerate(all_letters):
        with open(os.path.join(images, "Letters", "%d.svg" % letter.id), "w") as f:
            f.write(letter_pictures.letter_svg(placed(font, letter.text, letter_size, LETTER_W, LETTER_H),
                                                letter_colour(i), "g%d" % letter.id))
        with open(os.path.join(images, "BingoImages", "%d.svg" % letter.id), "w") as f:
            f.write(letter_pictures.bingo_svg(placed(font, letter.text, bingo_size, BINGO_W, BINGO_H)))
    count = 0
    for letter in all_letters:
        for w in letter.words:
            path = os.path.join(twemoji, w.picture + ".svg")
            if not os.path.isfile(path):
                raise SystemExit("pictures: no picture for %s: %s" % (w.text, path))
            with open(path, encoding="utf-8") as f:
                svg = sized(f.read(), path)
            with open(os.path.join(images, "WordImages", w.file + ".svg"), "w", encoding="utf-8") as f:
                f.write(svg)
            count += 1
    print("pictures: %d letters, %d bingo drawings, %d word pictures" % (len(all_letters), len(all_letters), count))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
