"""Font outlines as SVG path data, so the pictures need no font at run time.

Run with /usr/bin/python3: it has python3-fonttools, the python3 first on PATH may not.
"""

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

ANDIKA_DIR = "/usr/share/fonts/truetype/andika/"


class Glyph:
    """One placed glyph: its path data in picture coordinates and its box there."""

    def __init__(self, char, d, box, advance):
        self.char = char
        self.d = d
        self.box = box  # (x0, y0, x1, y1) in picture units, y down; None for blanks
        self.advance = advance


class Font:
    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upm = self.font["head"].unitsPerEm
        self.cap_height = self.font["OS/2"].sCapHeight
        self.x_height = self.font["OS/2"].sxHeight

    def _name(self, char):
        name = self.cmap.get(ord(char))
        if name is None:
            raise ValueError("glyph missing from font: %r" % char)
        return name

    def advance(self, char, size):
        return self.font["hmtx"][self._name(char)][0] * size / self.upm

    def bounds(self, char, size):
        """Ink box of one glyph at the origin, y down, or None for a blank."""
        pen = BoundsPen(self.glyphs)
        self.glyphs[self._name(char)].draw(pen)
        if pen.bounds is None:
            return None
        s = size / self.upm
        x0, y0, x1, y1 = pen.bounds
        return (x0 * s, -y1 * s, x1 * s, -y0 * s)

    def glyph(self, char, size, x, baseline):
        """The glyph with its origin at (x, baseline), scaled so that one em is `size` units."""
        s = size / self.upm
        name = self._name(char)
        pen = SVGPathPen(self.glyphs, ntos=lambda v: ("%.1f" % v).rstrip("0").rstrip("."))
        self.glyphs[name].draw(TransformPen(pen, (s, 0, 0, -s, x, baseline)))
        b = self.bounds(char, size)
        box = None if b is None else (b[0] + x, b[1] + baseline, b[2] + x, b[3] + baseline)
        return Glyph(char, pen.getCommands(), box, self.advance(char, size))

    def line(self, text, size, x, baseline, tracking=0.0):
        """Glyphs of a text set on one line from x; tracking is extra space per glyph in units."""
        out = []
        for char in text:
            g = self.glyph(char, size, x, baseline)
            out.append(g)
            x += g.advance + tracking
        return out

    def line_width(self, text, size, tracking=0.0):
        return sum(self.advance(c, size) for c in text) + tracking * max(len(text) - 1, 0)


def union(boxes):
    boxes = [b for b in boxes if b is not None]
    return (
        min(b[0] for b in boxes),
        min(b[1] for b in boxes),
        max(b[2] for b in boxes),
        max(b[3] for b in boxes),
    )


def andika(bold=True):
    return Font(ANDIKA_DIR + ("Andika-Bold.ttf" if bold else "Andika-Regular.ttf"))
