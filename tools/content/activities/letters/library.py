"""The library artwork of the letter screen: the home, volume and arrow buttons."""

from library.art import (BLUE, ORANGE, WHITE, g_house, g_speaker, place, sticker_circle)
from library.pieces import note, piece


def draw():
    home_btn()
    volume_btn()
    arrow()


def home_btn():
    S = 84
    piece("HomeBtn", "HomeBtn.svg", S, S, sticker_circle(S, BLUE, g_house, 0.54), "the home button")
    note("HomeBtn", f"`HomeBtn`: one frame, {S} x {S}, registration point top-left; aligned right bottom (-5, -5).")


def volume_btn():
    S = 84
    piece("VolumeBtn", "VolumeBtn_bg.svg", S, S, sticker_circle(S, ORANGE), "`bg`: the round button face")
    icon = (place(g_speaker("#7A3E00", None), S / 2 + 1, S / 2 + 1, S * 0.56)
            .replace('stroke-width="8"', 'stroke-width="20"').replace('fill="#7A3E00"', 'fill="#7A3E00"'))
    icon_outline = place(g_speaker("#7A3E00", None), S / 2, S / 2, S * 0.56).replace(
        'stroke-width="8"', 'stroke-width="18"')
    icon_face = place(g_speaker(WHITE, None), S / 2, S / 2 - 1.5, S * 0.56)
    piece("VolumeBtn", "VolumeBtn_icon.svg", S, S, icon + icon_outline + icon_face,
          "the speaker icon over `bg`; outlined so it reads on a picture when `bg` is hidden")
    note("VolumeBtn", f"""
`VolumeBtn`, {S} x {S}, registration point top-left, one frame of two layers: child `bg` =
`VolumeBtn_bg.svg` at (0, 0), then the speaker `VolumeBtn_icon.svg` at (0, 0) above it. The letter
screen shows both (repeat button, aligned left bottom 5, -5); the bingo screen hides `bg` and shows
the outlined speaker alone on its centre picture.""")


def arrow():
    w, h = 72, 56
    d = "M6 20 H38 V6 L68 28 L38 50 V36 H6 Z"
    body = (f'<path d="{d}" transform="translate(0 3)" fill="#000" opacity="0.14" stroke="#000" '
            f'stroke-width="8" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="{WHITE}" stroke="{WHITE}" stroke-width="9" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="{ORANGE}" stroke="{ORANGE}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M10 23 H40 V14" stroke="{WHITE}" stroke-width="3" fill="none" opacity="0.4" stroke-linecap="round"/>')
    piece("Arrow", "Arrow.svg", w, h, body, "the arrow beside the upcoming preview, pointing right")
    note("Arrow", f"""
`Arrow`, {w} x {h}, drawn pointing right (rotation 0). Registration point at its centre: put the art at
(-36, -28) inside the clip so a rotation of 90 turns it in place to point down.""")
