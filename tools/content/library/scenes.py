"""Assembles the library pieces into the screens they are made for, at the positions the README
gives, so a look at one picture shows whether the pieces fit together. Writes SVG files into the
folder given on the command line (for sheet.sh)."""

import os
import sys

from activities.bingo import library as bingo
from activities.popping import library as popping
from activities.ride import library as ride
from activities.shell import library as shell
from library import make_library, pieces
from library.art import INK, circle, emoji, rrect, text

W, H = 600, 1000


def use(name, x, y, scale=1.0, rot=0.0, centre=False, opacity=1.0):
    w, h, body = PIECE[name]
    ox, oy = (-w / 2, -h / 2) if centre else (0, 0)
    return (f'<g transform="translate({x} {y}) rotate({rot}) scale({scale})" opacity="{opacity}">'
            f'<svg x="{ox}" y="{oy}" width="{w}" height="{h}" viewBox="0 0 {w} {h}" overflow="visible">{body}</svg></g>')


def tiles():
    return (f'<rect width="{W}" height="{H}" fill="#BFE6FF"/>'
            + "".join(circle(x, y, 30, "#FFFFFF", ' opacity="0.35"')
                      for x in range(0, W + 100, 150) for y in range(0, H + 100, 150)))


def fake_text(s, size, cx, cy, fill=INK):
    return text(s, size, cx, cy, fill)


def scene_alert(grown):
    px, py = (W - shell.PANEL_W) / 2, (H - shell.PANEL_H) / 2
    s = [tiles(), use("AlertView_bg.svg", 0, 0), use("AlertView_panel.svg", px, py)]
    if grown:
        s += [fake_text("Parents Zone!!", 34, px + 260, py + 50, "#FFFFFF"),
              fake_text("Please enter 3x4 in the box below.", 22, px + 260, py + 180),
              use("AlertView_ansTxt.svg", px + 160, py + 270), fake_text("12", 32, px + 260, py + 298),
              use("AlertView_validMsg.svg", px + 110, py + 332),
              use("AlertView_yesBtn_grow.svg", px + 50, py + 388), use("AlertView_noBtn_cancel.svg", px + 280, py + 388)]
    else:
        s += [fake_text("FEEDBACK!", 34, px + 260, py + 50, "#FFFFFF"),
              fake_text("Would you like to continue..", 22, px + 260, py + 180),
              use("AlertView_yesBtn_blank.svg", px + 50, py + 388), fake_text("OK", 32, px + 50 + 95, py + 388 + 34, "#FFFFFF"),
              use("AlertView_noBtn_later.svg", px + 280, py + 388)]
    return s


def scene_menu():
    s = [tiles(), use("AppLogo.svg", (W - 360) / 2, 5)]
    for k, c in enumerate(["#f54caa", "#85d00c", "#ad33b7", "#3B9BE8"]):
        s.append(rrect(150, 300 + k * 110, 300, 90, 10, c))
    s += [use("MenuBar_bar.svg", 0, H - 90 - 10)]
    y0 = H - 100
    s += [use("Info.svg", W - 74, y0 + 15), use("VolumeToggleButton_on.svg", 2, y0 + 23, 40 / 70, -45)]
    for k, n in enumerate(["about", "rate", "more"]):
        s.append(use(f"MenuBar_icon_{n}.svg", 170 + 96 * k, y0 + 12))
    return s


def scene_about():
    s = [tiles(), use("AppRating_bg.svg", 0, 0), use("AppRating_aboutus.svg", 40, 110),
         use("CloseBtn.svg", 535, 5),
         fake_text("ABC Play 1.0", 26, 300, 250),
         use("AppRating_feedBtn.svg", 170, 480), use("AppRating_fbBtn.svg", 186, 584), use("AppRating_twBtn.svg", 318, 584)]
    return s


def scene_letters():
    return [tiles(), use("AppLogo.svg", 210, 5, 0.5), rrect(500, 40, 95, 70, 4, "#ff0000"),
            use("HomeBtn.svg", W - 89, H - 89), use("VolumeBtn_bg.svg", 5, H - 89), use("VolumeBtn_icon.svg", 5, H - 89),
            fake_text("B", 40, 300, H - 55, "#ff0000"), use("Arrow.svg", 400, H - 70, centre=True),
            use("Arrow.svg", 470, H - 70, rot=90, centre=True)]


