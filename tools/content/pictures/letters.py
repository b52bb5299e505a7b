"""Writes the letter pictures (Letters/A.svg ...) and the bingo glyph drawings (BingoImages/1.svg ...).

Both show the capital and the small letter side by side ("Aa") as Andika outlines. Every letter of a
set uses the same scale and canvas, so a box that fits one picture fits them all alike.
"""

import os
import string
import sys

import glyphs

LETTER_W, LETTER_H = 480, 320
BINGO_W, BINGO_H = 300, 200

# One bright colour per letter; neighbours differ in hue so the grid of slides stays lively.
COLOURS = [
    "#e53935", "#fb8c00", "#f9b825", "#43a047", "#00acc1", "#1e88e5", "#8e24aa",
    "#d81b60", "#f4511e", "#7cb342", "#00897b", "#3949ab", "#c0ca33", "#ab47bc",
    "#ff7043", "#26a69a", "#5c6bc0", "#ffb300", "#ec407a", "#29b6f6", "#66bb6a",
    "#ef5350", "#7e57c2", "#ffa726", "#26c6da", "#9ccc65",
]
BINGO_INK = "#263238"


def shade(colour, factor):
    """Mixes a colour towards white (factor > 0) or black (factor < 0)."""
    r, g, b = (int(colour[i : i + 2], 16) for i in (1, 3, 5))
    if factor >= 0:
        r, g, b = (round(c + (255 - c) * factor) for c in (r, g, b))
    else:
        r, g, b = (round(c * (1 + factor)) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


def pair_layout(font, size, letter, gap, x=0.0, baseline=0.0):
    """The capital from x and the small letter after it, spaced by their ink, on one baseline."""
    cap = font.glyph(letter, size, x, baseline)
    small_box = font.bounds(letter.lower(), size)
    small = font.glyph(letter.lower(), size, cap.box[2] + gap - small_box[0], baseline)
    return cap, small


def fit_scale(font, width, height, pad, gap_em):
    """The largest em size at which every pair of the alphabet fits the canvas."""
    size = 100.0
    widest = tallest = 0.0
    for letter in string.ascii_uppercase:
        cap, small = pair_layout(font, size, letter, gap_em * size)
        x0, y0, x1, y1 = glyphs.union([cap.box, small.box])
        widest = max(widest, x1 - x0)
        tallest = max(tallest, y1 - y0)
    return size * min((width - 2 * pad) / widest, (height - 2 * pad) / tallest)


def placed_pair(font, size, letter, gap, width, height):
    cap, small = pair_layout(font, size, letter, gap)
    x0, y0, x1, y1 = glyphs.union([cap.box, small.box])
    dx = (width - (x1 - x0)) / 2 - x0
    dy = (height - (y1 - y0)) / 2 - y0
    return pair_layout(font, size, letter, gap, dx, dy)


def letter_svg(font, size, index, letter):
    colour = COLOURS[index]
    cap, small = placed_pair(font, size, letter, 0.07 * size, LETTER_W, LETTER_H)
    d = cap.d + small.d
    grad = "g" + letter
    out = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (LETTER_W, LETTER_H, LETTER_W, LETTER_H),
        '<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
        '<stop offset="1" stop-color="%s"/></linearGradient></defs>'
        % (grad, shade(colour, 0.35), colour, shade(colour, -0.12)),
        # Shadow, white rim and dark edge are strokes under the fill, so the overlapping contours of
        # the font stay hidden inside the letter.
        '<g opacity="0.35" transform="translate(5 7)"><path d="%s" fill="%s" stroke="%s" '
        'stroke-width="14" stroke-linejoin="round"/></g>' % (d, shade(colour, -0.55), shade(colour, -0.55)),
        '<path d="%s" fill="#ffffff" stroke="#ffffff" stroke-width="14" stroke-linejoin="round"/>' % d,
        '<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
        % (d, shade(colour, -0.3)),
        '<path d="%s" fill="url(#%s)"/>' % (d, grad),
        "</svg>",
    ]
    return "\n".join(out) + "\n"


def bingo_svg(font, size, letter):
    """White letters with a soft drop shadow and a thin dark edge: they stand out on every one of the
    four answer-box colours (pink, green, purple and navy). The edge is a stroke under the fill, so
    the overlapping contours of a letter draw no lines inside it."""
    cap, small = placed_pair(font, size, letter, 0.07 * size, BINGO_W, BINGO_H)
    d = cap.d + small.d
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        '<path d="%s" fill="%s" opacity="0.35" transform="translate(4 6)"/>\n'
        '<path d="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>\n'
        '<path d="%s" fill="#ffffff"/>\n</svg>\n'
        % (BINGO_W, BINGO_H, BINGO_W, BINGO_H, d, BINGO_INK, d, BINGO_INK, BINGO_INK, d)
    )


def main(images):
    font = glyphs.andika(bold=True)
    letters_dir = os.path.join(images, "Letters")
    bingo_dir = os.path.join(images, "BingoImages")
    os.makedirs(letters_dir, exist_ok=True)
    os.makedirs(bingo_dir, exist_ok=True)
    # Room for the rim and the shadow around the letter pictures.
    letter_size = fit_scale(font, LETTER_W, LETTER_H, 22, 0.07)
    bingo_size = fit_scale(font, BINGO_W, BINGO_H, 10, 0.07)
    for index, letter in enumerate(string.ascii_uppercase):
        with open(os.path.join(letters_dir, letter + ".svg"), "w") as f:
            f.write(letter_svg(font, letter_size, index, letter))
        with open(os.path.join(bingo_dir, "%d.svg" % (index + 1)), "w") as f:
            f.write(bingo_svg(font, bingo_size, letter))
    print("letters: 26 letter pictures, 26 bingo drawings")


if __name__ == "__main__":
    main(sys.argv[1])
