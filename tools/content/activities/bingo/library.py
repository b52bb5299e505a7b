"""The library artwork of letter bingo: the intro, logo, start and help buttons, the answer boxes and
their check marker, the stars and monsters, and the game-over view."""

import math

from library.art import (BLUE, CREAM, CYAN, GO_BTN, GREEN, INK, ORANGE, PINK, PURPLE, RED, WHITE,
                         YELLOW, card, circle, darken, ellipse, emoji, g_abc, g_check, g_exit,
                         g_play, g_question, g_replay, g_speaker, g_x, num, place, ribbon,
                         round_button, rrect, star_d, sticker_circle, sticker_pill, text)
from library.pieces import note, piece


def draw():
    intro_bg()
    bingo_logo()
    bingo_start()
    help_button()
    check_marker()
    bingo_box()
    stars_monsters()
    bingo_game_over()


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


# The game-over card of each result tier: its title and the picture under it (Twemoji), from the
# trophy of a high score down to a sun for a game without a right answer.
GAME_OVER_CARDS = [
    ("BingoGameOver_panel.svg", "WELL DONE!", "1f3c6",
     "the game-over screen: trophy, a strip for stars and monsters, button captions (Twemoji 1f3c6, 2728)"),
    ("BingoGameOver_panel_medium.svg", "GOOD JOB!", "2b50",
     "the game-over screen of 1 to 5 right answers: a star instead of the trophy (Twemoji 2b50, 2728)"),
    ("BingoGameOver_panel_low.svg", "GOOD TRY!", "2600",
     "the game-over screen without a right answer: a sun instead of the trophy (Twemoji 2600, 2728)"),
]


def bingo_game_over():
    w, h = 600, 1000
    for name, title, picture, what in GAME_OVER_CARDS:
        out = [f'<rect width="{w}" height="{h}" fill="#1B2A4A" opacity="0.45"/>',
               card(24, 96, 552, 560),
               emoji(picture, 236, 150, 128),
               ribbon(300, 112, 330, 60, PURPLE, title, 32),
               rrect(40, 290, 520, 106, 22, WHITE, ' opacity="0.85"'),
               rrect(40, 290, 520, 106, 22, "none", f' stroke="{darken(CREAM, 0.85)}" stroke-width="3" stroke-dasharray="10 8"')]
        for x, y, s in [(70, 190, 36), (520, 200, 30), (100, 250, 22), (496, 150, 22)]:
            out.append(emoji("2728", x - s / 2, y - s / 2, s))
        for i, cap in enumerate(["PLAY AGAIN", "LEARN", "EXIT"]):
            out.append(text(cap, 22, 75 + GO_BTN / 2 + i * 160, 590, INK))
        piece("BingoGameOver", name, w, h, "".join(out), what)
    piece("BingoGameOver", "BingoGameOver_replayBtn.svg", GO_BTN, GO_BTN,
          round_button(GO_BTN, GREEN, g_replay, 0.54), "`replayBtn`: play again")
    piece("BingoGameOver", "BingoGameOver_reLearnBtn.svg", GO_BTN, GO_BTN,
          round_button(GO_BTN, BLUE, g_abc, 0.62), "`reLearnBtn`: learn the letters")
    piece("BingoGameOver", "BingoGameOver_exitBtn.svg", GO_BTN, GO_BTN,
          round_button(GO_BTN, RED, g_exit, 0.5), "`exitBtn`: leave")
    note("BingoGameOver", f"""
`BingoGameOver`, {w} x {h}, registration point top-left, added at (0, 0) above everything. The art
dims the board (45% navy) and holds a card (24, 96, 552, 560) with the title ribbon and its picture
drawn in: the trophy for 6 or more right answers, `BingoGameOver_panel_medium.svg` for 1 to 5,
`BingoGameOver_panel_low.svg` for none. The strip (40, 290, 520, 106) stays clear for the screen's `Stars` (y = 300) and `Monsters`
(y = 350), both centred horizontally.

| Child | Art | Position | Size |
|---|---|---|---|
| panel art | `BingoGameOver_panel.svg` (or `_medium`, `_low`) | (0, 0) | {w} x {h} |
| `replayBtn` | `BingoGameOver_replayBtn.svg` | (75, 430) | {GO_BTN} x {GO_BTN} |
| `reLearnBtn` | `BingoGameOver_reLearnBtn.svg` | (235, 430) | {GO_BTN} x {GO_BTN} |
| `exitBtn` | `BingoGameOver_exitBtn.svg` | (395, 430) | {GO_BTN} x {GO_BTN} |

The captions "PLAY AGAIN", "LEARN" and "EXIT" are drawn into the panel under the buttons (y 578..602).""")
