"""Drawing kit shared by the library generator: palette, text outlines, Twemoji pieces and the
sticker look (white rim, darker base, flat face, soft highlight) that every button and panel uses."""

import math
import os
import re

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
TWEMOJI_DIR = os.path.join(HERE, "twemoji")
FONT_PATH = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"

# Flat, bright palette close to Twemoji's own colours so drawn pieces and emoji sit together.
RED = "#E8384F"
ORANGE = "#F4900C"
YELLOW = "#FFCC4D"
GREEN = "#5DBB46"
BLUE = "#3B9BE8"
PURPLE = "#9B6BD6"
PINK = "#FF6FA8"
CYAN = "#22C3C3"
CREAM = "#FFF7E0"
INK = "#3D2B1F"
WHITE = "#FFFFFF"

# The eight colour frames of guns, balloons and bursts, in frame order 1 to 8.
EIGHT = [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE, PINK, CYAN]
EIGHT_NAMES = ["red", "orange", "yellow", "green", "blue", "purple", "pink", "cyan"]


def _rgb(c):
    c = c.lstrip("#")
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def _hex(rgb):
    return "#" + "".join(f"{max(0, min(255, round(v))):02X}" for v in rgb)


def darken(c, f=0.72):
    return _hex([v * f for v in _rgb(c)])


def lighten(c, f=0.35):
    return _hex([v + (255 - v) * f for v in _rgb(c)])


