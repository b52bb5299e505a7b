"""Writes WordImages/<word>.svg for every word of the shared word list.

A source is a Twemoji file name without ".svg" (lower-case hex code points) or "hand:NAME" for a
drawing of ours in hand/NAME.svg. Twemoji files carry only a viewBox; the copies get a width and a
height too, so every picture reports a natural size.
"""

import os
import sys

from common.word_pictures import framed

HERE = os.path.dirname(os.path.abspath(__file__))


def read_words(path):
    words = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3 or not all(fields):
                raise SystemExit("%s:%d: expected letter, word and picture source" % (path, number))
            words.append(tuple(fields))
    return words


def main(images, word_list, twemoji_dir):
    out_dir = os.path.join(images, "WordImages")
    os.makedirs(out_dir, exist_ok=True)
    hand = []
    for _letter, word, source in read_words(word_list):
        if source.startswith("hand:"):
            path = os.path.join(HERE, "hand", source[5:] + ".svg")
            hand.append(word)
        else:
            path = os.path.join(twemoji_dir, source + ".svg")
        if not os.path.isfile(path):
            raise SystemExit("words: picture for %r not found: %s" % (word, path))
        with open(path, encoding="utf-8") as f:
            svg = f.read()
        with open(os.path.join(out_dir, word + ".svg"), "w", encoding="utf-8") as f:
            f.write(framed(svg, path))
    print("words: %d pictures (hand-made: %s)" % (len(read_words(word_list)), ", ".join(hand) or "none"))


if __name__ == "__main__":
    main(*sys.argv[1:4])
