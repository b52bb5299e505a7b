"""The library artwork of the shell: the app logo, the volume toggle, the alert dialog, the menu bar,
the info panel and the rating view."""

import math

from library.art import (BLUE, CREAM, CYAN, GREEN, INK, ORANGE, PINK, PURPLE, RED, WHITE, YELLOW,
                         card, circle, darken, emoji, g_bird, g_envelope, g_f, g_grid, g_heart,
                         g_info, g_muted, g_speaker, g_star, g_x, heart_d, lighten, num, place,
                         ribbon, rrect, star_d, sticker_circle, sticker_pill, text)
from library.pieces import note, piece


def draw():
    app_logo()
    volume_toggle()
    alert_view()
    menu_bar()
    info_button()
    close_btn()
    app_rating()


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


# alert dialog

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


# menu bar and info panel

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