def scene_bingo_intro():
    return [tiles(), use("IntroBg.svg", 0, 0), use("AppLogo.svg", (W - 216) / 2, 5, 0.6),
            use("CloseBtn.svg", W - 65, 5), use("BingoLogo.svg", (W - 468) / 2, 84 + 20, 1.8),
            use("VolumeToggleButton_on.svg", (W - 70) / 2 - 15, (H - 70) / 2 + 120),
            use("HelpButton_1.svg", W - 84 - 30, H - 84 - 30), use("BingoStartBtn.svg", W / 2 - 10, H - 160 - 48, centre=True)]


def scene_bingo_game(over):
    mxw = (W - 60) / 2
    mxh = 1.1 * mxw
    s = [tiles(), use("AppLogo.svg", 210, 5, 0.5), use("CloseBtn.svg", W - 65, 5)]
    for k, c in enumerate(bingo.BOX_COLS):
        x = 20 if k % 2 == 0 else mxw + 40
        y = H - 2 * mxh - 80 if k < 2 else H - mxh - 60
        s.append(rrect(x, y, mxw, mxh, 0, c))
        if not over:
            m = ["CheckMarker_wrong.svg", "CheckMarker_right.svg", "CheckMarker_pointer.svg", None][k]
            if m:
                s.append(use(m, x + (mxw - 120) / 2, y + (mxh - 120) / 2))
    stars = "".join(use("Stars_star.svg", bingo.STAR_PITCH * k, 0) for k in range(15 if over else 3))
    mons = "".join(use(f"Monsters_monster_{k % 5 + 1}.svg", bingo.STAR_PITCH * k, 0) for k in range(7 if over else 2))
    if over:
        s += [use("BingoGameOver_panel.svg", 0, 0), use("BingoGameOver_replayBtn.svg", 75, 430),
              use("BingoGameOver_reLearnBtn.svg", 235, 430), use("BingoGameOver_exitBtn.svg", 395, 430),
              f'<g transform="translate({(W - (15 * 34 - 2)) / 2} 300)">{stars}</g>',
              f'<g transform="translate({(W - (7 * 34 - 2)) / 2} 350)">{mons}</g>']
    else:
        s += [f'<g transform="translate(10 90)">{stars}</g>', f'<g transform="translate(10 {H - 50})">{mons}</g>']
    return s


def scene_pop(frame):
    s = [tiles(), use("AppLogo.svg", 120, 50), use("CloseBtn.svg", W - 65, 5)]
    if frame == 1:
        s += [use("PopView_gameBg_intro.svg", 0, 0), use("PopView_playIcon.svg", 300, 510, centre=True),
              use("HelpButton_1.svg", 466, 760), use("VolumeToggleButton_on.svg", 52, 767)]
    elif frame == 2:
        s += [use("PopView_gameBg_game.svg", 0, 0), fake_text("7", 40, 141, 237),
              use("CountDownTimer_plate.svg", 374, 202),
              f'<svg x="{374 + 68}" y="{202 + 44}" width="{132 * 0.4}" height="16" viewBox="0 0 {132 * 0.4} 16">{PIECE["CountDownTimer_fill.svg"][2]}</svg>',
              fake_text("36 Secs", 26, 374 + 135, 202 + 24)]
        g = 5
        gap = H / (g + 3)
        for n in range(g):
            y = n * gap + 300
            s.append(use(f"Gun_body_{n + 1}.svg", W - 50 - popping.GUN_OX, y - popping.GUN_OY))
            s.append(fake_text("Aa", 32, W - 50, y))
        s.append(use("Gun_bullet.svg", W - 50 - 250 - 12, 300 + gap - 12))
        s.append(use("Gun_miss.svg", W - 50 - 480 - 42, 300 + 2 * gap - 32))
        for n in range(3):
            s.append(use(f"Balloons_{n * 3 + 1}.svg", 10, 330 + n * 210))
            s.append(emoji(["1f31f", "1f388", "2600"][n], 10 + 20, 330 + n * 210 + 40, 100))
        s.append(use("Blast_2.svg", 130, 300 + 3 * gap - 70))
    else:
        s += [use("PopView_gameBg_result.svg", 0, 0), rrect(120, 220, 360, 160, 20, "#FFCC4D"),
              fake_text("banner", 30, 300, 300), use("PopView_replayBtn.svg", 140, 690), use("PopView_exitBtn.svg", 330, 690)]
    return s


