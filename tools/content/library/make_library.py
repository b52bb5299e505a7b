"""Writes the artwork of every library clip to Assets/Library/, with its README (sizes and the
positions the clip classes build from) and the gallery page tools/content/library.md.

Every drawing is sized in stage pixels (the stage is 600 wide) at the size it is shown."""

import math
import os
import re
import sys
import xml.etree.ElementTree as ET

from art import (BLUE, CREAM, CYAN, EIGHT, EIGHT_NAMES, GREEN, INK, ORANGE, PINK, PURPLE, RED,
                 WHITE, YELLOW, card, circle, darken, ellipse, emoji, g_abc, g_arrow_right,
                 g_check, g_envelope, g_exit, g_f, g_bird, g_grid, g_heart, g_house, g_info,
                 g_muted, g_play, g_question, g_replay, g_speaker, g_star, g_x, heart_d, lighten,
                 num, place, ribbon, rrect, star_d, sticker_circle, sticker_pill, text)

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
OUT = os.path.join(REPO, "Assets", "Library")

PIECES = []   # (clip, file name, w, h, svg body, what it is)
NOTES = {}    # clip -> markdown with children and positions
ORDER = []    # clips in gallery order


def piece(clip, name, w, h, body, what):
    if clip not in ORDER:
        ORDER.append(clip)
    PIECES.append((clip, name, w, h, body, what))


def note(clip, md):
    NOTES[clip] = md.strip("\n")


