"""Builds the stroke file of the English pack (Assets/xml/strokes.xml) from strokes.tsv and the
pack's children's font: for every letter form its outline, drawn from the font, and its strokes,
each laid on the middle of the glyph's own stroke so that the path a child follows runs down the
centre of the ink. With --proof FILE.svg also draws every form with its numbered strokes.

Coordinates of the output: 1000 units to the em, x from the form's pen origin to the right, y down
from the ascent line (the baseline lies at `ascent`).

Usage (from tools/content): python3 -m activities.tracing.strokes [--proof FILE.svg]"""
import argparse
import math
import os
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

from common.tables import REPO

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = os.path.join(REPO, "Assets", "Fonts", "Andika-Regular.ttf")
EM = 1000
# The corridor a stroke is judged in, as a share of the em (the app reads it from the file).
CORRIDOR = 0.12
STEP = 12           # font units between samples of a stroke
INSET = 40          # how far into the ink a sample that missed it is put
STROKE_WIDEST = 210  # font units: the ink across one stroke of the font is never wider
SMOOTHING = 11      # samples the moves onto the middle are filtered over
MOVED = 60          # a table path this far off the ink is reported, to be drawn better


class FlatPen(BasePen):
    """The glyph's contours as polygons, curves cut into short lines."""

    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.contours = []

    def _moveTo(self, p):
        self.contours.append([p])

    def _lineTo(self, p):
        self.contours[-1].append(p)

    def _qCurveToOne(self, c, p):
        a = self.contours[-1][-1]
        for i in range(1, 9):
            t = i / 8
            u = 1 - t
            self.contours[-1].append((u * u * a[0] + 2 * u * t * c[0] + t * t * p[0],
                                      u * u * a[1] + 2 * u * t * c[1] + t * t * p[1]))

    def _curveToOne(self, c1, c2, p):
        a = self.contours[-1][-1]
        for i in range(1, 13):
            t = i / 12
            u = 1 - t
            self.contours[-1].append(tuple(u**3 * a[k] + 3 * u * u * t * c1[k] + 3 * u * t * t * c2[k] + t**3 * p[k]
                                           for k in range(2)))

    def _closePath(self):
        pass


class OutlinePen(BasePen):
    """Path data of the outline in the output's units: absolute M, L, Q and Z only, so that the app
    and the checker read it with a few lines of their own."""

    def __init__(self, glyphSet, to_em):
        super().__init__(glyphSet)
        self.to_em = to_em
        self.parts = []

    def _xy(self, p):
        x, y = self.to_em(p)
        return f"{number(x)} {number(y)}"

    def _moveTo(self, p):
        self.parts.append("M " + self._xy(p))

    def _lineTo(self, p):
        self.parts.append("L " + self._xy(p))

    def _qCurveToOne(self, c, p):
        self.parts.append(f"Q {self._xy(c)} {self._xy(p)}")

    def _curveToOne(self, c1, c2, p):
        raise ValueError("cubic outlines are not expected in a TrueType font")

    def _closePath(self):
        self.parts.append("Z")

    def data(self):
        return " ".join(self.parts)


def inside(contours, x, y):
    """Non-zero winding, as fonts fill."""
    winding = 0
    for poly in contours:
        n = len(poly)
        for i in range(n):
            (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
            if y0 <= y < y1 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) > 0:
                winding += 1
            elif y1 <= y < y0 and (x1 - x0) * (y - y0) - (x - x0) * (y1 - y0) < 0:
                winding -= 1
    return winding != 0


def arc_points(cx, cy, rx, ry, a0, a1):
    steps = max(2, math.ceil(abs(a1 - a0) / 5))
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def parse_path(text):
    """Authored path -> list of segments: ('M', p), ('L', p), ('Q', c, p); an arc
    "A cx cy rx ry from to" (degrees, 0 to the right, 90 down) becomes lines, and may start a path."""
    tokens = text.replace(",", " ").split()
    segs, i = [], 0
    while i < len(tokens):
        cmd = tokens[i]
        nums = []
        i += 1
        while i < len(tokens) and tokens[i] not in ("M", "L", "Q", "A"):
            nums.append(float(tokens[i]))
            i += 1
        want = {"M": 2, "L": 2, "Q": 4, "A": 6}.get(cmd)
        if want is None or len(nums) != want or (cmd == "M" and segs) or (not segs and cmd not in "MA"):
            raise ValueError(f"bad path {text!r}")
        if cmd == "A":
            pts = arc_points(*nums)
            if not segs:
                segs.append(("M", pts[0]))
            segs += [("L", p) for p in pts]
            continue
        pts = [(nums[k], nums[k + 1]) for k in range(0, want, 2)]
        segs.append((cmd, *pts))
    return segs


