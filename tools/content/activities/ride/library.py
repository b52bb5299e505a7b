"""The library artwork of the letter ride: the truck with its driver and wheels, the road, and the
replay button."""

import math

from library.art import (BLUE, CYAN, GREEN, INK, ORANGE, PINK, PURPLE, RED, WHITE, YELLOW, circle,
                         darken, ellipse, emoji, g_play, g_replay, heart_d, lighten, num, place,
                         ribbon, round_button, rrect, sticker_circle, text)
from library.pieces import note, piece


def draw():
    truck()
    ride()
    repeat_btn()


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
