"""Writes the SVG sources of the app's own pictures into app/ (splash, background tile, title,
"Well done!" banner, question mark, two app icons). build.sh renders the bitmaps from them.

All lettering is Andika outlines, so the sources render the same on any machine.
"""

import math
import os
import random
import sys

from common import glyphs

RAINBOW = ["#e53935", "#fb8c00", "#f9b825", "#43a047", "#1e88e5", "#8e24aa", "#d81b60", "#00acc1"]


def shade(colour, factor):
    r, g, b = (int(colour[i : i + 2], 16) for i in (1, 3, 5))
    if factor >= 0:
        r, g, b = (round(c + (255 - c) * factor) for c in (r, g, b))
    else:
        r, g, b = (round(c * (1 + factor)) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


class Picture:
    """An SVG document assembled from fragments, with one gradient per colour it uses."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.defs = {}
        self.body = []

    def gradient(self, colour):
        key = "lg" + colour[1:]
        if key not in self.defs:
            self.defs[key] = (
                '<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                '<stop offset="0.55" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
                % (key, shade(colour, 0.35), colour, shade(colour, -0.12))
            )
        return "url(#%s)" % key

    def add(self, fragment):
        self.body.append(fragment)

    def svg(self):
        return (
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (self.width, self.height, self.width, self.height)
            + ("<defs>%s</defs>\n" % "".join(self.defs.values()) if self.defs else "")
            + "\n".join(self.body)
            + "\n</svg>\n"
        )


def lettering(pic, font, text, size, cx, baseline, colours, rim, tilt=0.0, edge=True, shadow=True,
              rim_colour="#ffffff"):
    """Text centred on cx: every glyph its own colour, a white rim and a soft shadow under it.

    The rim, edge and shadow are strokes drawn under the fill, which hides the overlapping contours
    that the font's glyphs are built from.
    """
    width = font.line_width(text, size)
    placed = [g for g in font.line(text, size, cx - width / 2, baseline) if g.box]
    parts = []
    for i, g in enumerate(placed):
        colour = colours[i % len(colours)]
        gx = (g.box[0] + g.box[2]) / 2
        gy = (g.box[1] + g.box[3]) / 2
        angle = tilt * (1 if i % 2 == 0 else -1)
        parts.append((g.d, colour, 'transform="rotate(%.1f %.1f %.1f)"' % (angle, gx, gy)))
    if shadow:
        off = rim * 0.45
        pic.add(
            '<g opacity="0.3" transform="translate(%.1f %.1f)">' % (off * 0.7, off)
            + "".join(
                '<path d="%s" %s fill="#3a2a5a" stroke="#3a2a5a" stroke-width="%.1f" stroke-linejoin="round"/>'
                % (d, t, rim) for d, _c, t in parts
            )
            + "</g>"
        )
    pic.add(
        "".join(
            '<path d="%s" %s fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
            % (d, t, rim_colour, rim_colour, rim) for d, _c, t in parts
        )
    )
    for d, colour, t in parts:
        if edge:
            pic.add(
                '<path d="%s" %s fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                % (d, t, shade(colour, -0.3), max(rim * 0.25, 2))
            )
        pic.add('<path d="%s" %s fill="%s"/>' % (d, t, pic.gradient(colour)))


def star_points(cx, cy, outer, inner, points=5, rotation=-90.0):
    coords = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = math.radians(rotation + k * 180.0 / points)
        coords.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(coords)


def star(cx, cy, r, colour, opacity=1.0):
    return (
        '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"%s/>'
        % (star_points(cx, cy, r, r * 0.48), colour, colour, r * 0.25,
           "" if opacity == 1 else ' opacity="%.2f"' % opacity)
    )


def cloud(cx, cy, s, opacity=0.95):
    puffs = [(-1.0, 0.25, 0.55), (-0.45, -0.15, 0.7), (0.25, -0.3, 0.8), (0.9, 0.15, 0.55), (0.2, 0.35, 0.6)]
    circles = "".join(
        '<circle cx="%.1f" cy="%.1f" r="%.1f"/>' % (cx + dx * s, cy + dy * s, r * s) for dx, dy, r in puffs
    )
    return '<g fill="#ffffff" opacity="%.2f">%s</g>' % (opacity, circles)


def balloon(pic, font, cx, cy, r, colour, letter):
    """A balloon with its string and a white letter on it."""
    pic.add(
        '<path d="M%.1f %.1f c-%.1f %.1f %.1f %.1f -%.1f %.1f" fill="none" stroke="#7b8794" stroke-width="3" '
        'stroke-linecap="round"/>' % (cx, cy + r * 1.2, r * 0.3, r * 0.6, r * 0.5, r * 1.1, r * 0.1, r * 1.9)
    )
    pic.add(
        '<path d="M%.1f %.1f l-%.1f %.1f h%.1f z" fill="%s"/>'
        % (cx, cy + r * 1.12, r * 0.14, r * 0.18, r * 0.28, shade(colour, -0.2))
    )
    pic.add('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (cx, cy, r, r * 1.18, pic.gradient(colour)))
    pic.add(
        '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.45" transform="rotate(-30 %.1f %.1f)"/>'
        % (cx - r * 0.45, cy - r * 0.5, r * 0.16, r * 0.32, cx - r * 0.45, cy - r * 0.5)
    )
    size = r * 1.5
    box = font.bounds(letter, size)
    baseline = cy - (box[1] + box[3]) / 2
    x = cx - (box[0] + box[2]) / 2
    pic.add('<path d="%s" fill="#ffffff"/>' % font.glyph(letter, size, x, baseline).d)


def title_picture(font):
    w, h = 520, 200
    pic = Picture(w, h)
    # The largest size at which the line, its rim and the tilt stay inside the picture.
    size = min(150.0, (w - 44) / (font.line_width("ABC Play", 100) / 100))
    box = glyphs.union([g.box for g in font.line("ABC Play", size, 0, 0)])
    baseline = h / 2 - (box[1] + box[3]) / 2 - 4
    lettering(pic, font, "ABC Play", size, w / 2, baseline, RAINBOW, rim=14, tilt=4)
    return pic


def splash_picture(font):
    # The stage shows this picture from its point (100, 100) on, so the lettering stays inside
    # x 120..680 and y 150..1050; the rest is sky and meadow that taller screens may reveal.
    w, h = 800, 1340
    pic = Picture(w, h)
    pic.defs["sky"] = (
        '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#6ec6ff"/>'
        '<stop offset="0.55" stop-color="#c7ecff"/><stop offset="1" stop-color="#fff6d5"/></linearGradient>'
    )
    pic.defs["sun"] = (
        '<radialGradient id="sun"><stop offset="0" stop-color="#fff59d"/>'
        '<stop offset="1" stop-color="#ffca28"/></radialGradient>'
    )
    pic.add('<rect width="%d" height="%d" fill="url(#sky)"/>' % (w, h))
    # Sun with rays.
    sx, sy = 205, 235
    rays = "".join(
        '<rect x="%.1f" y="%.1f" width="22" height="46" rx="11" transform="rotate(%d %d %d)"/>'
        % (sx - 11, sy - 135, a, sx, sy) for a in range(0, 360, 30)
    )
    pic.add('<g fill="#ffd54f">%s</g>' % rays)
    pic.add('<circle cx="%d" cy="%d" r="78" fill="url(#sun)"/>' % (sx, sy))
    pic.add(
        '<g fill="none" stroke="#8d5b00" stroke-width="7" stroke-linecap="round">'
        '<path d="M%d %d q 26 26 52 0"/></g><circle cx="%d" cy="%d" r="8" fill="#8d5b00"/>'
        '<circle cx="%d" cy="%d" r="8" fill="#8d5b00"/>' % (sx - 26, sy + 18, sx - 24, sy - 14, sx + 24, sy - 14)
    )
    pic.add(cloud(560, 225, 70))
    pic.add(cloud(330, 360, 45, 0.85))
    pic.add(cloud(640, 820, 50, 0.8))
    pic.add(cloud(170, 900, 40, 0.75))
    for x, y, r, c in [(125, 540, 16, "#ffffff"), (660, 380, 20, "#fff59d"), (560, 700, 14, "#ffffff"),
                       (250, 760, 12, "#fff59d"), (670, 560, 12, "#ffffff"), (420, 170, 14, "#fff59d")]:
        pic.add(star(x, y, r, c, 0.9))
    # Meadow.
    pic.add('<path d="M0 1090 C 180 1010 330 1060 460 1040 C 600 1020 700 980 800 1010 V1340 H0 Z" fill="#9ccc65"/>')
    pic.add('<path d="M0 1150 C 160 1100 300 1130 430 1120 C 580 1105 690 1080 800 1100 V1340 H0 Z" fill="#7cb342"/>')
    pic.add('<path d="M0 1230 C 200 1190 420 1230 600 1205 C 690 1195 750 1200 800 1210 V1340 H0 Z" fill="#689f38"/>')
    for x, y, c in [(150, 1120, "#ff8a80"), (300, 1160, "#ffd54f"), (520, 1110, "#ea80fc"), (640, 1150, "#ff8a80"),
                    (410, 1200, "#80d8ff"), (220, 1250, "#ffd54f"), (700, 1260, "#ea80fc")]:
        petals = "".join(
            '<circle cx="%.1f" cy="%.1f" r="9"/>' % (x + 11 * math.cos(math.radians(a)), y + 11 * math.sin(math.radians(a)))
            for a in range(0, 360, 72)
        )
        pic.add('<g fill="%s">%s</g><circle cx="%d" cy="%d" r="7" fill="#fff59d"/>' % (c, petals, x, y))
    # Balloons and loose letters around the title.
    balloon(pic, font, 215, 845, 58, "#e53935", "a")
    balloon(pic, font, 585, 830, 62, "#1e88e5", "b")
    balloon(pic, font, 400, 880, 50, "#43a047", "c")
    for text, size, x, y, colour, tilt in [("A", 90, 140, 770, "#fb8c00", -14), ("B", 90, 665, 615, "#8e24aa", 12),
                                           ("d", 90, 308, 1035, "#00acc1", -8), ("z", 90, 495, 1025, "#d81b60", 10)]:
        lettering(pic, font, text, size, x, y, [colour], rim=12, tilt=tilt)
    lettering(pic, font, "ABC", 210, 400, 520, RAINBOW[:3], rim=20, tilt=4)
    lettering(pic, font, "Play", 170, 400, 690, RAINBOW[3:7], rim=18, tilt=4)
    return pic


def background_tile():
    """A seamless tile: every shape is also drawn shifted by one tile in each direction, so what
    leaves one edge comes back on the opposite one."""
    size = 410
    pic = Picture(size, size)
    pic.add('<rect width="%d" height="%d" fill="#fff9ec"/>' % (size, size))
    rng = random.Random(7)
    pastel = ["#ffd6d6", "#ffe8b3", "#d4f2c9", "#cde8ff", "#e6d9ff", "#ffd9ef"]
    shapes = []
    # A jittered grid keeps the shapes evenly spread without a visible lattice.
    cells = 5
    for row in range(cells):
        for col in range(cells):
            x = (col + 0.5 + rng.uniform(-0.3, 0.3)) * size / cells
            y = (row + 0.5 + rng.uniform(-0.3, 0.3)) * size / cells
            colour = pastel[(row * 2 + col) % len(pastel)]
            kind = (row + col * 2) % 3
            r = rng.uniform(11, 17)
            if kind == 0:
                shapes.append(star(0, 0, r, colour) .replace("<polygon", '<polygon transform="translate(%.1f %.1f) rotate(%d)"' % (x, y, rng.randint(0, 72))))
            elif kind == 1:
                shapes.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y, r * 0.7, colour))
            else:
                shapes.append(
                    '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" transform="rotate(%d %.1f %.1f)"/>'
                    % (x - r * 0.6, y - r * 0.6, r * 1.2, r * 1.2, r * 0.3, colour, rng.randint(0, 90), x, y)
                )
    # Small dots between the shapes.
    for _ in range(30):
        shapes.append(
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>'
            % (rng.uniform(0, size), rng.uniform(0, size), rng.uniform(2, 3.5), rng.choice(pastel))
        )
    body = "".join(shapes)
    for dx in (-size, 0, size):
        for dy in (-size, 0, size):
            pic.add('<g transform="translate(%d %d)">%s</g>' % (dx, dy, body))
    return pic


def banner_picture(font):
    w, h = 600, 300
    pic = Picture(w, h)
    red, dark = "#e53935", "#b71c1c"
    # Folded ribbon ends behind the band.
    pic.add('<path d="M70 150 L10 160 L40 200 L10 240 L110 232 Z" fill="%s"/>' % dark)
    pic.add('<path d="M530 150 L590 160 L560 200 L590 240 L490 232 Z" fill="%s"/>' % dark)
    pic.add('<path d="M70 150 L110 232 L120 190 Z" fill="#7f0000"/><path d="M530 150 L490 232 L480 190 Z" fill="#7f0000"/>')
    # The band, gently arched.
    pic.add('<path d="M60 110 Q300 60 540 110 L540 200 Q300 150 60 200 Z" fill="%s"/>' % pic.gradient(red))
    pic.add('<path d="M60 118 Q300 68 540 118" fill="none" stroke="#ffcdd2" stroke-width="4" opacity="0.8"/>')
    pic.add('<path d="M60 192 Q300 142 540 192" fill="none" stroke="%s" stroke-width="4" opacity="0.6"/>' % dark)
    lettering(pic, font, "Well done!", 84, 300, 170, ["#ffeb3b", "#fff176"], rim=10, tilt=3)
    for x, y, r, c in [(80, 60, 22, "#ffca28"), (300, 38, 28, "#ffca28"), (520, 60, 22, "#ffca28"),
                       (190, 45, 13, "#4fc3f7"), (410, 45, 13, "#81c784"), (150, 270, 14, "#ba68c8"),
                       (450, 270, 14, "#4fc3f7"), (300, 262, 18, "#ffca28")]:
        pic.add(star(x, y, r, c))
    for x, y, c, a in [(40, 100, "#4fc3f7", 20), (565, 95, "#81c784", -25), (240, 250, "#ff8a65", 40),
                       (365, 255, "#ba68c8", -30), (110, 20, "#ff8a65", 10), (490, 18, "#ba68c8", -15)]:
        pic.add('<rect x="%d" y="%d" width="16" height="8" rx="3" fill="%s" transform="rotate(%d %d %d)"/>' % (x, y, c, a, x + 8, y + 4))
    return pic


def question_picture(font):
    s = 300
    pic = Picture(s, s)
    pic.defs["qbg"] = (
        '<radialGradient id="qbg" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#b388ff"/>'
        '<stop offset="1" stop-color="#6a1b9a"/></radialGradient>'
    )
    pic.add('<circle cx="156" cy="160" r="128" fill="#3a2a5a" opacity="0.25"/>')
    pic.add('<circle cx="150" cy="150" r="128" fill="#ffffff"/>')
    pic.add('<circle cx="150" cy="150" r="118" fill="url(#qbg)"/>')
    pic.add('<ellipse cx="105" cy="85" rx="40" ry="22" fill="#ffffff" opacity="0.25" transform="rotate(-30 105 85)"/>')
    size = 230
    box = font.bounds("?", size)
    x = 150 - (box[0] + box[2]) / 2
    baseline = 150 - (box[1] + box[3]) / 2
    d = font.glyph("?", size, x, baseline).d
    pic.add('<path d="%s" transform="translate(4 6)" fill="#311b50" opacity="0.35"/>' % d)
    pic.add('<path d="%s" fill="#ffeb3b" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>' % d)
    pic.add('<path d="%s" fill="#ffeb3b"/>' % d)
    pic.add(star(245, 60, 18, "#ffca28"))
    pic.add(star(60, 235, 13, "#4fc3f7"))
    return pic


def icon_picture(font, text, top, bottom, colours):
    pic = Picture(128, 128)
    pic.defs["bg"] = (
        '<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
        '<stop offset="1" stop-color="%s"/></linearGradient>' % (top, bottom)
    )
    pic.add('<rect x="4" y="4" width="120" height="120" rx="26" fill="url(#bg)"/>')
    pic.add('<path d="M30 4 H98 A26 26 0 0 1 124 30 V50 Q64 70 4 50 V30 A26 26 0 0 1 30 4 Z" fill="#ffffff" opacity="0.18"/>')
    size = 72 if len(text) <= 2 else 58
    box = glyphs.union([g.box for g in font.line(text, size, 0, 0)])
    baseline = 66 - (box[1] + box[3]) / 2
    lettering(pic, font, text, size, 64, baseline, colours, rim=6, tilt=5, edge=False,
              rim_colour=shade(bottom, -0.35))
    return pic


def write(pictures, out_dir):
    """Each picture's SVG source into out_dir, by file name."""
    os.makedirs(out_dir, exist_ok=True)
    for name, pic in pictures.items():
        with open(os.path.join(out_dir, name), "w") as f:
            f.write(pic.svg())


def main(out_dir):
    font = glyphs.andika(bold=True)
    pictures = {
        "AppTitle.svg": title_picture(font),
        "slash.svg": splash_picture(font),
        "AppBg.svg": background_tile(),
        "Congratulations.svg": banner_picture(font),
        "QuestionMark.svg": question_picture(font),
        "App1.svg": icon_picture(font, "Aa", "#ffb74d", "#f4511e", ["#ffffff"]),
        "App2.svg": icon_picture(font, "abc", "#4fc3f7", "#1e63c8", ["#fff176", "#ffffff", "#c5e1a5"]),
    }
    write(pictures, out_dir)
    print("app: %d picture sources" % len(pictures))


if __name__ == "__main__":
    main(sys.argv[1])
