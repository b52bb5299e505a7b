#!/usr/bin/env bash
# CPU per frame of the animated screens in the real window, beside the floor: for each screen size
# of SIZES (720x1280 and 1080x1920 Xvfb screens, 706x1177 and 1059x1766 windows) the bare SDL copy
# of a window-sized picture (abcplay-copy-floor), then the release app on each screen as a child
# plays it: letter-slide moves by the Right key, a bingo round, a balloon game, a ride, strokes
# traced on the first tracing page. The app's frame log (ABCPLAY_FRAME_LOG: one line per frame
# drawn with the process's CPU time) gives the frames drawn while the screen moves and the CPU each
# took; the X server's CPU is read from /proc.
# Prints per screen "WxH SCREEN fps=F cpu_ms_per_frame=C cpu_p90_ms=P floor_ms=L ratio=R
# xserver_ms=X" (ratio: CPU per frame over the floor's plain copy), for the balloon game also
# "dropped=D" (beats of its 30 a second timeline with no frame drawn), after "WxH floor copy_ms=
# blend_ms=" and the renderer.
# Usage: bench/screens_cpu.sh [APP] [FLOOR] (defaults build/bench/abcplay and
# build/bench/bench/abcplay-copy-floor). SCREENS picks screens, SECONDS_EACH the time on each (8).
# Needs Xvfb, xdotool, awk.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/bench/abcplay}
floor=${2:-build/bench/bench/abcplay-copy-floor}
if [[ -z ${SCREEN:-} ]]; then
    for size in ${SIZES:-720x1280 1080x1920}; do SCREEN=$size bash "$0" "$app" "$floor"; done
    exit
fi
seconds=${SECONDS_EACH:-8}
# shellcheck source=bench/RealWindow.sh
source bench/RealWindow.sh

copy_floor "$floor"
printed=
xticks() { awk '{print $14 + $15}' "/proc/$xpid/stat"; }

# Plays SCREEN's part up to where it moves; the measuring starts when it returns.
play() {
    case $1 in
        slides) open_slides; sleep 3 ;;
        bingo) sleep 4; menu_entry 2; sleep 2.5; tap 290 792; sleep 0.5 ;;
        popping) sleep 4; menu_entry 3; sleep 2; tap 300 510; sleep 2 ;;
        ride) sleep 4; menu_entry 4; sleep 2.5; tap 300 420 ;;
        tracing) sleep 4; menu_entry 5; sleep 2; tap 60 141; sleep 1.5 ;;
    esac
}
# What a child does while it is measured.
act() {
    case $1 in
        slides) for _ in $(seq "$((seconds * 10 / 9))"); do xdotool key Right; sleep 0.9; done ;;
        # Down the first stroke of A from its dot, as a child draws it, again and again.
        tracing) for _ in $(seq "$((seconds * 2 / 3))"); do stroke 290 247 200 640 1; sleep 0.5; done ;;
        *) sleep "$seconds" ;;
    esac
}

for name in ${SCREENS:-slides bingo popping ride tracing}; do
    frames=$work/frames.$name
    real_window_start "$app" ABCPLAY_FRAME_LOG="$frames"
    play "$name"
    start_line=$(wc -l <"$frames")
    x0=$(xticks)
    act "$name"
    x1=$(xticks)
    real_window_stop
    if [[ -z $printed ]]; then
        echo "$((ww))x$((wh)) floor copy_ms=$floor_copy blend_ms=$floor_blend $(grep -m1 '^renderer=' "$frames" || echo renderer=?)"
        printed=1
    fi
    tail -n +"$((start_line + 1))" "$frames" | awk -v xms="$(((x1 - x0) * 1000 / $(getconf CLK_TCK)))" \
        -v name="$name" -v size="${ww}x${wh}" -v floor="$floor_copy" '
        /^frame / { split($2, a, "="); split($3, c, "="); t = a[2]; cpu = c[2]
          # A frame drawn within 100 ms of the one before belongs to the motion; the first after a
          # pause only marks its start (the CPU before it went to idle time and sound).
          if (n > 0 && t - lastT < 100) { frames++; spent = cpu - lastCpu; total += spent; span += t - lastT; d[frames] = spent }
          # The balloons rise every beat: a gap of more than one and a half beats lost one.
          if (n > 0 && t - lastT > 50) dropped += int((t - lastT) / (1000 / 30) + 0.5) - 1
          lastT = t; lastCpu = cpu; n++ }
        END {
          if (frames == 0) { printf "%s %s no frames drawn\n", size, name; exit }
          for (i = 2; i <= frames; i++) { v = d[i]; for (j = i - 1; j > 0 && d[j] > v; j--) d[j + 1] = d[j]; d[j + 1] = v }
          p90 = int(frames * 0.9); if (p90 < 1) p90 = 1
          printf "%s %s frames=%d fps=%.1f cpu_ms_per_frame=%.2f cpu_p90_ms=%.2f floor_ms=%s ratio=%.1f xserver_ms=%.2f",
                 size, name, frames, 1000 * frames / span, total / frames, d[p90], floor, total / frames / floor, xms / frames
          if (name == "popping") printf " dropped=%d", dropped
          printf "\n" }'
done
