#!/usr/bin/env bash
# Resident memory of the release app in the real window (SCREEN, default 720x1280: a 706x1177
# window) over a session through every screen, CYCLES (3) times: the letter grid and slides, a bingo
# round, a balloon game and a ride, each left by its close button (or home) back to the menu.
# Prints "cycle_N rss_kb=R peak_kb=P" after each cycle, then "window_peak_kb=P
# growth_kb_per_cycle=G" (the resident memory's rise from the first cycle's end to the last's, per
# cycle).
# Usage: bench/window_memory.sh [APP] (default build/bench/abcplay). Needs Xvfb, xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/bench/abcplay}
cycles=${CYCLES:-3}
# shellcheck source=bench/RealWindow.sh
source bench/RealWindow.sh
real_window_start "$app"
sleep 4  # the splash, then the menu

status() { awk -v k="$1" '$1 == k":" {print $2}' "/proc/$apid/status"; }
leave() { tap 565 35; sleep 0.7; tap 185 684; sleep 2; }  # the close button, then "yes"
first=
for cycle in $(seq "$cycles"); do
    tap 300 694; sleep 2.5                     # "Learn Letters": the grid
    tap 60 150; sleep 2.5                      # the first letter's slide
    for _ in 1 2 3; do xdotool key Right; sleep 1; done
    tap 553 953; sleep 2                       # home: the menu
    tap 300 767; sleep 2.5; tap 290 792; sleep 5; leave    # a bingo round
    tap 300 841; sleep 2; tap 300 510; sleep 6; leave      # a balloon game
    tap 300 915; sleep 2.5; tap 300 420; sleep 6; leave    # a ride
    rss=$(status VmRSS)
    echo "cycle_$cycle rss_kb=$rss peak_kb=$(status VmHWM)"
    [[ -n $first ]] || first=$rss
done
echo "window_peak_kb=$(status VmHWM) growth_kb_per_cycle=$(((rss - first) / (cycles > 1 ? cycles - 1 : 1)))"