def truck_group(x, y, face, cover, labels):
    parts = [use("Truck_body.svg", 0, 0), use(f"Truck_driver_{face}.svg", ride.DRIVER_X, ride.DRIVER_Y)]
    for sl in range(5):
        parts.append(use("Truck_hitBox.svg", ride.hit_x(sl), 90))
    if cover:
        parts.append(use("Truck_topCover.svg", 124, 0))
    for wx, wy in ride.WHEELS:
        parts.append(use("Truck_wheel.svg", wx, wy, centre=True, rot=20))
    for sl, ch in enumerate(labels):
        parts.append(text(ch, 52, 173 + 86 * sl, 135, "#EE5C68"))
    return f'<g transform="translate({x} {y})">{"".join(parts)}</g>'


def scene_ride(state):
    s = [tiles(), use("RideView_road.svg", 0, 766), use("RideView_road_markings.svg", -60, 766 + 104)]
    if state == "intro":
        s += [use("RideView_sun.svg", 440, 210), truck_group(0, 590, "intro", False, ""),
              use("CloseBtn.svg", 535, 5), use("AppLogo.svg", 230, 10, 0.5), use("RideView_rideLogo.svg", 80, 96),
              use("VolumeToggleButton_on.svg", 40, 440), use("RideView_playBtn.svg", 300, 420, centre=True),
              use("RideView_playBtn_arrow.svg", 300, 420, centre=True), use("HelpButton_2.svg", 490, 433)]
    elif state == "stop":
        s += [truck_group(15, 590, "sad", True, "ab"), use("CloseBtn.svg", 535, 5), use("AppLogo.svg", 230, 10, 0.5)]
        for i, (x, y) in enumerate([(75, 20), (8, 110), (120, 120), (440, 20), (260, 470), (480, 120),
                                    (50, 230), (20, 360), (90, 460), (190, 200)]):
            s.append(rrect(x, y, 80, 80, 12, "#FFFFFF", ' opacity="0.8"'))
            s.append(text("cdefghijkl"[i], 52, x + 40, y + 40, "#EE5C68"))
    else:
        s += [truck_group(15, 590, "thankyou", False, "abcde"), use("CloseBtn.svg", 535, 5),
              use("AppLogo.svg", 230, 10, 0.5), use("RideView_rideStar.svg", 200, 110),
              use("RideView_thanksIcon.svg", 140, 320), use("RepeatBtn.svg", 240, 480)]
    return s


def main(out):
    global PIECE
    make_library.draw_all()
    PIECE = {name: (w, h, body) for _, name, w, h, body, _ in pieces.PIECES}
    scenes = {
        "01_menu": scene_menu(), "02_about": scene_about(), "03_alert_feedback": scene_alert(False),
        "04_alert_grownup": scene_alert(True), "05_letters": scene_letters(), "06_bingo_intro": scene_bingo_intro(),
        "07_bingo_game": scene_bingo_game(False), "08_bingo_over": scene_bingo_game(True),
        "09_pop_intro": scene_pop(1), "10_pop_game": scene_pop(2), "11_pop_result": scene_pop(3),
        "12_ride_intro": scene_ride("intro"), "13_ride_stop": scene_ride("stop"), "14_ride_result": scene_ride("result"),
    }
    os.makedirs(out, exist_ok=True)
    for name, parts in scenes.items():
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as fh:
            fh.write(pieces.svg_doc(W, H, "".join(parts)))


if __name__ == "__main__":
    main(sys.argv[1])
