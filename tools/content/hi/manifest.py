"""The Hindi pack's manifest: letters, words, menu, page and bingo texts, read from the TSV files
beside this file, with the file names every other step of the pack uses for them."""

import os
import re
import unicodedata

from common import tables

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
PACK = os.path.join(REPO, "packs", "hi")


def rows(name):
    path = name if os.path.isabs(name) else os.path.join(HERE, name)
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            for field in fields:
                if field != unicodedata.normalize("NFC", field):
                    raise SystemExit("%s:%d: not in NFC: %r" % (path, number, field))
            yield fields


def slug(meaning):
    return re.sub(r"[^a-z0-9]+", "_", meaning.lower()).strip("_")


class Word:
    def __init__(self, letter, text, meaning, picture):
        self.letter, self.text, self.meaning, self.picture = letter, text, meaning, picture
        self.file = slug(meaning)


class Letter:
    def __init__(self, number, text):
        self.id = number
        self.text = text
        self.words = []

    @property
    def eligible(self):
        return bool(self.words)


def letters():
    out = []
    for fields in rows("letters.tsv"):
        out.append(Letter(len(out) + 1, fields[0]))
    by_text = {l.text: l for l in out}
    seen = set()
    for fields in rows("words.tsv"):
        letter, text, meaning, picture = fields[:4]
        if letter not in by_text:
            raise SystemExit("words.tsv: %s is not a letter of letters.tsv" % letter)
        if not text.startswith(letter):
            raise SystemExit("words.tsv: %s does not begin with %s" % (text, letter))
        word = Word(letter, text, meaning, picture)
        if word.file in seen:
            raise SystemExit("words.tsv: two words mean %r" % meaning)
        seen.add(word.file)
        by_text[letter].words.append(word)
    return out


def menu():
    return [tuple(f) for f in rows("menu.tsv")]


def offered():
    """The shell and the activities the Hindi menu offers: the first ones of the table, one for each
    entry of menu.tsv (tracing has no Hindi strokes yet)."""
    return tables.activities()[:1 + len(menu())]


def pages():
    """(group, page, name, source, path, text) for every page asset; spoken ones in Hindi."""
    hindi = dict(rows("pages.tsv"))
    out = []
    for group, page, name, source, path, text in tables.pages(offered()):
        if source == "speech":
            if name not in hindi:
                raise SystemExit("pages.tsv: no Hindi text for %s" % name)
            text = hindi.pop(name)
        out.append((group, page, name, source, path, text))
    if hindi:
        raise SystemExit("pages.tsv: not a spoken page asset: %s" % ", ".join(hindi))
    return out


def spoken_forms():
    """{written word: what the voice is asked to say} of spoken-forms.tsv."""
    forms = {}
    for fields in rows("spoken-forms.tsv"):
        if fields[0] in forms:
            raise SystemExit("spoken-forms.tsv: %s twice" % fields[0])
        forms[fields[0]] = fields[1]
    return forms


def texts():
    """(name, Hindi text) of the app's own texts the pack gives."""
    return [tuple(f) for f in rows("texts.tsv")]


def bingo_speech():
    return [tuple(f) for f in rows("bingo-speech.tsv")]
