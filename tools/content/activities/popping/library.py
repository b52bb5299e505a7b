"""The library artwork of balloon pop: the guns, balloons and bursts, the count-down timer and the
boards."""

from library.art import (BLUE, CREAM, CYAN, EIGHT, EIGHT_NAMES, GO_BTN, GREEN, INK, ORANGE, PINK,
                         RED, WHITE, YELLOW, card, circle, darken, ellipse, emoji, g_exit, g_play,
                         g_replay, lighten, ribbon, round_button, rrect, star_d, sticker_circle,
                         text)
from library.pieces import note, piece


def draw():
    guns()
    balloons()
    count_down()
    boards()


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