def polyline(segs, to_font):
    pts = [to_font(segs[0][1])]
    for seg in segs[1:]:
        if seg[0] == "L":
            pts.append(to_font(seg[1]))
        else:
            a, c, p = pts[-1], to_font(seg[1]), to_font(seg[2])
            for i in range(1, 17):
                t = i / 16
                u = 1 - t
                pts.append((u * u * a[0] + 2 * u * t * c[0] + t * t * p[0],
                            u * u * a[1] + 2 * u * t * c[1] + t * t * p[1]))
    return pts


def resample(pts, step):
    out = [pts[0]]
    carry = 0.0
    for a, b in zip(pts, pts[1:]):
        seg = math.dist(a, b)
        pos = step - carry
        while pos <= seg:
            t = pos / seg
            out.append((a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])))
            pos += step
        carry = (carry + seg) % step if seg > 0 else carry
    if math.dist(out[-1], pts[-1]) > 1:
        out.append(pts[-1])
    return out


def simplify(pts, tolerance):
    """Douglas-Peucker: the fewest points within `tolerance` of the sampled path."""
    if len(pts) < 3:
        return pts
    a, b = pts[0], pts[-1]
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy)
    far, index = -1, 0
    for i, p in enumerate(pts[1:-1], 1):
        dist = (abs(dy * (p[0] - a[0]) - dx * (p[1] - a[1])) / length) if length else math.dist(p, a)
        if dist > far:
            far, index = dist, i
    if far <= tolerance:
        return [a, b]
    return simplify(pts[:index + 1], tolerance)[:-1] + simplify(pts[index:], tolerance)


def crossings(contours, p, d):
    """Distances u along p + u d where the line crosses the outline."""
    out = []
    for poly in contours:
        for a, b in zip(poly, poly[1:] + poly[:1]):
            ex, ey = b[0] - a[0], b[1] - a[1]
            den = d[0] * ey - d[1] * ex
            if abs(den) < 1e-12:
                continue
            wx, wy = a[0] - p[0], a[1] - p[1]
            u = (wx * ey - wy * ex) / den
            v = (wx * d[1] - wy * d[0]) / den
            if 0 <= v < 1:
                out.append(u)
    return sorted(out)


def corners(pts):
    """The points where a polyline turns by more than a few degrees (the tip of a V, the turns of
    a Z): across such a point the ink has no single middle."""
    out = []
    for a, b, c in zip(pts, pts[1:], pts[2:]):
        u = (b[0] - a[0], b[1] - a[1])
        v = (c[0] - b[0], c[1] - b[1])
        nu, nv = math.hypot(*u), math.hypot(*v)
        if nu and nv and (u[0] * v[0] + u[1] * v[1]) / (nu * nv) < math.cos(math.radians(25)):
            out.append(b)
    return out


