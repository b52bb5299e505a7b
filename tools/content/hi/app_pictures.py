#!/usr/bin/python3
"""The SVG sources of the Hindi pack's own app pictures: the title, the splash and the "well done"
banner, drawn by the English pack's code (pictures/app.py) with their lettering in Hindi. The
loose letters and balloons of the splash are Hindi letters too. hi/build.sh renders them.

Usage (from tools/content): python3 -m hi.app_pictures OUT_DIR
"""
import sys

from common import glyphs
from hi.shaping import Devanagari, Translated
from pictures import app

# What the English pictures write, and what the Hindi ones write instead.
HINDI = {
    "ABC Play": "अआइ खेलो", "ABC": "अआइ", "Play": "खेलो", "Well done!": "शाबाश!",
    "a": "क", "b": "ख", "c": "ग", "A": "ओ", "B": "ई", "d": "म", "z": "प",
}


def main(out_dir):
    font = Translated(glyphs.andika(bold=True), Devanagari(), HINDI)
    pictures = {
        "AppTitle.svg": app.title_picture(font),
        "slash.svg": app.splash_picture(font),
        "Congratulations.svg": app.banner_picture(font),
    }
    app.write(pictures, out_dir)
    print("app: %d Hindi picture sources" % len(pictures))


if __name__ == "__main__":
    main(sys.argv[1])
