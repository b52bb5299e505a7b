"""Writes the letter pictures (Letters/A.svg ...) and the bingo glyph drawings (BingoImages/1.svg ...).

Both show the capital and the small letter side by side ("Aa") as Andika outlines. Every letter of a
set uses the same scale and canvas, so a box that fits one picture fits them all alike.
"""

import os
import string
import sys

from common import glyphs, letter_pictures
from common.colours import letter_colour
from common.letter_pictures import BINGO_H, BINGO_W, LETTER_H, LETTER_W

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
    cap, small = placed_pair(font, size, letter, 0.07 * size, LETTER_W, LETTER_H)
    return letter_pictures.letter_svg(cap.d + small.d, letter_colour(index), "g" + letter)


def bingo_svg(font, size, letter):
    cap, small = placed_pair(font, size, letter, 0.07 * size, BINGO_W, BINGO_H)
    return letter_pictures.bingo_svg(cap.d + small.d)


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