def centre(contours, pts, turns):
    """Moves the samples across the path onto the middle of the glyph's stroke. Where the ink
    across is wider than a stroke (a crossing, a joint) or the path turns a corner, the move is
    taken from the samples around; the moves are then filtered along the path, so the path follows
    the ink without kinks."""
    normals, moves = [], []
    for i, p in enumerate(pts):
        a, b = pts[max(0, i - 1)], pts[min(len(pts) - 1, i + 1)]
        tx, ty = b[0] - a[0], b[1] - a[1]
        norm = math.hypot(tx, ty) or 1
        d = (-ty / norm, tx / norm)
        normals.append(d)
        move = None
        if all(math.dist(p, t) > STROKE_WIDEST / 2 for t in turns):
            us = crossings(contours, p, d)
            for u0, u1 in zip(us, us[1:]):
                if u0 <= 0 <= u1 and u1 - u0 <= STROKE_WIDEST:
                    mid = (u0 + u1) / 2
                    if inside(contours, p[0] + mid * d[0], p[1] + mid * d[1]):
                        move = mid
        moves.append(move)
    known = [i for i, m in enumerate(moves) if m is not None]
    if not known:
        return pts
    for i, m in enumerate(moves):
        if m is None:
            before = max((k for k in known if k < i), default=None)
            after = min((k for k in known if k > i), default=None)
            if before is None:
                moves[i] = moves[after]
            elif after is None:
                moves[i] = moves[before]
            else:
                t = (i - before) / (after - before)
                moves[i] = moves[before] * (1 - t) + moves[after] * t

    def window(values, i):
        half = SMOOTHING // 2
        return values[max(0, i - half):i + half + 1]

    # A median first: a joint that widens the ink for a few samples moves none of them.
    moves = [sorted(window(moves, i))[len(window(moves, i)) // 2] for i in range(len(moves))]
    moves = [sum(window(moves, i)) / len(window(moves, i)) for i in range(len(moves))]
    return [(p[0] + m * d[0], p[1] + m * d[1]) for p, m, d in zip(pts, moves, normals)]


def nearest_on_outline(contours, p):
    best, where = math.inf, p
    for poly in contours:
        for a, b in zip(poly, poly[1:] + poly[:1]):
            ex, ey = b[0] - a[0], b[1] - a[1]
            span = ex * ex + ey * ey
            t = 0 if span == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ex + (p[1] - a[1]) * ey) / span))
            q = (a[0] + t * ex, a[1] + t * ey)
            d = math.dist(p, q)
            if d < best:
                best, where = d, q
    return where, best


def pull_in(contours, pts):
    """Samples that miss the ink (the table is drawn by eye) go to the nearest ink and a little
    into it; returns the points and the largest move, which the build reports when it is large."""
    out, worst = [], 0.0
    for p in pts:
        if inside(contours, *p):
            out.append(p)
            continue
        q, d = nearest_on_outline(contours, p)
        ux, uy = (q[0] - p[0]) / (d or 1), (q[1] - p[1]) / (d or 1)
        for depth in (INSET, INSET / 2, 2):
            r = (q[0] + ux * depth, q[1] + uy * depth)
            if inside(contours, *r):
                break
        out.append(r)
        worst = max(worst, d + depth)
    return out, worst


def smooth(pts):
    return [pts[0]] + [((a[0] + 2 * b[0] + c[0]) / 4, (a[1] + 2 * b[1] + c[1]) / 4)
                       for a, b, c in zip(pts, pts[1:], pts[2:])] + [pts[-1]]


def dot_centre(contours, p):
    """The middle of the contour (the dot of an i or j) nearest to the authored point."""
    def centroid(poly):
        return (sum(q[0] for q in poly) / len(poly), sum(q[1] for q in poly) / len(poly))
    poly = min(contours, key=lambda c: math.dist(centroid(c), p))
    return centroid(poly)


def read_table(path):
    forms = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.rstrip("\n").split("\t")
            if len(cols) != 4:
                sys.exit(f"{path}:{n}: want 4 columns, got {len(cols)}")
            form, number, path_text, _how = cols
            strokes = forms.setdefault(form, [])
            if int(number) != len(strokes) + 1:
                sys.exit(f"{path}:{n}: stroke {number} of {form} out of order")
            strokes.append(parse_path(path_text))
    return forms