def num(v):
    """Short, stable number text for path data."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# ---------------------------------------------------------------- text as outlines

class _Font:
    def __init__(self, path):
        self.tt = TTFont(path)
        self.glyphs = self.tt.getGlyphSet()
        self.cmap = self.tt.getBestCmap()
        self.upm = self.tt["head"].unitsPerEm
        self.cap = self.tt["OS/2"].sCapHeight or int(self.upm * 0.7)
        self.hmtx = self.tt["hmtx"]

    def advance(self, ch):
        return self.hmtx[self.cmap[ord(ch)]][0]


_font = None


def font():
    global _font
    if _font is None:
        _font = _Font(FONT_PATH)
    return _font


def text_width(s, size, spacing=0.0):
    f = font()
    return sum(f.advance(ch) for ch in s) * size / f.upm + spacing * max(0, len(s) - 1)


def text_d(s, size, cx, cy, anchor="middle", spacing=0.0):
    """Path data of s in Andika Bold, capitals centred vertically on cy."""
    f = font()
    scale = size / f.upm
    w = text_width(s, size, spacing)
    x = {"middle": cx - w / 2, "start": cx, "end": cx - w}[anchor]
    base = cy + f.cap * scale / 2
    pen = SVGPathPen(f.glyphs, ntos=num)
    for ch in s:
        name = f.cmap[ord(ch)]
        f.glyphs[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, base)))
        x += f.advance(ch) * scale + spacing
    return pen.getCommands()


def text(s, size, cx, cy, fill=WHITE, shadow=None, anchor="middle", spacing=0.0, outline=None,
         outline_w=0.0):
    """Caption outlines; a darker copy 2 px lower gives the sticker depth; an optional outline
    keeps a caption readable on any background."""
    d = text_d(s, size, cx, cy, anchor, spacing)
    out = []
    if outline:
        out.append(f'<path d="{d}" fill="{outline}" stroke="{outline}" stroke-width="{num(outline_w)}" '
                   f'stroke-linejoin="round"/>')
    if shadow:
        d2 = text_d(s, size, cx, cy + max(1.5, size * 0.05), anchor, spacing)
        out.append(f'<path d="{d2}" fill="{shadow}"/>')
    out.append(f'<path d="{d}" fill="{fill}"/>')
    return "".join(out)


# ---------------------------------------------------------------- Twemoji pieces

def emoji(code, x, y, size, extra=""):
    """Inline a Twemoji drawing (36 x 36 units) at x, y scaled to size."""
    with open(os.path.join(TWEMOJI_DIR, code + ".svg"), encoding="utf-8") as fh:
        src = fh.read()
    inner = re.sub(r"^.*?<svg[^>]*>", "", src, flags=re.S)
    inner = re.sub(r"</svg>\s*$", "", inner)
    return f'<g transform="translate({num(x)} {num(y)}) scale({num(size / 36)})"{extra}>{inner}</g>'


# ---------------------------------------------------------------- shapes

def rrect(x, y, w, h, r, fill, extra=""):
    return (f'<rect x="{num(x)}" y="{num(y)}" width="{num(w)}" height="{num(h)}" rx="{num(r)}" '
            f'fill="{fill}"{extra}/>')


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(r)}" fill="{fill}"{extra}/>'


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{num(cx)}" cy="{num(cy)}" rx="{num(rx)}" ry="{num(ry)}" fill="{fill}"{extra}/>'


def star_d(cx, cy, r_out, r_in, points=5, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / points)
        pts.append(f"{num(cx + r * math.cos(a))} {num(cy + r * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def place(glyph, cx, cy, size):
    """Put a glyph drawn in a 100 x 100 box centred on cx, cy at the given size."""
    s = size / 100
    return f'<g transform="translate({num(cx - size / 2)} {num(cy - size / 2)}) scale({num(s)})">{glyph}</g>'


def sticker_circle(S, face, glyph=None, glyph_size=0.52, cx=None, cy=None):
    """Round button: white rim, darker base peeking below, flat face, soft highlight, white glyph
    with a darker drop. glyph is a function (colour, background) -> svg in a 100 box."""
    cx = S / 2 if cx is None else cx
    cy = S / 2 if cy is None else cy
    R = S / 2
    dark = darken(face)
    rf = R - max(4, S * 0.07)
    d = max(1.5, S * 0.025)
    out = [circle(cx, cy + d * 0.6, R - 1, "#000", ' opacity="0.12"'),
           circle(cx, cy - d * 0.4, R - 1, WHITE),
           circle(cx, cy + d * 0.6, rf, dark),
           circle(cx, cy - d * 0.9, rf, face),
           ellipse(cx - rf * 0.28, cy - rf * 0.52, rf * 0.5, rf * 0.22, WHITE,
                   f' opacity="0.28" transform="rotate(-25 {num(cx - rf * 0.28)} {num(cy - rf * 0.52)})"')]
    if glyph:
        g = S * glyph_size
        out.append(place(glyph(dark, face), cx, cy - d * 0.9 + max(1.5, S * 0.03), g))
        out.append(place(glyph(WHITE, face), cx, cy - d * 0.9, g))
    return "".join(out)


def sticker_pill(w, h, face, x=0, y=0, r=None):
    """Rounded-rectangle button body in the sticker look (caption added by the caller)."""
    r = h / 2 if r is None else r
    dark = darken(face)
    inset = max(4, h * 0.08)
    return "".join([
        rrect(x + 1, y + 3, w - 2, h - 4, r, "#000", ' opacity="0.12"'),
        rrect(x + 1, y + 1, w - 2, h - 4, r, WHITE),
        rrect(x + inset, y + inset + 2, w - 2 * inset, h - 2 * inset - 3, r - inset, dark),
        rrect(x + inset, y + inset - 1, w - 2 * inset, h - 2 * inset - 3, r - inset, face),
        rrect(x + inset + h * 0.25, y + inset + 2, w * 0.45, h * 0.16, h * 0.08, WHITE, ' opacity="0.28"'),
    ])


def card(x, y, w, h, face=CREAM, r=28, rim=WHITE, rim_w=8):
    """Panel: soft shadow, white rim, flat face."""
    return "".join([
        rrect(x + 2, y + 8, w - 4, h - 4, r, "#000", ' opacity="0.18"'),
        rrect(x, y, w, h, r, rim),
        rrect(x + rim_w, y + rim_w, w - 2 * rim_w, h - 2 * rim_w, r - rim_w * 0.6, face),
    ])


def ribbon(cx, cy, w, h, face, label=None, size=None):
    """Banner ribbon with folded tails, for titles drawn into the artwork."""
    dark = darken(face)
    t = h * 0.7
    x0, x1 = cx - w / 2, cx + w / 2
    y0, y1 = cy - h / 2, cy + h / 2
    out = [
        f'<path d="M{num(x0 - t)} {num(y0 + h * 0.3)} H{num(x0 + t)} V{num(y1 + h * 0.3)} H{num(x0 - t)} '
        f'L{num(x0 - t * 0.55)} {num(cy + h * 0.3)} Z" fill="{dark}"/>',
        f'<path d="M{num(x1 + t)} {num(y0 + h * 0.3)} H{num(x1 - t)} V{num(y1 + h * 0.3)} H{num(x1 + t)} '
        f'L{num(x1 + t * 0.55)} {num(cy + h * 0.3)} Z" fill="{dark}"/>',
        f'<path d="M{num(x0)} {num(y1)} L{num(x0 + t * 0.6)} {num(y1 + h * 0.3)} V{num(y1)} Z" fill="{darken(dark)}"/>',
        f'<path d="M{num(x1)} {num(y1)} L{num(x1 - t * 0.6)} {num(y1 + h * 0.3)} V{num(y1)} Z" fill="{darken(dark)}"/>',
        rrect(x0, y0, w, h, h * 0.18, face),
        rrect(x0 + 10, y0 + 6, w - 20, h * 0.14, h * 0.07, WHITE, ' opacity="0.25"'),
    ]
    if label:
        out.append(text(label, size or h * 0.55, cx, cy, WHITE, dark, spacing=1))
    return "".join(out)


# ---------------------------------------------------------------- glyphs (100 x 100 box)

def g_x(c, bg):
    return (f'<path d="M28 28 L72 72 M72 28 L28 72" stroke="{c}" stroke-width="17" '
            f'stroke-linecap="round" fill="none"/>')


def g_check(c, bg):
    return (f'<path d="M22 52 L42 72 L79 30" stroke="{c}" stroke-width="17" stroke-linecap="round" '
            f'stroke-linejoin="round" fill="none"/>')


def g_play(c, bg):
    return (f'<path d="M36 22 L80 50 L36 78 Z" fill="{c}" stroke="{c}" stroke-width="12" '
            f'stroke-linejoin="round"/>')


def g_house(c, bg):
    return (f'<path d="M12 50 L50 17 L88 50" stroke="{c}" stroke-width="12" stroke-linecap="round" '
            f'stroke-linejoin="round" fill="none"/>'
            f'<path d="M25 47 L50 26 L75 47 V80 Q75 86 69 86 H31 Q25 86 25 80 Z" fill="{c}"/>'
            f'<rect x="42" y="60" width="16" height="26" rx="5" fill="{bg}"/>')


def _speaker_body(c):
    return (f'<path d="M14 38 H30 L50 21 V79 L30 62 H14 Z" fill="{c}" stroke="{c}" stroke-width="8" '
            f'stroke-linejoin="round"/>')


def g_speaker(c, bg):
    return (_speaker_body(c) +
            f'<path d="M62 37 Q70 50 62 63 M72 26 Q87 50 72 74" stroke="{c}" stroke-width="8" '
            f'stroke-linecap="round" fill="none"/>')


def g_muted(c, bg):
    return (_speaker_body(c) +
            f'<path d="M63 38 L85 62 M85 38 L63 62" stroke="{c}" stroke-width="9" stroke-linecap="round" '
            f'fill="none"/>')


def g_info(c, bg):
    return f'<circle cx="50" cy="23" r="10" fill="{c}"/><rect x="40" y="40" width="20" height="46" rx="9" fill="{c}"/>'


def g_question(c, bg):
    return f'<path d="{text_d("?", 92, 50, 50)}" fill="{c}"/>'


def g_replay(c, bg):
    cx, cy, r = 50, 52, 29
    def pt(deg, rad=r):
        a = math.radians(deg)
        return cx + rad * math.cos(a), cy + rad * math.sin(a)
    x0, y0 = pt(-62)
    x1, y1 = pt(205)
    a = math.radians(205)
    tx, ty = -math.sin(a), math.cos(a)
    nx, ny = math.cos(a), math.sin(a)
    tip = (x1 + tx * 20, y1 + ty * 20)
    b1 = (x1 + nx * 16 - tx * 2, y1 + ny * 16 - ty * 2)
    b2 = (x1 - nx * 16 - tx * 2, y1 - ny * 16 - ty * 2)
    return (f'<path d="M{num(x0)} {num(y0)} A{r} {r} 0 1 1 {num(x1)} {num(y1)}" stroke="{c}" '
            f'stroke-width="13" stroke-linecap="round" fill="none"/>'
            f'<path d="M{num(b1[0])} {num(b1[1])} L{num(tip[0])} {num(tip[1])} L{num(b2[0])} {num(b2[1])} Z" '
            f'fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>')


def g_star(c, bg):
    return (f'<path d="{star_d(50, 53, 42, 19)}" fill="{c}" stroke="{c}" stroke-width="8" '
            f'stroke-linejoin="round"/>')


def heart_d(cx, cy, s):
    """Heart s wide, centred."""
    k = s / 100
    def p(x, y):
        return f"{num(cx + (x - 50) * k)} {num(cy + (y - 50) * k)}"
    return (f"M{p(50, 88)} C{p(20, 66)} {p(4, 48)} {p(6, 32)} C{p(8, 14)} {p(34, 6)} {p(50, 26)} "
            f"C{p(66, 6)} {p(92, 14)} {p(94, 32)} C{p(96, 48)} {p(80, 66)} {p(50, 88)} Z")


def g_heart(c, bg):
    return f'<path d="{heart_d(50, 50, 90)}" fill="{c}"/>'


def g_grid(c, bg):
    return "".join(rrect(x, y, 32, 32, 9, c) for x in (14, 54) for y in (14, 54))


def g_envelope(c, bg):
    return (f'<rect x="10" y="24" width="80" height="54" rx="9" fill="{c}"/>'
            f'<path d="M16 30 L50 56 L84 30" stroke="{bg}" stroke-width="7" stroke-linecap="round" '
            f'stroke-linejoin="round" fill="none"/>')


def g_exit(c, bg):
    return (f'<path d="M46 16 H24 Q18 16 18 22 V78 Q18 84 24 84 H46" stroke="{c}" stroke-width="11" '
            f'stroke-linecap="round" stroke-linejoin="round" fill="none"/>'
            f'<path d="M40 50 H82 M66 32 L84 50 L66 68" stroke="{c}" stroke-width="11" stroke-linecap="round" '
            f'stroke-linejoin="round" fill="none"/>')


def g_abc(c, bg):
    return f'<path d="{text_d("ABC", 46, 50, 50, spacing=-1)}" fill="{c}"/>'


def g_f(c, bg):
    return f'<path d="{text_d("f", 96, 52, 46)}" fill="{c}"/>'


def g_bird(c, bg):
    return (f'<path d="M30 52 L6 36 L12 62 Z" fill="{c}" stroke="{c}" stroke-width="4" stroke-linejoin="round"/>'
            f'<ellipse cx="48" cy="58" rx="28" ry="23" fill="{c}"/>'
            f'<circle cx="66" cy="38" r="17" fill="{c}"/>'
            f'<path d="M80 32 L96 39 L80 45 Z" fill="{c}" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M30 54 Q46 72 62 56" stroke="{bg}" stroke-width="5" stroke-linecap="round" fill="none"/>'
            f'<circle cx="70" cy="35" r="4" fill="{bg}"/>')


def g_arrow_right(c, bg):
    return (f'<path d="M14 50 H70 M52 26 L80 50 L52 74" stroke="{c}" stroke-width="16" '
            f'stroke-linecap="round" stroke-linejoin="round" fill="none"/>')


def round_button(S, face, glyph, size=0.52):
    return sticker_circle(S, face, glyph, size)


# The size of the big round buttons of the game-over and result views.
GO_BTN = 130
