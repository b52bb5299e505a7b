"""The letter pictures' colours, shared by every pack so that letters look alike in each."""

# One bright colour per letter; neighbours differ in hue so the grid of slides stays lively. A pack
# with more letters goes round the list again.
LETTER_COLOURS = [
    "#e53935", "#fb8c00", "#f9b825", "#43a047", "#00acc1", "#1e88e5", "#8e24aa",
    "#d81b60", "#f4511e", "#7cb342", "#00897b", "#3949ab", "#c0ca33", "#ab47bc",
    "#ff7043", "#26a69a", "#5c6bc0", "#ffb300", "#ec407a", "#29b6f6", "#66bb6a",
    "#ef5350", "#7e57c2", "#ffa726", "#26c6da", "#9ccc65",
]
BINGO_INK = "#263238"


def letter_colour(index):
    return LETTER_COLOURS[index % len(LETTER_COLOURS)]


def shade(colour, factor):
    """Mixes a colour towards white (factor > 0) or black (factor < 0)."""
    r, g, b = (int(colour[i : i + 2], 16) for i in (1, 3, 5))
    if factor >= 0:
        r, g, b = (round(c + (255 - c) * factor) for c in (r, g, b))
    else:
        r, g, b = (round(c * (1 + factor)) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)
