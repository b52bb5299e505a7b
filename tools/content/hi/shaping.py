"""Devanagari set as outlines for the pack's artwork: HarfBuzz (hb-shape) shapes the text, so the
i-sign stands before its consonant and the marks sit where the font puts them, and fontTools
draws the glyphs. Noto Sans Devanagari Bold, from fonts-noto-core."""
import json
import subprocess

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

from common import glyphs

FONT = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf"


def number(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


class Devanagari:
    """Lines of shaped text, one placed piece per cluster (a letter with its signs), with the
    measuring and placing calls of common.glyphs.Font, so the English drawing code sets Hindi."""

    def __init__(self, path=FONT):
        self.path = path
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.upm = self.font["head"].unitsPerEm
        # The headline and the baseline of क: the body of a line, where Latin has its capitals.
        pen = BoundsPen(self.glyphs)
        self.glyphs["kadeva"].draw(pen)
        self.body = (pen.bounds[1], pen.bounds[3])
        self.cap_height = pen.bounds[3]
        self._shaped = {}

    def shaped(self, text):
        if text not in self._shaped:
            r = subprocess.run(["hb-shape", "--output-format=json", self.path, text], capture_output=True,
                               text=True, check=True)
            self._shaped[text] = json.loads(r.stdout)
        return self._shaped[text]

    def line_width(self, text, size, tracking=0.0):
        return sum(g["ax"] for g in self.shaped(text)) * size / self.upm

    def line(self, text, size, x, baseline, tracking=0.0):
        """One glyphs.Glyph per cluster, set from x on the baseline."""
        s = size / self.upm
        clusters = []
        for g in self.shaped(text):
            if not clusters or clusters[-1][0] != g["cl"]:
                clusters.append((g["cl"], []))
            clusters[-1][1].append(g)
        out = []
        for _cl, gs in clusters:
            pen = SVGPathPen(self.glyphs, ntos=number)
            bounds = BoundsPen(self.glyphs)
            start = x
            for g in gs:
                at = (s, 0, 0, -s, x + g["dx"] * s, baseline - g["dy"] * s)
                self.glyphs[g["g"]].draw(TransformPen(pen, at))
                self.glyphs[g["g"]].draw(TransformPen(bounds, at))
                x += g["ax"] * s
            box = None
            if bounds.bounds:
                x0, y0, x1, y1 = bounds.bounds
                box = (x0, y0, x1, y1)
            out.append(glyphs.Glyph(text, pen.getCommands(), box, x - start))
            x += tracking
        return out

    def glyph(self, text, size, x, baseline):
        """The whole text as one piece."""
        placed = self.line(text, size, x, baseline)
        d = "".join(g.d for g in placed)
        boxes = [g.box for g in placed if g.box]
        return glyphs.Glyph(text, d, glyphs.union(boxes) if boxes else None, sum(g.advance for g in placed))

    def bounds(self, text, size):
        return self.glyph(text, size, 0, 0).box

    def outline(self, text, size, cx, cy, anchor="middle"):
        """Path data of the text with its body centred on cy."""
        w = self.line_width(text, size)
        x = {"middle": cx - w / 2, "start": cx, "end": cx - w}[anchor]
        base = cy + (self.body[0] + self.body[1]) / 2 * size / self.upm
        return self.glyph(text, size, x, base).d


class Translated:
    """A font that sets the texts of `hindi` ({English: Hindi}) in Devanagari and every other text in
    `english`: the English pictures' code, unchanged, draws their Hindi versions."""

    def __init__(self, english, devanagari, hindi):
        self.english, self.devanagari, self.hindi = english, devanagari, hindi
        self.cap_height = english.cap_height

    def _pick(self, text):
        if text in self.hindi:
            return self.devanagari, self.hindi[text]
        return self.english, text

    def line_width(self, text, size, tracking=0.0):
        font, text = self._pick(text)
        return font.line_width(text, size, tracking)

    def line(self, text, size, x, baseline, tracking=0.0):
        font, text = self._pick(text)
        return font.line(text, size, x, baseline, tracking)

    def glyph(self, text, size, x, baseline):
        font, text = self._pick(text)
        return font.glyph(text, size, x, baseline)

    def bounds(self, text, size):
        font, text = self._pick(text)
        return font.bounds(text, size)