def build(table, font_path):
    font = TTFont(font_path)
    upm = font["head"].unitsPerEm
    k = EM / upm
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    top = max(font["glyf"][cmap[ord(c)]].yMax for c in table)  # the tallest form touches the top
    top = math.ceil(top / 50) * 50 + 50
    ascent = round(top * k)
    descent = round(-min(font["glyf"][cmap[ord(c)]].yMin for c in table) * k) + 25
    forms, moved = [], []
    for char, strokes in table.items():
        name = cmap[ord(char)]
        glyf = font["glyf"][name]
        pen = FlatPen(glyphs)
        glyphs[name].draw(pen)
        contours = pen.contours
        box = (glyf.xMin, glyf.yMin, glyf.xMax, glyf.yMax)

        def to_font(p, box=box):
            return (box[0] + p[0] / 100 * (box[2] - box[0]), box[3] - p[1] / 100 * (box[3] - box[1]))

        def to_em(p):
            return (round(p[0] * k, 1), round((top - p[1]) * k, 1))

        laid = []
        for segs in strokes:
            if len(segs) == 1:
                laid.append([dot_centre(contours, to_font(segs[0][1]))])
                continue
            line = polyline(segs, to_font)
            pts, worst = pull_in(contours, centre(contours, resample(line, STEP), corners(line)))
            pts, again = pull_in(contours, smooth(pts))
            if max(worst, again) > MOVED:
                moved.append(f"{char}{len(laid) + 1}:{round(worst)}")
            laid.append(simplify(pts, 0.6))
        outside = [sum(not inside(contours, *p) for p in resample(s, 4) if len(s) > 1) +
                   (0 if len(s) > 1 or inside(contours, *s[0]) else 1) for s in laid]
        outline = OutlinePen(glyphs, to_em)
        glyphs[name].draw(outline)
        forms.append({
            "char": char,
            "advance": round(font["hmtx"][name][0] * k),
            "outline": outline.data(),
            "strokes": [[to_em(p) for p in s] for s in laid],
            "outside": outside,
        })
    if moved:
        print("strokes: table paths far off the ink (stroke:units):", " ".join(moved), file=sys.stderr)
    return {"ascent": ascent, "descent": descent, "forms": forms}


def number(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def stroke_data(points):
    head = f"M {number(points[0][0])} {number(points[0][1])}"
    return head + "".join(f" L {number(x)} {number(y)}" for x, y in points[1:])


def write_xml(data, path):
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             f'<Strokes em="{EM}" ascent="{data["ascent"]}" descent="{data["descent"]}" corridor="{CORRIDOR}">']
    for form in data["forms"]:
        lines.append(f'  <Form char="{form["char"]}" advance="{form["advance"]}">')
        lines.append(f'    <Outline d="{form["outline"]}"/>')
        for s in form["strokes"]:
            lines.append(f'    <Stroke d="{stroke_data(s)}"/>')
        lines.append("  </Form>")
    lines.append("</Strokes>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def write_proof(data, path):
    cell, cols = 300, 13
    height = data["ascent"] + data["descent"]
    rows = math.ceil(len(data["forms"]) / cols)
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{cols * cell}" height="{rows * cell}">',
           '<rect width="100%" height="100%" fill="white"/>']
    colours = ["#d62728", "#1f77b4", "#2ca02c", "#9467bd"]
    s = (cell - 20) / height
    for i, form in enumerate(data["forms"]):
        x0, y0 = (i % cols) * cell + 10, (i // cols) * cell + 10
        out.append(f'<g transform="translate({x0} {y0}) scale({s})">')
        out.append(f'<path d="{form["outline"]}" fill="#ccc"/>')
        for n, st in enumerate(form["strokes"]):
            c = colours[n % 4]
            if len(st) > 1:
                out.append(f'<path d="{stroke_data(st)}" fill="none" stroke="{c}" stroke-width="12"/>')
            out.append(f'<circle cx="{st[0][0]}" cy="{st[0][1]}" r="30" fill="{c}"/>')
            out.append(f'<text x="{st[0][0] - 12}" y="{st[0][1] + 14}" font-size="40" fill="white">{n + 1}</text>')
        out.append("</g>")
        bad = sum(form["outside"])
        if bad:
            out.append(f'<text x="{x0}" y="{y0 + cell - 15}" font-size="22" fill="red">outside {form["outside"]}</text>')
    out.append("</svg>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--table", default=os.path.join(HERE, "strokes.tsv"))
    ap.add_argument("--font", default=FONT)
    ap.add_argument("--out", default=os.path.join(REPO, "Assets", "xml", "strokes.xml"))
    ap.add_argument("--proof")
    args = ap.parse_args()
    data = build(read_table(args.table), args.font)
    if args.proof:
        write_proof(data, args.proof)
    bad = {f["char"]: f["outside"] for f in data["forms"] if sum(f["outside"])}
    if bad:
        sys.exit(f"strokes: samples outside the glyph (per stroke): {bad}; nothing written")
    write_xml(data, args.out)
    print(f"strokes: {len(data['forms'])} forms, {sum(len(f['strokes']) for f in data['forms'])} strokes -> {args.out}")


if __name__ == "__main__":
    main()
