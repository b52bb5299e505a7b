#!/usr/bin/env bash
# Resident memory of the release app in the real window over a session through every screen, for
# each screen size of SIZES (720x1280 and 1080x1920 Xvfb screens: 706x1177 and 1059x1766 windows).
# A cycle, as a child and a parent would go: the letter grid and three slides, a bingo round, a
# balloon game, a ride, a traced stroke, the info panel and the parents' corner (past the grown-up
# check), a switch to the Hindi pack, its grid and slides, and back to English through the corner.
# A cycle takes about 100 s; CYCLES (default 4) of them, CYCLES=12 for a 20-minute session.
# Prints after each cycle, back on the menu, "WxH cycle_N rss_kb=R peak_kb=P seconds=S", then
# "WxH window_peak_kb=P growth_kb_per_cycle=G" (the rise from the first cycle's end to the last's,
# per cycle: the first fills the caches). Under each cycle's line, the app's own account from its
# frame log at the last frame drawn: malloc's heap (in use, free but kept, blocks mapped on their
# own), the pictures' pixels and uploaded copies (SDL's software renderer keeps textures in
# memory), the drawings' rasters among those, the ones the frame drew, the composed still layers.
# Then the three steps of the cycle where the resident set rose highest, with that height (sampled
# every 0.1 s with its highest mark; a step runs from its tap to the next step's), to tell what a
# peak comes from.
# SHOTS=DIR keeps a screenshot of each screen of the
# first cycle there (needs ImageMagick's import), to see that the taps land where they should.
# Usage: bench/window_memory.sh [APP] (default build/bench/abcplay). Needs Xvfb, xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/bench/abcplay}
if [[ -z ${SCREEN:-} ]]; then
    for size in ${SIZES:-720x1280 1080x1920}; do SCREEN=$size bash "$0" "$app"; done
    exit
fi
cycles=${CYCLES:-4}
shots=${SHOTS:-}
# shellcheck source=bench/RealWindow.sh
source bench/RealWindow.sh
real_window_start "$app" ABCPLAY_FRAME_LOG="$work/frames"
size=${ww}x${wh}

status() { awk -v k="$1" '$1 == k":" {print $2}' "/proc/$apid/status"; }
# The resident set and its highest mark every 0.1 s and the steps taken, all timed, to place the
# peaks (a rise of the mark between two samples counts for the step then, however short).
while [[ -r /proc/$apid/status ]]; do
    echo "$(date +%s.%N) $(status VmRSS) $(status VmHWM)"
    sleep 0.1
done >"$work/rss" 2>/dev/null &
at() { echo "$(date +%s.%N) $cycle $1" >>"$work/steps"; }
highest() {
    awk -v c="$1" 'NR == FNR { if ($2 == c) { t[++n] = $1; s[n] = $3 } next }
        { v = $3 > mark ? $3 : $2; mark = $3 }
        n && $1 >= t[1] { while (i < n && $1 >= t[i + 1]) i++; if (v > m[s[i]]) m[s[i]] = v }
        END { for (k in m) print m[k], k }' "$work/steps" "$work/rss" |
        sort -rn | head -3 | awk '{printf "%s%s %s", (NR > 1 ? ", " : ""), $2, $1} END {print ""}'
}
shot() { [[ -z $shots || $cycle != 1 ]] || import -window root "$shots/$size-$1.png"; }
leave() { tap 565 35; sleep 0.7; at menu; tap 185 684; sleep 2; }  # the close button, then "yes"
home() { at menu; tap 553 953; sleep 0.7; }                        # the home button at the bottom right
# The grown-up check asks for a product of two digits it picks: each product in turn (a wrong one
# only shakes the dialog; once past, the keys reach a screen that takes none of them).
grown_up() {
    sleep 1
    local p
    for p in 1 2 3 4 5 6 7 8 9 10 12 14 15 16 18 20 21 24 25 27 28 30 32 35 36 40 42 45 48 49 54 56 63 64 \
        72 81; do
        # shellcheck disable=SC2046
        xdotool key BackSpace BackSpace $(fold -w1 <<<"$p") Return
        sleep 0.05
    done
    sleep 1
}
hold_logo() {
    xdotool mousemove "$((wx + 300 * ww / 600))" "$((wy + 80 * ww / 600))" mousedown 1
    sleep 1.8
    xdotool mouseup 1
}
# A finger from stage point (X1, Y1) to (X2, Y2) in twenty steps.
stroke() {
    local i
    xdotool mousemove "$((wx + $1 * ww / 600))" "$((wy + $2 * ww / 600))" mousedown 1
    for i in $(seq 20); do
        xdotool mousemove "$((wx + ($1 + ($3 - $1) * i / 20) * ww / 600))" \
            "$((wy + ($2 + ($4 - $2) * i / 20) * ww / 600))"
        sleep 0.04
    done
    xdotool mouseup 1
}

cycle=1
at start
sleep 4  # the splash, then the menu
[[ -z $shots ]] || mkdir -p "$shots"
first=
start=$SECONDS
for cycle in $(seq "$cycles"); do
    at grid; menu_entry 1; sleep 2.5; shot grid                # "Learn Letters": the grid
    at slides; tap 60 163; sleep 2.5; shot slide               # the first letter's slide
    for _ in 1 2 3; do xdotool key Right; sleep 1; done
    home; sleep 1.5
    at bingo; menu_entry 2; sleep 2.5; tap 290 792; sleep 5; shot bingo; leave
    at popping; menu_entry 3; sleep 2; tap 300 510; sleep 6; shot popping; leave
    at ride; menu_entry 4; sleep 2.5; tap 300 420; sleep 6; shot ride; leave
    at tracing; menu_entry 5; sleep 2; tap 60 141; sleep 2.5   # "Trace Letters": the page of A
    stroke 290 247 210 620; sleep 2; shot tracing
    home; tap 185 684; sleep 2
    at info; tap 558 964; grown_up; shot info                  # the info panel
    at corner; tap 140 36; sleep 1.5; shot corner              # its "Parents' corner"
    at hindi; tap 489 788; sleep 6; shot hindi_menu            # हिन्दी: the Hindi pack from its splash
    at hindi_slides; tap 300 641; sleep 2.5; tap 50 153; sleep 2.5; shot hindi_slide
    for _ in 1 2; do xdotool key Right; sleep 1; done
    home; sleep 1.5
    at hindi_corner; hold_logo; grown_up; shot hindi_corner    # the corner from the held logo
    at english; tap 307 788; sleep 6                           # English
    rss=$(status VmRSS)
    echo "$size cycle_$cycle rss_kb=$rss peak_kb=$(status VmHWM) seconds=$((SECONDS - start))"
    # What holds it, as the app saw it at its last frame drawn.
    echo "  $(grep '^memory ' "$work/frames" | tail -1 | cut -d' ' -f3-)"
    echo "  highest_kb: $(highest "$cycle")"
    [[ -n $first ]] || first=$rss
done
echo "$size window_peak_kb=$(status VmHWM) growth_kb_per_cycle=$(((rss - first) / (cycles > 1 ? cycles - 1 : 1)))"