def svg_doc(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{body}</svg>\n')


# ================================================================== shell: logo and toggles

def app_logo():
    w, h = 360, 150
    out = []
    cols = [RED, GREEN, BLUE]
    tilt = [-7, 3, -5]
    for i, (ch, col) in enumerate(zip("ABC", cols)):
        x, y, s = 40 + i * 94, 10, 90
        cx, cy = x + s / 2, y + s / 2
        dark = darken(col)
        out.append(f'<g transform="rotate({tilt[i]} {num(cx)} {num(cy)})">')
        out.append(rrect(x + 1, y + 5, s - 2, s - 2, 18, "#000", ' opacity="0.14"'))
        out.append(rrect(x, y, s, s, 18, WHITE))
        out.append(rrect(x + 6, y + 9, s - 12, s - 14, 13, dark))
        out.append(rrect(x + 6, y + 5, s - 12, s - 14, 13, col))
        out.append(rrect(x + 16, y + 11, s * 0.4, 8, 4, WHITE, ' opacity="0.3"'))
        out.append(text(ch, 64, cx, cy - 2, WHITE, dark))
        out.append('</g>')
    out.append(ribbon(180, 122, 190, 42, ORANGE, "PLAY", 32))
    piece("AppLogo", "AppLogo.svg", w, h, "".join(out),
          "the app logo: three letter blocks over a PLAY ribbon")
    note("AppLogo", f"""
Shown at full size ({w} x {h}) at the top centre of the main menu, at 0.6 in the bingo intro and at
0.5 on the letter grid, in the ride screen and in the more-apps view. Registration point top-left;
the app's `align` places it by its bounds. No text field.""")


def volume_toggle():
    S = 70
    piece("VolumeToggleButton", "VolumeToggleButton_on.svg", S, S,
          sticker_circle(S, GREEN, g_speaker), "frame 1: sound on")
    piece("VolumeToggleButton", "VolumeToggleButton_off.svg", S, S,
          sticker_circle(S, RED, g_muted), "frame 2: sound off")
    note("VolumeToggleButton", f"""
A `ToggleButton` with two frames: frame 1 = `VolumeToggleButton_on.svg` (unselected, sound on),
frame 2 = `VolumeToggleButton_off.svg` (selected, sound off). Natural size {S} x {S}; the menu bar
sets it to 40 x 40 and turns it by -45 degrees, the bingo intro and the two game intros show it at
natural size. Registration point top-left. Both faces are drawn upright; the speaker glyph is centred
so the -45 degree turn in the menu bar stays readable.""")


# ================================================================== alert dialog

PANEL_W, PANEL_H = 520, 480
BTN_W, BTN_H = 190, 72


def alert_view():
    piece("AlertView", "AlertView_bg.svg", 600, 1000,
          '<rect width="600" height="1000" fill="#1B2A4A" opacity="0.6"/>',
          "`bg`: the backdrop, stretched to the full stage")
    head = ORANGE
    body = [card(0, 0, PANEL_W, PANEL_H),
            f'<path d="M8 36 Q8 8 36 8 H{PANEL_W - 36} Q{PANEL_W - 8} 8 {PANEL_W - 8} 36 V88 H8 Z" fill="{head}"/>',
            rrect(8, 84, PANEL_W - 16, 6, 0, darken(head)),
            rrect(30, 16, 180, 10, 5, WHITE, ' opacity="0.25"'),
            f'<path d="{star_d(34, 48, 16, 7)}" fill="{YELLOW}" stroke="{YELLOW}" stroke-width="3" stroke-linejoin="round"/>',
            f'<path d="{star_d(PANEL_W - 34, 48, 16, 7)}" fill="{YELLOW}" stroke="{YELLOW}" stroke-width="3" stroke-linejoin="round"/>']
    piece("AlertView", "AlertView_panel.svg", PANEL_W, PANEL_H, "".join(body),
          "`alert`: the panel with its orange title band")
    piece("AlertView", "AlertView_ansTxt.svg", 200, 56,
          rrect(0, 0, 200, 56, 16, darken(CREAM, 0.8)) + rrect(3, 4, 194, 50, 14, WHITE),
          "the answer box behind `ansTxt`; shown and hidden with `ansTxt`")
    # validMsg: wrong-answer message
    vm = [rrect(0, 2, 300, 40, 20, "#000", ' opacity="0.12"'), rrect(0, 0, 300, 40, 20, RED),
          circle(24, 20, 13, WHITE), place(g_x(RED, WHITE), 24, 20, 20),
          text("Oops! Try again", 22, 162, 20, WHITE)]
    piece("AlertView", "AlertView_validMsg.svg", 300, 40, "".join(vm),
          "`validMsg` frames 2 to the end: the wrong-answer message")

    def btn(face, caption):
        out = sticker_pill(BTN_W, BTN_H, face)
        if caption:
            out += text(caption, 32 if len(caption) < 6 else 28, BTN_W / 2, BTN_H / 2 - 2, WHITE,
                        darken(face), spacing=1)
        return out

    piece("AlertView", "AlertView_yesBtn_blank.svg", BTN_W, BTN_H, btn(GREEN, None),
          "`yesBtn` frame 1: face without caption, under the text field `txt`")
    piece("AlertView", "AlertView_yesBtn_yes.svg", BTN_W, BTN_H, btn(GREEN, "YES"),
          '`yesBtn` frame labelled "yes"')
    piece("AlertView", "AlertView_yesBtn_grow.svg", BTN_W, BTN_H, btn(GREEN, "SUBMIT"),
          '`yesBtn` frame labelled "grow" (grown-up check)')
    piece("AlertView", "AlertView_noBtn_cancel.svg", BTN_W, BTN_H, btn(RED, "CANCEL"),
          '`noBtn` frame labelled "cancel"')
    piece("AlertView", "AlertView_noBtn_later.svg", BTN_W, BTN_H, btn(RED, "LATER"),
          "`noBtn` frame 5: the postpone face of the feedback prompt")
    note("AlertView", f"""
Clip `AlertView`, registration point top-left; children in this order, bottom to top:

| Child | Art | Position | Size |
|---|---|---|---|
| `bg` | `AlertView_bg.svg` (60% navy) | (0, 0) of the dialog | drawn 600 x 1000; the class stretches it to `Device` width x height |
| `alert` | `AlertView_panel.svg` | centred by the class: ((W - {PANEL_W}) / 2, (H - {PANEL_H}) / 2) | {PANEL_W} x {PANEL_H} |

Inside `alert` (panel coordinates):

| Child | Kind | Box (x, y, w, h) | Text |
|---|---|---|---|
| `titleTxt` | text field | (40, 18, 440, 64) | white, 34 px, centred, one line (the orange band is y 8..88) |
| `txt` | text field | (36, 104, 448, 156) | ink {INK}, 22 px, centred, wraps; holds the feedback message in 6 lines |
| answer box art | `AlertView_ansTxt.svg` | (160, 270, 200, 56) | shown and hidden together with `ansTxt` |
| `ansTxt` | input text field | (172, 276, 176, 44) | ink, 32 px, centred, digits |
| `validMsg` | clip | (110, 332, 300, 40) | frame 1 empty; frames 2 to 40 show `AlertView_validMsg.svg` |
| `yesBtn` | clip | (50, 388, {BTN_W}, {BTN_H}) | frames below |
| `noBtn` | clip | (280, 388, {BTN_W}, {BTN_H}) | frames below |

`yesBtn` frames: 1 = `AlertView_yesBtn_blank.svg` with the text field `txt` at (16, 12, 158, 46),
white 32 px, centred (the feedback prompt writes "OK" there); 2, labelled "yes" =
`AlertView_yesBtn_yes.svg`; 3, labelled "grow" = `AlertView_yesBtn_grow.svg`.

`noBtn` frames: 1 to 4, frame 1 labelled "cancel" = `AlertView_noBtn_cancel.svg`; 5 =
`AlertView_noBtn_later.svg`.

`validMsg` animation (30 frames per second): frame 1 stops and shows nothing; frames 2 to 9 show the
message shifted in x by 0, -8, 8, -6, 6, -3, 3, 0 px (a head shake); frames 10 to 34 hold it; frames
35 to 40 fade it from alpha 1 to 0; the last frame goes to frame 1 and stops.""")


# ================================================================== menu bar and info panel

def menu_bar():
    w, h = 600, 90
    hill = (f'<path d="M0 14 Q75 0 150 12 T300 12 T450 12 T600 10 V{h} H0 Z" fill="{GREEN}"/>'
            f'<path d="M0 14 Q75 0 150 12 T300 12 T450 12 T600 10 V22 Q450 22 300 22 T0 26 Z" '
            f'fill="{lighten(GREEN, 0.3)}"/>')
    flowers = []
    for x, y, c in [(96, 70, WHITE), (132, 80, YELLOW), (250, 74, PINK), (300, 82, WHITE),
                    (420, 72, YELLOW), (466, 82, PINK)]:
        flowers.append("".join(circle(x + 5 * math.cos(a), y + 5 * math.sin(a), 3.6, c)
                               for a in [i * math.pi * 2 / 5 for i in range(5)]))
        flowers.append(circle(x, y, 2.8, ORANGE))
    piece("MenuBar", "MenuBar_bar.svg", w, h, hill + "".join(flowers), "the bar: a grassy strip")
    S = 66
    piece("MenuBar", "MenuBar_icon_about.svg", S, S, sticker_circle(S, PINK, g_heart, 0.5),
          "`icon_1`..`icon_3` frame 1: about")
    piece("MenuBar", "MenuBar_icon_rate.svg", S, S, sticker_circle(S, ORANGE, g_star, 0.56),
          "icon frame 2: rate")
    piece("MenuBar", "MenuBar_icon_more.svg", S, S, sticker_circle(S, CYAN, g_grid, 0.48),
          "icon frame 3: more apps")
    note("MenuBar", f"""
Clip `MenuBar`, registration point top-left of `MenuBar_bar.svg` ({w} x {h}); the grass starts at
y = 0 and fills the bar. Children (bar coordinates):

| Child | Art | Position |
|---|---|---|
| bar art | `MenuBar_bar.svg` | (0, 0) |
| `ratingIcons` | clip holding `icon_1`, `icon_2`, `icon_3` | (170, 12) |
| `icon_1`, `icon_2`, `icon_3` (in `ratingIcons`) | clips of three frames: 1 `MenuBar_icon_about.svg`, 2 `MenuBar_icon_rate.svg`, 3 `MenuBar_icon_more.svg`, each {S} x {S} | (0, 0), (96, 0), (192, 0) |

The shell adds `Info` at (W - 64 - 10, 15) and `VolumeToggleButton` (40 x 40, turned -45 degrees)
at (2, 23) itself.

`ratingIcons` frames: frame 1 (closed) shows no icons (all three at scale 0); frames 2 to 13 bring
them in one after the other, each growing from scale 0 to 1.15 and back to 1 over 6 frames, starting
at frames 2, 5 and 8; frame 13 stops.

At a screen ratio above 1.7 the shell puts the bar's origin on the stage's bottom edge, so the bar and
its buttons lie below the visible stage; the bar is drawn downwards from its origin because the
positions of `Info` (y = 15) and the toggle (y = 23) are fixed in bar coordinates.""")


def info_button():
    S = 64
    piece("Info", "Info.svg", S, S, sticker_circle(S, PURPLE, g_info, 0.5), "the info button")
    note("Info", f"`Info`: one frame, {S} x {S}, registration point top-left.")


def close_btn():
    S = 60
    piece("CloseBtn", "CloseBtn.svg", S, S, sticker_circle(S, RED, g_x, 0.5), "the close button")
    note("CloseBtn", f"""
`CloseBtn`: one frame, {S} x {S} (the size the bingo screen sets), registration point top-left. Used
by the bingo, popping and ride screens and as `closeBtn` of the info panel, at (W - 65, 5).""")


def app_rating():
    w, h = 600, 1000
    flags = []
    cols = [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE, PINK, CYAN]
    flags.append(f'<path d="M-10 10 Q300 60 610 10" stroke="{INK}" stroke-width="3" fill="none" opacity="0.6"/>')
    n = 14
    for i in range(n):
        t0, t1 = i / n, (i + 0.8) / n
        def on(t):
            x = -10 + 620 * t
            y = 10 + 50 * (1 - (2 * t - 1) ** 2) * 0.5 * 2
            return x, y
        (x0, y0), (x1, y1) = on(t0), on(t1)
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2 + 40
        flags.append(f'<path d="M{num(x0)} {num(y0)} L{num(x1)} {num(y1)} L{num(mx)} {num(my)} Z" '
                     f'fill="{cols[i % len(cols)]}"/>')
    bg = f'<rect width="{w}" height="{h}" fill="{WHITE}" opacity="0.35"/>' + "".join(flags)
    piece("AppRating", "AppRating_bg.svg", w, h, bg, "`bg`: a light wash with bunting across the top")
    cw, ch = 520, 600
    about = [card(0, 0, cw, ch), ribbon(cw / 2, 46, 300, 58, PINK, "ABOUT US", 30)]
    for x, y, s in [(34, 382, 30), (470, 520, 26), (40, 560, 22)]:
        about.append(emoji("2b50", x - s / 2, y - s / 2, s))
    about.append(f'<path d="{heart_d(480, 392, 34)}" fill="{RED}"/>')
    piece("AppRating", "AppRating_aboutus.svg", cw, ch, "".join(about),
          "`aboutus`: the about card (text and buttons go on it; Twemoji 2b50)")
    fw, fh = 260, 84
    feed = sticker_pill(fw, fh, GREEN) + place(g_envelope(darken(GREEN), GREEN), 50, 42, 46) + \
        place(g_envelope(WHITE, GREEN), 50, 40, 46) + text("FEEDBACK", 28, 154, 39, WHITE, darken(GREEN), spacing=1)
    piece("AppRating", "AppRating_feedBtn.svg", fw, fh, feed, "`feedBtn`: give feedback")
    S = 96
    piece("AppRating", "AppRating_fbBtn.svg", S, S, sticker_circle(S, "#3B62C4", g_f, 0.56),
          "`fbBtn`: the Facebook page")
    piece("AppRating", "AppRating_twBtn.svg", S, S, sticker_circle(S, "#1DA1F2", g_bird, 0.6),
          "`twBtn`: the Twitter page")
    mw, mh = 520, 760
    more = [card(0, 0, mw, mh), ribbon(mw / 2, 46, 300, 58, CYAN, "MORE APPS", 30)]
    piece("AppRating", "AppRating_moreApps.svg", mw, mh, "".join(more),
          "the card behind the more-apps list")
    note("AppRating", f"""
Clip `AppRating` (the info panel), registration point (0, 0) of the stage. Children, bottom to top
(the class puts its background tiler under all of them):

| Child | Art | Position | Size |
|---|---|---|---|
| `bg` | `AppRating_bg.svg` | (0, 0) | {w} x {h} (bunting y 0..80; wash over the tiler) |
| `aboutus` | `AppRating_aboutus.svg` | (40, 110) | {cw} x {ch} |
| `closeBtn` | a `CloseBtn` (60 x 60) | (535, 5) | |

Inside `aboutus` (card coordinates):

| Child | Art / kind | Box (x, y, w, h) |
|---|---|---|
| title | drawn: the "ABOUT US" ribbon | (110, 17, 300, 58) |
| about text | text field the class adds (version, the credits, including "Twemoji artwork by Twitter, Inc and other contributors, CC-BY 4.0") | (36, 100, 448, 250); ink {INK}, 22 px, centred, wraps |
| `feedBtn` | `AppRating_feedBtn.svg` | (130, 370, {fw}, {fh}) |
| `fbBtn` | `AppRating_fbBtn.svg` | (146, 474, {S}, {S}) |
| `twBtn` | `AppRating_twBtn.svg` | (278, 474, {S}, {S}) |

More-apps view: the class's own container. Its art is `AppRating_moreApps.svg` ({mw} x {mh}), added
first (bottom) at (40, 90) in the container; the half-size `AppLogo` stays at y = 0 above it, and the
app icons (centred, tops at (H - h) / 2 + i x 200 - 180) fall on the card below its "MORE APPS" ribbon
(card y 0..80).""")


# ================================================================== letter screen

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


# ================================================================== bingo

BOX_COLS = ["#f54caa", "#85d00c", "#ad33b7", "#000099"]


def intro_bg():
    w, h = 600, 1000
    rays = []
    cx, cy = 300, 170
    for i in range(16):
        a0 = math.radians(i * 22.5 - 90)
        a1 = math.radians(i * 22.5 - 90 + 11.25)
        R = 700
        rays.append(f'<path d="M{cx} {cy} L{num(cx + R * math.cos(a0))} {num(cy + R * math.sin(a0))} '
                    f'L{num(cx + R * math.cos(a1))} {num(cy + R * math.sin(a1))} Z"/>')
    out = [f'<defs><clipPath id="top"><rect width="{w}" height="300"/></clipPath></defs>',
           f'<g clip-path="url(#top)" fill="{YELLOW}" opacity="0.35">{"".join(rays)}</g>',
           card(30, 250, 540, 620)]
    tilts = [-6, 5, 4, -5]
    for i, (col, ch) in enumerate(zip(BOX_COLS, "ABCD")):
        x = 190 + (i % 2) * 116
        y = 300 + (i // 2) * 124
        bx, by = x + 52, y + 56
        out.append(f'<g transform="rotate({tilts[i]} {bx} {by})">')
        out.append(rrect(x + 2, y + 6, 104, 112, 16, "#000", ' opacity="0.14"'))
        out.append(rrect(x, y, 104, 112, 16, WHITE))
        out.append(rrect(x + 6, y + 6, 92, 100, 11, col))
        out.append(text(ch, 60, bx, by, WHITE, darken(col)))
        out.append('</g>')
    confetti = [(70, 300, RED), (530, 320, BLUE), (90, 520, GREEN), (512, 520, PINK),
                (120, 410, YELLOW), (480, 420, ORANGE), (60, 840, PURPLE), (540, 850, CYAN)]
    for x, y, c in confetti:
        out.append(f'<path d="{star_d(x, y, 14, 6)}" fill="{c}" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>')
    for x, y, c in [(80, 620, PINK), (520, 640, GREEN), (150, 760, BLUE), (450, 770, YELLOW)]:
        out.append(circle(x, y, 8, c))
    piece("IntroBg", "IntroBg.svg", w, h, "".join(out),
          "drawn behind the bingo intro: sunburst, a card with four answer boxes")
    note("IntroBg", f"""
`IntroBg`, {w} x {h}, registration point top-left, added at (0, 0). The sunburst behind the bingo
title spans y 0..300; the card is (30, 250, 540, 620). Free areas on it for the intro buttons: the
volume toggle (about y 585..655), the start button (about y 740..836). Below y 870 the help button
(right bottom) stands on the background.""")


def bingo_logo():
    w, h = 260, 76
    out = []
    cols = [RED, ORANGE, GREEN, BLUE, PURPLE]
    for i, (ch, col) in enumerate(zip("BINGO", cols)):
        cx = 26 + i * 52
        cy = 36 + (-4 if i % 2 else 4)
        out.append(circle(cx, cy + 3, 25, "#000", ' opacity="0.14"'))
        out.append(circle(cx, cy, 25, WHITE))
        out.append(circle(cx, cy + 1.5, 21, darken(col)))
        out.append(circle(cx, cy - 1, 21, col))
        out.append(circle(cx, cy - 1, 14, WHITE, ' opacity="0.95"'))
        out.append(text(ch, 24, cx, cy - 1, col))
    piece("BingoLogo", "BingoLogo.svg", w, h, "".join(out), "the bingo title: five bingo balls")
    note("BingoLogo", f"`BingoLogo`, natural size {w} x {h}, shown at scale 1.8 ({round(w * 1.8)} x {round(h * 1.8)}); registration point top-left.")


def bingo_start():
    w, h = 240, 96
    body = sticker_pill(w, h, GREEN) + place(g_play(darken(GREEN), GREEN), 58, 48, 48) + \
        place(g_play(WHITE, GREEN), 58, 45, 48) + text("START", 38, 148, 44, WHITE, darken(GREEN), spacing=1)
    piece("BingoStartBtn", "BingoStartBtn.svg", w, h, body, "the start button")
    note("BingoStartBtn", f"""
`BingoStartBtn`, {w} x {h}, one face. Registration point at its centre (art at (-120, -48)) so the
attention animation scales in place. Frame 1 stops (scale 1); played on from frame 1, frames 2 to 30
pulse: scale 1 -> 1.1 -> 1 over 14 frames, twice, and the last frame goes to 2 and plays (it keeps
pulsing until the screen removes it).""")


def help_button():
    S = 84
    piece("HelpButton", "HelpButton_1.svg", S, S, sticker_circle(S, ORANGE, g_question, 0.56),
          "frame 1: help")
    s2 = sticker_circle(S, CYAN, g_question, 0.52)
    s2 += circle(64, 64, 17, WHITE) + circle(64, 64, 13.5, ORANGE) + place(g_speaker(WHITE, ORANGE), 64, 64, 19)
    piece("HelpButton", "HelpButton_2.svg", S, S, s2, "frame 2: help, spoken")
    note("HelpButton", f"""
`HelpButton`, {S} x {S}, registration point top-left. Frame 1 = `HelpButton_1.svg` (bingo intro,
popping intro as `helpBtn`), frame 2 = `HelpButton_2.svg` (the ride screen shows frame 2).""")


def check_marker():
    S = 120
    piece("CheckMarker", "CheckMarker_wrong.svg", S, S, sticker_circle(S, RED, g_x, 0.5), "frame 1: wrong tap")
    piece("CheckMarker", "CheckMarker_right.svg", S, S, sticker_circle(S, GREEN, g_check, 0.56), "frame 2: right tap")
    ptr = emoji("1f447", 10, 4, 100, ' opacity="1"')
    shadow = ellipse(60, 114, 26, 5, "#000", ' opacity="0.15"')
    piece("CheckMarker", "CheckMarker_pointer.svg", S, S, shadow + ptr, "frame 3: the pointer of the explanation (Twemoji 1f447)")
    note("CheckMarker", f"""
`CheckMarker`, {S} x {S}, registration point top-left (the content box centres it on the 270 x 297
answer box). Frame 1 = `CheckMarker_wrong.svg`, frame 2 = `CheckMarker_right.svg`, frame 3 =
`CheckMarker_pointer.svg` (a hand pointing down, Twemoji 1f447; the fingertip is at about (58, 102),
the bottom centre). Each frame is one still face.""")



BINGO_BOX_W, BINGO_BOX_H = 220, 242


def bingo_box():
    w, h = BINGO_BOX_W, BINGO_BOX_H
    for i, col in enumerate(BOX_COLS):
        body = (rrect(3, 8, w - 6, h - 10, 26, "#000", ' opacity="0.14"') + rrect(0, 0, w - 2, h - 6, 26, WHITE)
                + rrect(9, 13, w - 20, h - 26, 19, darken(col)) + rrect(9, 9, w - 20, h - 26, 19, col)
                + rrect(26, 20, w * 0.42, 12, 6, WHITE, ' opacity="0.3"'))
        piece("BingoBox", f"BingoBox_{i + 1}.svg", w, h, body, f"frame {i + 1}: answer box {i + 1}")
    note("BingoBox", f"""
`BingoBox`, 4 frames, one per answer-box colour of the bingo board (#f54caa, #85d00c, #ad33b7,
#000099): `BingoBox_1.svg` .. `BingoBox_4.svg`, {w} x {h}, registration point top-left. Children:
`checkMarker`, a `CheckMarker` centred on the face ({(w - 120) // 2}, {(h - 6 - 120) // 2}); `txt`, a text field
(20, 40, {w - 40}, {h - 86}), white 110 px, centred. The class stops at frame 1, hides `checkMarker` and takes
the width (W - 160) / 2 with the same vertical scale (W the stage width).""")

STAR = 32
STAR_PITCH = 34


def monster(i):
    cols = [GREEN, PURPLE, BLUE, ORANGE, PINK]
    c = cols[i]
    d = darken(c)
    eye = lambda x, y, r=9: circle(x, y, r, WHITE) + circle(x + 1.5, y + 1, r * 0.5, INK)
    shapes = [
        # one-eyed blob with horns
        f'<path d="M26 26 L20 6 L40 20 Z M74 26 L80 6 L60 20 Z" fill="{d}"/>'
        f'<path d="M12 62 Q12 16 50 16 Q88 16 88 62 Q88 92 50 92 Q12 92 12 62 Z" fill="{c}"/>'
        + circle(50, 48, 17, WHITE) + circle(52, 50, 8, INK) + circle(55, 46, 3, WHITE)
        + f'<path d="M34 72 Q50 84 66 72" stroke="{INK}" stroke-width="6" stroke-linecap="round" fill="none"/>',
        # square monster with antenna
        f'<path d="M50 18 V6" stroke="{d}" stroke-width="6" stroke-linecap="round"/>' + circle(50, 6, 6, YELLOW)
        + rrect(12, 18, 76, 74, 22, c) + eye(34, 46) + eye(66, 46)
        + f'<path d="M30 68 H70 Q70 82 50 82 Q30 82 30 68 Z" fill="{INK}"/>'
        + f'<path d="M38 68 V74 M50 68 V74 M62 68 V74" stroke="{WHITE}" stroke-width="5"/>',
        # ghosty monster
        f'<path d="M14 90 V50 Q14 12 50 12 Q86 12 86 50 V90 L74 80 L62 92 L50 80 L38 92 L26 80 Z" fill="{c}"/>'
        + eye(36, 46) + eye(64, 46) + ellipse(50, 70, 9, 7, INK),
        # fluffy monster
        f'<path d="{star_d(50, 54, 44, 34, 12, -90)}" fill="{c}" stroke="{c}" stroke-width="6" stroke-linejoin="round"/>'
        + eye(36, 48, 10) + eye(64, 48, 10)
        + f'<path d="M36 70 Q50 80 64 70" stroke="{INK}" stroke-width="6" stroke-linecap="round" fill="none"/>',
        # eyes on stalks
        f'<path d="M36 34 L30 14 M64 34 L70 14" stroke="{d}" stroke-width="6" stroke-linecap="round"/>'
        + circle(30, 12, 9, WHITE) + circle(31, 13, 4.5, INK) + circle(70, 12, 9, WHITE) + circle(71, 13, 4.5, INK)
        + f'<path d="M16 70 Q16 30 50 30 Q84 30 84 70 Q84 94 50 94 Q16 94 16 70 Z" fill="{c}"/>'
        + f'<path d="M32 62 Q50 86 68 62 Z" fill="{INK}"/>' + circle(50, 72, 5, RED),
    ]
    return place(shapes[i], STAR / 2, STAR / 2, STAR)


def stars_monsters():
    piece("Stars", "Stars_star.svg", STAR, STAR, emoji("2b50", 0, 0, STAR), "one star (Twemoji 2b50)")
    note("Stars", f"""
`Stars`, 15 frames: frame n shows n copies of `Stars_star.svg` ({STAR} x {STAR}) in one row, star k
(from 0) at ({STAR_PITCH} x k, 0). Registration point top-left; frame n is {STAR_PITCH} x n - 2 wide
(n = 15: {STAR_PITCH * 15 - 2}), {STAR} tall.""")
    for i in range(5):
        piece("Monsters", f"Monsters_monster_{i + 1}.svg", STAR, STAR, monster(i), f"monster {i + 1}")
    note("Monsters", f"""
`Monsters`, 15 frames: frame n shows n monsters in one row, monster k (from 0) at ({STAR_PITCH} x k, 0)
drawn from `Monsters_monster_{{(k mod 5) + 1}}.svg` ({STAR} x {STAR}), so the five faces take turns.
Registration point top-left; frame n is {STAR_PITCH} x n - 2 wide, {STAR} tall.""")


def round_button(S, face, glyph, size=0.52):
    return sticker_circle(S, face, glyph, size)


GO_BTN = 130


def bingo_game_over():
    w, h = 600, 1000
    out = [f'<rect width="{w}" height="{h}" fill="#1B2A4A" opacity="0.45"/>',
           card(24, 96, 552, 560),
           emoji("1f3c6", 236, 150, 128),
           ribbon(300, 112, 330, 60, PURPLE, "WELL DONE!", 32),
           rrect(40, 290, 520, 106, 22, WHITE, ' opacity="0.85"'),
           rrect(40, 290, 520, 106, 22, "none", f' stroke="{darken(CREAM, 0.85)}" stroke-width="3" stroke-dasharray="10 8"')]
    for x, y, s in [(70, 190, 36), (520, 200, 30), (100, 250, 22), (496, 150, 22)]:
        out.append(emoji("2728", x - s / 2, y - s / 2, s))
    for i, cap in enumerate(["PLAY AGAIN", "LEARN", "EXIT"]):
        out.append(text(cap, 22, 75 + GO_BTN / 2 + i * 160, 590, INK))
    piece("BingoGameOver", "BingoGameOver_panel.svg", w, h, "".join(out),
          "the game-over screen: trophy, a strip for stars and monsters, button captions (Twemoji 1f3c6, 2728)")
    piece("BingoGameOver", "BingoGameOver_replayBtn.svg", GO_BTN, GO_BTN,
          round_button(GO_BTN, GREEN, g_replay, 0.54), "`replayBtn`: play again")
    piece("BingoGameOver", "BingoGameOver_reLearnBtn.svg", GO_BTN, GO_BTN,
          round_button(GO_BTN, BLUE, g_abc, 0.62), "`reLearnBtn`: learn the letters")
    piece("BingoGameOver", "BingoGameOver_exitBtn.svg", GO_BTN, GO_BTN,
          round_button(GO_BTN, RED, g_exit, 0.5), "`exitBtn`: leave")
    note("BingoGameOver", f"""
`BingoGameOver`, {w} x {h}, registration point top-left, added at (0, 0) above everything. The art
dims the board (45% navy) and holds a card (24, 96, 552, 560) with the trophy and the title ribbon
drawn in. The strip (40, 290, 520, 106) stays clear for the screen's `Stars` (y = 300) and `Monsters`
(y = 350), both centred horizontally.

| Child | Art | Position | Size |
|---|---|---|---|
| panel art | `BingoGameOver_panel.svg` | (0, 0) | {w} x {h} |
| `replayBtn` | `BingoGameOver_replayBtn.svg` | (75, 430) | {GO_BTN} x {GO_BTN} |
| `reLearnBtn` | `BingoGameOver_reLearnBtn.svg` | (235, 430) | {GO_BTN} x {GO_BTN} |
| `exitBtn` | `BingoGameOver_exitBtn.svg` | (395, 430) | {GO_BTN} x {GO_BTN} |

The captions "PLAY AGAIN", "LEARN" and "EXIT" are drawn into the panel under the buttons (y 578..602).""")


# ================================================================== popping

GUN_W, GUN_H, GUN_OX, GUN_OY = 130, 86, 82, 44


def gun_body(col):
    d = darken(col)
    return "".join([
        # grip and sight first, so the body overlaps their roots
        '<path d="M100 62 H120 L128 84 H108 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="6" stroke-linejoin="round"/>',
        f'<path d="M102 62 H118 L125 82 H109 Z" fill="{d}" stroke="{d}" stroke-width="3" stroke-linejoin="round"/>',
        rrect(56, 0, 22, 16, 6, WHITE), rrect(59, 3, 16, 12, 4, d),
        rrect(2, 24, 20, 40, 9, WHITE), rrect(5, 27, 14, 34, 7, d),
        rrect(14, 31, 40, 26, 10, WHITE), rrect(17, 34, 40, 20, 8, d),
        rrect(40, 13, 89, 68, 32, "#000", ' opacity="0.12"'),
        rrect(40, 10, 89, 68, 32, WHITE),
        rrect(45, 17, 79, 58, 27, d),
        rrect(45, 14, 79, 58, 27, col),
        rrect(56, 18, 36, 7, 3.5, WHITE, ' opacity="0.35"'),
        rrect(50, 20, 64, 50, 18, darken(col, 0.85)),
        rrect(50, 19, 64, 50, 18, WHITE),
        circle(119, 44, 3.5, d), circle(119, 32, 2.5, d), circle(119, 56, 2.5, d),
    ])


def guns():
    for i, (col, cname) in enumerate(zip(EIGHT, EIGHT_NAMES)):
        piece("Gun", f"Gun_body_{i + 1}.svg", GUN_W, GUN_H, gun_body(col), f"`bg` frame {i + 1}: {cname}")
    bw, bh = 44, 24
    bullet = (f'<path d="M12 4 H40 Q44 12 40 20 H12 Z" fill="{WHITE}" opacity="0.6"/>'
              + circle(12, 12, 11, WHITE) + circle(12, 12, 8, ORANGE) + circle(9.5, 9.5, 3, WHITE, ' opacity="0.7"'))
    piece("Gun", "Gun_bullet.svg", bw, bh, bullet, "`bullet`: a glowing pellet with its trail")
    mw, mh = 84, 64
    puff = [circle(30, 36, 18, "#C9D1DB"), circle(48, 28, 20, "#C9D1DB"), circle(60, 40, 15, "#C9D1DB"),
            circle(42, 44, 16, "#C9D1DB"), circle(30, 34, 14, "#E6EBF0"), circle(48, 26, 15, "#E6EBF0"),
            circle(58, 38, 10, "#E6EBF0"),
            f'<path d="{star_d(12, 14, 9, 3.5, 4, -90)}" fill="{YELLOW}"/>',
            f'<path d="{star_d(74, 12, 7, 3, 4, -90)}" fill="{YELLOW}"/>',
            f'<path d="{star_d(76, 56, 6, 2.5, 4, -90)}" fill="{YELLOW}"/>']
    piece("Gun", "Gun_miss.svg", mw, mh, "".join(puff), "the miss effect: a puff of smoke")
    note("Gun", f"""
Clip `Gun`; its origin is the centre of the letter badge (the screen puts the gun at x = W - 50, so
the body reaches the right edge). The gun points left. Children (gun coordinates):

| Child | Art | Position | Size |
|---|---|---|---|
| `bg` | 8 frames: `Gun_body_1.svg` .. `Gun_body_8.svg` (red, orange, yellow, green, blue, purple, pink, cyan) | (-{GUN_OX}, -{GUN_OY}) | {GUN_W} x {GUN_H} |
| `txt` | text field, left empty | (-30, -20, 60, 40) | |
| letter box | the class's content box, centred on (0, 0) | white badge (-32, -25, 64, 50) | letters at 32 px (20 px small) |
| `bullet` | `Gun_bullet.svg`, anchor at the pellet's centre (art at (-12, -12)) | see timeline | {bw} x {bh} |
| miss effect | `Gun_miss.svg`, anchor at its centre (art at (-42, -32)) | at the bullet's last place | {mw} x {mh} |

Timeline (30 frames per second): frame 1 rests, `bullet` hidden at (-82, 0) (the muzzle). Frames 2 to
11: `bullet` shown, x from -82 to -480 in equal steps (about 44 px a frame), y 0, so at frame 11 it
lies over the balloon column (screen x 10..150). Frames 12 to 15: bullet hidden (frame 15 goes to 1).
Frames 16 to 24 (the miss): bullet hidden, the miss effect at (-480, 0), scale 0.6 -> 1.2, alpha 1
-> 0; then the clip wraps to frame 1.""")


BAL_W, BAL_H = 140, 200


def balloon(col):
    d = darken(col)
    return "".join([
        f'<path d="M70 178 Q76 186 68 192 Q62 197 68 200" stroke="#8A8F99" stroke-width="2.5" fill="none" stroke-linecap="round"/>',
        f'<path d="M62 176 L70 164 L78 176 Q70 180 62 176 Z" fill="{d}"/>',
        ellipse(70, 86, 67, 80, col),
        f'<path d="M118 36 Q140 86 112 140 Q96 162 70 166 Q110 150 122 100 Q128 64 118 36 Z" fill="{d}" opacity="0.35"/>',
        circle(70, 90, 56, WHITE, ' opacity="0.35"'),
        ellipse(38, 44, 13, 22, WHITE, ' opacity="0.55" transform="rotate(30 38 44)"'),
    ])


def blast(col):
    return "".join([
        f'<path d="{star_d(70, 70, 68, 44, 12, -90)}" fill="{col}" stroke="{col}" stroke-width="6" stroke-linejoin="round"/>',
        f'<path d="{star_d(70, 70, 50, 34, 12, -75)}" fill="{lighten(col, 0.45)}"/>',
        circle(70, 70, 30, WHITE, ' opacity="0.8"'),
        circle(16, 20, 5, col), circle(124, 22, 4, col), circle(128, 116, 5, col), circle(14, 118, 4, col),
        f'<path d="{star_d(26, 68, 8, 3, 4)}" fill="{WHITE}"/>',
        f'<path d="{star_d(112, 66, 7, 3, 4)}" fill="{WHITE}"/>',
    ])


def balloons():
    for i, (col, cname) in enumerate(zip(EIGHT, EIGHT_NAMES)):
        piece("Balloons", f"Balloons_{i + 1}.svg", BAL_W, BAL_H, balloon(col), f"frame {i + 1}: {cname}")
    note("Balloons", f"""
Clip `Balloons`, 8 frames `Balloons_1.svg` .. `Balloons_8.svg` (same colour order as the gun),
{BAL_W} x {BAL_H}, registration point top-left. The round body is y 6..166, the knot and string below.
The light disc centred on (70, 90), radius 56, is where the picture goes (the class centres its 100 x
100 box at ((140 - w) / 2, (200 - h) / 2 - 10), which is that centre). Text field `txt`: box (10, 60,
120, 60), ink 30 px, centred (used when the balloon shows the letter's name).""")
    for i, (col, cname) in enumerate(zip(EIGHT, EIGHT_NAMES)):
        piece("Blast", f"Blast_{i + 1}.svg", 140, 140, blast(col), f"frame {i + 1}: {cname}")
    note("Blast", """
Clip `Blast`, 8 frames `Blast_1.svg` .. `Blast_8.svg` (balloon colours), 140 x 140, registration point
top-left (the gun places it at bullet x - 30, bullet y - 70). Text field `txt`: box (20, 50, 100, 40),
ink 30 px, centred, over the white core.""")


def count_down():
    w, h = 210, 70
    body = (rrect(1, 4, w - 2, h - 4, 22, "#000", ' opacity="0.14"') + rrect(1, 1, w - 2, h - 4, 22, WHITE)
            + emoji("23f0", 8, 8, 52) + rrect(68, 44, 132, 16, 8, "#E6DCC6"))
    piece("CountDownTimer", "CountDownTimer_plate.svg", w, h, body, "the clock plate with its empty bar (Twemoji 23f0)")
    fill = rrect(0, 0, 132, 16, 8, ORANGE) + rrect(4, 3, 124, 4, 2, WHITE, ' opacity="0.4"')
    piece("CountDownTimer", "CountDownTimer_fill.svg", 132, 16, fill, "the bar's fill (time used)")
    note("CountDownTimer", f"""
Clip `CountDownTimer`, {w} x {h}, registration point top-left; in the popping game it is `gameBg`'s
`timer` at (374, 202).

| Part | Art / kind | Box (x, y, w, h) |
|---|---|---|
| plate | `CountDownTimer_plate.svg` | (0, 0, {w}, {h}) |
| `timeTxt` | text field | (66, 6, 138, 36); ink {INK}, 26 px, centred ("59 Secs") |
| progress fill | `CountDownTimer_fill.svg` | (68, 44, 132, 16); frame k shows its left k per cent (clip it to width 132 x k / 100) |""")


def boards():
    w, h = 600, 1000
    intro = [card(30, 210, 540, 660), ribbon(300, 238, 400, 70, PINK, "BALLOON POP", 40)]
    for code, x, y, s, r in [("1f388", 46, 300, 96, -12), ("1f388", 470, 310, 90, 10),
                             ("1f388", 70, 560, 70, -6), ("1f388", 470, 560, 74, 8)]:
        intro.append(f'<g transform="rotate({r} {x + s / 2} {y + s / 2})">{emoji(code, x, y, s)}</g>')
    for x, y, c in [(180, 320, YELLOW), (420, 330, CYAN), (150, 680, GREEN), (450, 690, ORANGE)]:
        intro.append(f'<path d="{star_d(x, y, 14, 6)}" fill="{c}" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>')
    piece("PopView", "PopView_gameBg_intro.svg", w, h, "".join(intro), "`gameBg` frame 1: the intro board (Twemoji 1f388)")
    game = [f'<path d="M0 300 Q0 280 20 280 H150 Q170 280 170 300 V{h} H0 Z" fill="{WHITE}" opacity="0.3"/>',
            f'<path d="M470 300 Q470 270 500 270 H600 V{h} H470 Z" fill="{WHITE}" opacity="0.3"/>',
            rrect(17, 205, 190, 70, 22, "#000", ' opacity="0.14"'), rrect(17, 202, 190, 70, 22, WHITE),
            emoji("1f388", 24, 210, 54), rrect(84, 212, 114, 50, 14, CREAM)]
    piece("PopView", "PopView_gameBg_game.svg", w, h, "".join(game),
          "`gameBg` frame 2: the game board with the score plate and the two lanes (Twemoji 1f388)")
    result = [card(30, 180, 540, 700),
              emoji("1f389", 50, 190, 110), f'<g transform="translate(550 190) scale(-1 1)">{emoji("1f389", 0, 0, 110)}</g>']
    for x, y, c in [(90, 360, RED), (510, 380, BLUE), (120, 560, YELLOW), (480, 560, GREEN), (300, 640, PINK)]:
        result.append(f'<path d="{star_d(x, y, 16, 7)}" fill="{c}" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>')
    for i, cap in enumerate(["PLAY AGAIN", "EXIT"]):
        result.append(text(cap, 22, 140 + GO_BTN / 2 + i * 190, 842, INK))
    piece("PopView", "PopView_gameBg_result.svg", w, h, "".join(result), "`gameBg` frame 3: the result board (Twemoji 1f389)")
    S = 180
    piece("PopView", "PopView_playIcon.svg", S, S, sticker_circle(S, GREEN, g_play, 0.5), "`playIcon`: start")
    piece("PopView", "PopView_replayBtn.svg", GO_BTN, GO_BTN, round_button(GO_BTN, GREEN, g_replay, 0.54),
          "`replayBtn` on the result board")
    piece("PopView", "PopView_exitBtn.svg", GO_BTN, GO_BTN, round_button(GO_BTN, RED, g_exit, 0.5),
          "`exitBtn` on the result board")
    note("PopView", f"""
The popping screen's clip. `gameBg` has three frames, each {w} x {h} drawn from (0, 0) (the card areas
are opaque, the rest lets the background tiler show; a stage taller than 1000 simply shows more
tiler). The logo is the screen's own (`AppLogo`, top centre, offset 50: y 50..200), `closeBtn` a
`CloseBtn` aligned right top (-5, 5).

| Frame | Art | Children (screen coordinates) |
|---|---|---|
| 1 intro | `PopView_gameBg_intro.svg`: card (30, 210, 540, 660) with the "BALLOON POP" ribbon | `playIcon` `PopView_playIcon.svg` {S} x {S} at (210, 420), registration point at its centre for the invite animation (art at (-90, -90), clip at (300, 510)); `helpBtn` a `HelpButton` (frame 1) at (466, 760); `volToggleBtn` a `VolumeToggleButton` at (52, 767) |
| 2 game | `PopView_gameBg_game.svg`: score plate (17, 202, 190, 70), balloon lane x 0..170 and gun lane x 470..600 from y 280 | `scoreTxt` text field (84, 212, 114, 50), ink 40 px, centred; `timer` a `CountDownTimer` at (374, 202) |
| 3 result | `PopView_gameBg_result.svg`: card (30, 180, 540, 700), captions "PLAY AGAIN" and "EXIT" at y 830..854 | `replayBtn` `PopView_replayBtn.svg` at (140, 690); `exitBtn` `PopView_exitBtn.svg` at (330, 690); both {GO_BTN} x {GO_BTN}. The congratulation banner (content) lands near y 200..420 on the card |

`playIcon` animation: frame 1 stops at scale 1; frames 2 to 31 pulse scale 1 -> 1.12 -> 1 (15
frames up, 15 down) and the last frame goes to 2.""")


# ================================================================== ride

TRUCK_W, TRUCK_H = 584, 260
HIT_W, HIT_H = 84, 90
WHEELS = [(64, 222), (300, 222), (480, 222)]
WHEEL_R = 38
DRIVER_X, DRIVER_Y, DRIVER_W, DRIVER_H = 24, 46, 88, 90


def hit_x(s):
    return 134 + 86 * s


def truck():
    cab = RED
    cargo = YELLOW
    out = [
        ellipse(296, 254, 286, 7, "#000", ' opacity="0.18"'),
        rrect(20, 194, 552, 20, 8, "#4A4F5C"),
        # cargo box
        rrect(128, 78, 448, 118, 16, darken(cargo, 0.8)),
        rrect(128, 74, 448, 116, 16, cargo),
        rrect(140, 80, 300, 6, 3, WHITE, ' opacity="0.4"'),
        rrect(572, 140, 10, 26, 4, RED),
        # cab
        f'<path d="M6 206 V104 Q6 84 18 70 L50 32 Q56 26 64 26 H112 Q124 26 124 38 V206 Z" fill="{cab}"/>',
        f'<path d="M6 168 H124 V206 H6 Z" fill="{darken(cab)}"/>',
        f'<path d="M24 138 V100 L58 52 Q60 48 66 48 H104 Q112 48 112 56 V138 Z" fill="#BDE7FF"/>',
        f'<path d="M62 56 L40 86" stroke="{WHITE}" stroke-width="6" stroke-linecap="round" opacity="0.7"/>',
        rrect(90, 150, 18, 6, 3, darken(cab, 0.6)),
        circle(14, 182, 9, YELLOW), circle(14, 182, 5, WHITE),
        rrect(0, 196, 36, 16, 6, "#9AA3AE"),
    ]
    for cx, cy in WHEELS:
        out.append(f'<path d="M{cx - 46} {cy + 2} A46 46 0 0 1 {cx + 46} {cy + 2} Z" fill="#2E3340"/>')
    piece("Truck", "Truck_body.svg", TRUCK_W, TRUCK_H, "".join(out),
          "the truck's body: cab facing left, cargo box, chassis, wheel arches")
    hb = (rrect(0, 0, HIT_W, HIT_H, 16, WHITE, ' opacity="0.92"')
          + rrect(4, 4, HIT_W - 8, HIT_H - 8, 13, "none", f' stroke="{ORANGE}" stroke-width="3.5" stroke-dasharray="9 7"'))
    piece("Truck", "Truck_hitBox.svg", HIT_W, HIT_H, hb, "`hitBox_0` .. `hitBox_4`: one slot of the cargo box")
    tw, th = 456, 92
    stripes = []
    n = 8
    sw = (tw - 20) / n
    for i in range(n):
        x0 = 10 + i * sw
        col = RED if i % 2 == 0 else WHITE
        stripes.append(f'<path d="M{num(x0)} 20 H{num(x0 + sw)} V56 Q{num(x0 + sw / 2)} 76 {num(x0)} 56 Z" fill="{col}"/>')
    cover = ([rrect(8, 56, 10, 36, 4, "#8A5A3C"), rrect(tw - 18, 56, 10, 36, 4, "#8A5A3C")] + stripes +
             [rrect(0, 6, tw, 20, 10, darken(RED)), rrect(0, 4, tw, 18, 9, RED), rrect(20, 8, 200, 5, 2.5, WHITE, ' opacity="0.35"')])
    piece("Truck", "Truck_topCover.svg", tw, th, "".join(cover), "`topCover`: the open awning shown at the stop")
    S = WHEEL_R * 2
    c = S / 2
    wheel = [circle(c, c, WHEEL_R, "#3D3D4A"), circle(c, c, WHEEL_R - 7, "#565866"),
             circle(c, c, 20, "#D9DEE5"), circle(c, c, 9, BLUE)]
    for k in range(5):
        a = math.radians(-90 + k * 72)
        wheel.append(circle(c + 14.5 * math.cos(a), c + 14.5 * math.sin(a), 3, "#8A93A0"))
    wheel.append(f'<path d="M{c - 5} 5 H{c + 5} L{c + 3} 12 H{c - 3} Z" fill="#7A7D8C"/>')
    wheel.append(f'<path d="M{c - 5} {S - 5} H{c + 5} L{c + 3} {S - 12} H{c - 3} Z" fill="#7A7D8C"/>')
    piece("Truck", "Truck_wheel.svg", S, S, "".join(wheel), "`wheel_1` .. `wheel_3`: a wheel")
    for face in ["intro", "ahead", "sad", "thankyou"]:
        piece("Truck", f"Truck_driver_{face}.svg", DRIVER_W, DRIVER_H, driver(face),
              f'`tobbi` frame labelled "{face}"')
    slots = "\n".join(
        f"| `hitBox_{s}` | `Truck_hitBox.svg` | ({hit_x(s)}, 90) | {HIT_W} x {HIT_H} | label centre x {173 + 86 * s} |"
        for s in range(5))
    wheels = "\n".join(
        f"| `wheel_{i + 1}` | `Truck_wheel.svg`, anchor at its centre (art at (-{WHEEL_R}, -{WHEEL_R})) | ({x}, {y}) | {S} x {S} | |"
        for i, (x, y) in enumerate(WHEELS))
    note("Truck", f"""
Clip `Truck`, registration point top-left of `Truck_body.svg` ({TRUCK_W} x {TRUCK_H}); the cab is at the
left (the truck drives to the left). Children in this order, bottom to top (truck coordinates):

| Child | Art | Position | Size | Note |
|---|---|---|---|---|
| body | `Truck_body.svg` | (0, 0) | {TRUCK_W} x {TRUCK_H} | cargo box (128, 74, 448, 120); cab window (24..112, 48..138) |
| `tobbi` | 4 labelled frames `Truck_driver_intro.svg`, `_ahead`, `_sad`, `_thankyou` | ({DRIVER_X}, {DRIVER_Y}) | {DRIVER_W} x {DRIVER_H} | sits in the cab window |
{slots}
| `topCover` | `Truck_topCover.svg` | (124, 0) | {tw} x {th} | awning over the cargo box; its poles stand on the box |
{wheels}
| slot labels | the ride screen's "txtBox_" boxes | x = slot x 86 - w / 2 + 173, y = 100 | | on the hit boxes |

`tobbi` frames: 1 "intro", 2 "ahead", 3 "sad", 4 "thankyou", each one frame that stops.
Wheels: 12 frames, frame k turned by (k - 1) x -30 degrees (counter-clockwise: rolling left); the
class plays them while the truck drives. The hit boxes' centres are at x = 176 + 86 x slot, the point
the landing formula (hit box x + (hit box w - item w) / 2 + 12) lines items up with.

Suggested place of the truck on the ride screen: (0, 590) before the drive, so the items land at
y = 690 and the road lies under the wheels.""")


def driver(face):
    fur, muzzle, nose = "#C1694F", "#F9D3A8", INK
    cap = BLUE
    cx, cy = 52, 48
    out = [
        # body
        rrect(16, 76, 72, 30, 14, GREEN), rrect(44, 76, 16, 14, 4, lighten(GREEN, 0.4)),
        # ears
        circle(cx - 26, cy - 18, 11, fur), circle(cx - 26, cy - 18, 6, muzzle),
        circle(cx + 26, cy - 18, 11, fur), circle(cx + 26, cy - 18, 6, muzzle),
        # head
        circle(cx, cy, 29, fur),
    ]
    mx = cx - 5 if face == "ahead" else cx
    out.append(ellipse(mx, cy + 11, 15, 11, muzzle))
    out.append(ellipse(mx, cy + 5, 6, 4.5, nose))
    cap_svg = (f'<path d="M{cx - 27} {cy - 14} Q{cx - 26} {cy - 40} {cx} {cy - 40} Q{cx + 26} {cy - 40} {cx + 27} {cy - 14} Z" fill="{cap}"/>'
               + (f'<path d="M{cx - 24} {cy - 15} Q{cx - 40} {cy - 14} {cx - 46} {cy - 9} Q{cx - 30} {cy - 6} {cx - 6} {cy - 14} Z" fill="{darken(cap)}"/>')
               + circle(cx + 2, cy - 27, 6, WHITE) + circle(cx + 2, cy - 27, 3, YELLOW))
    ex1, ex2, ey = cx - 11, cx + 11, cy - 3
    if face == "intro":
        out += [circle(ex1, ey, 4.5, INK), circle(ex2, ey, 4.5, INK), circle(ex1 + 1.5, ey - 1.5, 1.5, WHITE),
                circle(ex2 + 1.5, ey - 1.5, 1.5, WHITE),
                f'<path d="M{mx - 7} {cy + 14} Q{mx} {cy + 21} {mx + 7} {cy + 14}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>',
                circle(cx - 20, cy + 10, 5, PINK, ' opacity="0.6"')]
        # waving paw
        out += [rrect(76, 62, 12, 26, 6, fur), circle(82, 60, 9, fur), circle(82, 60, 5, muzzle)]
    elif face == "ahead":
        out += [ellipse(ex1 - 1, ey, 4.5, 5, WHITE), ellipse(ex2 - 1, ey, 4.5, 5, WHITE),
                circle(ex1 - 3, ey + 0.5, 3.2, INK), circle(ex2 - 3, ey + 0.5, 3.2, INK),
                f'<path d="M{ex1 - 6} {ey - 8} L{ex1 + 4} {ey - 6} M{ex2 - 4} {ey - 6} L{ex2 + 6} {ey - 8}" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>',
                f'<path d="M{mx - 8} {cy + 14} Q{mx - 1} {cy + 20} {mx + 6} {cy + 14}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>']
    elif face == "sad":
        out += [circle(ex1, ey + 1, 4, INK), circle(ex2, ey + 1, 4, INK),
                f'<path d="M{ex1 - 7} {ey - 6} L{ex1 + 4} {ey - 10} M{ex2 - 4} {ey - 10} L{ex2 + 7} {ey - 6}" stroke="{INK}" stroke-width="2.5" stroke-linecap="round"/>',
                f'<path d="M{mx - 7} {cy + 19} Q{mx} {cy + 13} {mx + 7} {cy + 19}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>',
                f'<path d="M{ex2 + 2} {ey + 6} Q{ex2 + 7} {ey + 14} {ex2 + 2} {ey + 16} Q{ex2 - 3} {ey + 14} {ex2 + 2} {ey + 6} Z" fill="{BLUE}"/>']
    else:  # thankyou
        out += [f'<path d="M{ex1 - 5} {ey + 1} Q{ex1} {ey - 5} {ex1 + 5} {ey + 1} M{ex2 - 5} {ey + 1} Q{ex2} {ey - 5} {ex2 + 5} {ey + 1}" stroke="{INK}" stroke-width="3" fill="none" stroke-linecap="round"/>',
                f'<path d="M{mx - 9} {cy + 13} Q{mx} {cy + 28} {mx + 9} {cy + 13} Z" fill="#8C2A3A"/>',
                ellipse(mx, cy + 20, 4, 3, PINK),
                circle(cx - 20, cy + 10, 5.5, PINK, ' opacity="0.7"'), circle(cx + 20, cy + 10, 5.5, PINK, ' opacity="0.7"'),
                f'<path d="{heart_d(80, 16, 16)}" fill="{RED}"/>', f'<path d="{heart_d(14, 30, 11)}" fill="{PINK}"/>']
    out.append(cap_svg)
    return f'<g><clipPath id="win"><rect width="{DRIVER_W}" height="{DRIVER_H}"/></clipPath><g clip-path="url(#win)">{"".join(out)}</g></g>'


def ride():
    w, h = 600, 170
    road = [rrect(0, 0, w, 12, 0, "#D0D7DE"), rrect(0, 10, w, 4, 0, "#A9B3BE"),
            rrect(0, 14, w, 144, 0, "#5E6675"), rrect(0, 20, w, 30, 0, "#687081"),
            rrect(0, 156, w, 14, 0, "#D0D7DE")]
    for x in range(0, w, 40):
        road.append(rrect(x, 0, 20, 12, 0, RED))
    piece("RideView", "RideView_road.svg", w, h, "".join(road), "`road` art: the road band")
    mw = 800
    marks = "".join(rrect(x, 0, 60, 10, 5, WHITE) for x in range(0, mw, 100))
    piece("RideView", "RideView_road_markings.svg", mw, 10, marks, "the lane markings that scroll")
    piece("RideView", "RideView_sun.svg", 140, 140, emoji("2600", 0, 0, 140), "`sun` (Twemoji 2600)")
    lw, lh = 440, 150
    logo = [ribbon(220, 112, 300, 52, BLUE, "RIDE", 40)]
    for i, ch in enumerate("LETTER"):
        col = [RED, ORANGE, YELLOW, GREEN, CYAN, PURPLE][i]
        x = 40 + i * 62
        y = 14 + (4 if i % 2 else 0)
        logo.append(rrect(x + 1, y + 5, 58, 58, 14, "#000", ' opacity="0.14"'))
        logo.append(rrect(x, y, 58, 58, 14, WHITE))
        logo.append(rrect(x + 5, y + 7, 48, 46, 10, darken(col)))
        logo.append(rrect(x + 5, y + 4, 48, 46, 10, col))
        logo.append(text(ch, 40, x + 29, y + 27, WHITE, darken(col)))
    piece("RideView", "RideView_rideLogo.svg", lw, lh, "".join(logo), "`rideLogo`: the title")
    piece("RideView", "RideView_rideStar.svg", 200, 200, emoji("1f31f", 0, 0, 200), "`rideStar` (Twemoji 1f31f)")
    tw, th = 320, 150
    thanks = [f'<path d="{heart_d(160, 58, 120)}" fill="{darken(RED)}" transform="translate(0 4)"/>',
              f'<path d="{heart_d(160, 58, 120)}" fill="{RED}"/>',
              ellipse(128, 38, 14, 9, WHITE, ' opacity="0.35" transform="rotate(-30 128 38)"'),
              ribbon(160, 118, 230, 46, ORANGE, "THANK YOU!", 28)]
    piece("RideView", "RideView_thanksIcon.svg", tw, th, "".join(thanks), "`thanksIcon`: a heart saying thank you")
    S = 180
    piece("RideView", "RideView_playBtn.svg", S, S, sticker_circle(S, GREEN), "`playBtn`: the round face")
    arrow_only = place(g_play(darken(GREEN), GREEN), S / 2 + 4, S / 2 + 2, S * 0.5) + \
        place(g_play(WHITE, GREEN), S / 2 + 4, S / 2 - 2, S * 0.5)
    piece("RideView", "RideView_playBtn_arrow.svg", S, S, arrow_only, "`arrow` in `playBtn`")
    note("RideView", f"""
The ride screen's clip; children in screen coordinates (registration points top-left unless said):

| Child | Art | Position | Size |
|---|---|---|---|
| `sun` | `RideView_sun.svg` | (440, 210) | 140 x 140 |
| `road` | `RideView_road.svg`, with the markings `RideView_road_markings.svg` inside at (x, 104) | (0, 766) | {w} x {h}; markings {mw} x 10 |
| `truck` | a `Truck` | (0, 590) | {TRUCK_W} x {TRUCK_H} |
| `closeBtn` | a `CloseBtn` | (535, 5) | 60 x 60 |
| `rideLogo` | `RideView_rideLogo.svg` | (80, 96) | {lw} x {lh} |
| `volToggleBtn` | a `VolumeToggleButton` | (40, 440) | 70 x 70 |
| `playBtn` | `RideView_playBtn.svg`, with the child `arrow` = `RideView_playBtn_arrow.svg` over it at the same place; registration point at the centre (both arts at (-90, -90)) | centre (300, 420) | {S} x {S} |
| `helpBtn` | a `HelpButton` on frame 2 | (490, 433) | 84 x 84 |
| `rideStar` | `RideView_rideStar.svg` | (200, 110) | 200 x 200 |
| `thanksIcon` | `RideView_thanksIcon.svg` | (140, 320) | {tw} x {th} |
| `replayBtn` | a `RepeatBtn` | (240, 480) | 120 x 120 |

The road clip: frame f shows the markings at x = -100 + (12 x f mod 100) (they move right while the
truck faces left), so they scroll during the drive and stand still at frames 1 and 201. `playBtn`'s
animation: scale 1 -> 1.1 -> 1 over 30 frames, looping.""")


def repeat_btn():
    S = 120
    piece("RepeatBtn", "RepeatBtn.svg", S, S, round_button(S, GREEN, g_replay, 0.54), "the ride's replay button")
    note("RepeatBtn", f"`RepeatBtn`: one frame, {S} x {S}, registration point top-left.")


# ================================================================== output

def write_all():
    app_logo(); volume_toggle(); alert_view(); menu_bar(); info_button(); close_btn(); app_rating()
    home_btn(); volume_btn(); arrow()
    intro_bg(); bingo_logo(); bingo_start(); help_button(); check_marker(); bingo_box(); stars_monsters(); bingo_game_over()
    guns(); balloons(); count_down(); boards()
    truck(); ride(); repeat_btn()

    os.makedirs(OUT, exist_ok=True)
    wanted = {name for _, name, *_ in PIECES}
    for f in os.listdir(OUT):
        if f.endswith(".svg") and f not in wanted:
            os.remove(os.path.join(OUT, f))
    problems = []
    for clip, name, w, h, body, _ in PIECES:
        doc = svg_doc(w, h, body)
        try:
            ET.fromstring(doc)
        except ET.ParseError as e:
            problems.append(f"{name}: not well-formed: {e}")
        for bad in ("<text", "href", "<image", "url(http", "@import"):
            if bad in doc:
                problems.append(f"{name}: contains {bad}")
        with open(os.path.join(OUT, name), "w", encoding="utf-8") as fh:
            fh.write(doc)
    if problems:
        sys.exit("\n".join(problems))
    write_readme()
    write_gallery()
    print(f"library: {len(PIECES)} drawings in {OUT}")


def write_readme():
    lines = ["# Library artwork", "",
             "The drawings of the library clips (`src/app/library/`), one SVG per clip part, generated by",
             "`tools/content/library/build.sh` (do not edit by hand; change the generator and run it).",
             "", "Conventions:", "",
             "- Every file has a `viewBox` and explicit `width` and `height` in stage pixels (the stage is",
             "  600 wide): load it at its natural size and it shows at the size it was drawn for.",
             "- No text elements and no external references. Text of a clip (titles, messages, letters,",
             "  numbers) is drawn by the app with its fonts into the text areas given below. Captions that",
             "  are a fixed part of the artwork (button captions, ribbons) are outlines of Andika Bold.",
             "- Positions are (x, y) of a child's top-left in its parent clip's coordinates, boxes are",
             "  (x, y, w, h); registration point top-left unless a clip's notes say otherwise.",
             "- Colour frames 1 to 8 (gun bodies, balloons, bursts): red, orange, yellow, green, blue, purple,",
             "  pink, cyan.",
             "- Pieces from Twemoji (https://github.com/jdecked/twemoji, npm `@twemoji/svg` 15.0.0) are",
             "  Copyright Twitter, Inc and other contributors, licensed CC-BY 4.0",
             "  (https://creativecommons.org/licenses/by/4.0/); the table names the files that hold them. Credit",
             "  them in the info panel's about text.",
             "", "## Files", "", "| File | Clip | Part / frame | Size (w x h) |", "|---|---|---|---|"]
    for clip, name, w, h, _, what in PIECES:
        lines.append(f"| `{name}` | `{clip}` | {what} | {w} x {h} |")
    lines += ["", "## Clips", ""]
    for clip in ORDER:
        lines += [f"### {clip}", "", NOTES.get(clip, ""), ""]
    with open(os.path.join(OUT, "README.md"), "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines).rstrip() + "\n")


def write_gallery():
    lines = ["# Library artwork gallery", "",
             "Every drawing of `Assets/Library/`, at its natural size, grouped by clip. Positions and text",
             "areas are in [Assets/Library/README.md](../../Assets/Library/README.md). Regenerate with",
             "`tools/content/library/build.sh`; `tools/content/library/sheet.sh OUT.png` renders a contact",
             "sheet.", ""]
    for clip in ORDER:
        lines += [f"## {clip}", ""]
        for c, name, w, h, _, what in PIECES:
            if c == clip:
                lines.append(f"- `{name}` ({w} x {h}): {what}")
                lines.append(f"  ![{name}](../../Assets/Library/{name})")
        lines.append("")
    path = os.path.join(REPO, "tools", "content", "library.md")
    with open(path, "w", encoding="utf-8") as fh:
        fh.write("\n".join(lines).rstrip() + "\n")


if __name__ == "__main__":
    write_all()
