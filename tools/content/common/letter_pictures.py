"""The letter picture of every pack, drawn around the outline of its glyphs: a colour gradient, a white
rim, a dark edge and a shadow. Sizes of the letter slide and the bingo box pictures."""
from common.colours import BINGO_INK, shade

LETTER_W, LETTER_H = 480, 320
BINGO_W, BINGO_H = 300, 200


def letter_svg(d, colour, grad):
    """The letter picture of path data `d` in `colour`; `grad` names its gradient."""
    return "\n".join([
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
    ]) + "\n"


def bingo_svg(d):
    """The bingo box picture of path data `d`: white with a soft drop shadow and a thin dark edge, so
    it stands out on every one of the four answer-box colours (pink, green, purple and navy). The
    edge is a stroke under the fill, so the overlapping contours of a letter draw no lines inside it."""
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
        '<path d="%s" fill="%s" opacity="0.35" transform="translate(4 6)"/>\n'
        '<path d="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>\n'
        '<path d="%s" fill="#ffffff"/>\n</svg>\n'
        % (BINGO_W, BINGO_H, BINGO_W, BINGO_H, d, BINGO_INK, d, BINGO_INK, BINGO_INK, d)
    )
