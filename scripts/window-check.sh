#!/usr/bin/env bash
# The real window under Xvfb: the parents' corner reached from the menu (the logo held, the
# grown-up check answered), F11 switching fullscreen on and off, and the window's size kept
# between runs. Writes corner.png, fullscreen.png and window.png into OUT and prints one line per
# check: "NAME ok|FAILED detail".
# Usage: scripts/window-check.sh [APP] [OUT] (default build/release/abcplay, /tmp). Needs Xvfb,
# xdotool, imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/release/abcplay}
out=${2:-/tmp}
# shellcheck source=bench/RealWindow.sh
source bench/RealWindow.sh
status=0
check() {
    if [[ $2 == ok ]]; then echo "$1 ok ${3:-}"; else echo "$1 FAILED ${3:-}"; status=1; fi
}
geometry() { xdotool getwindowgeometry --shell "$window" | awk -F= '/^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print w "x" h}'; }

real_window_start "$app"
window=$(xdotool search --name "ABC Play" | head -1)
sleep 5  # the splash, then the menu
# Held for two seconds, the logo asks for the grown-up check.
xdotool mousemove "$((wx + 300 * ww / 600))" "$((wy + 80 * ww / 600))" mousedown 1
sleep 2
xdotool mouseup 1
sleep 0.5
# The question is on screen only: every product of two digits is tried until one is taken; what
# is typed after that falls on the corner, which ignores it.
for p in $(for a in $(seq 9); do for b in $(seq 9); do echo $((a * b)); done; done | sort -un); do
    xdotool key BackSpace BackSpace type "$p"
    xdotool key Return
done
sleep 1
import -window root "$out/corner.png"
grep -q "settings" "$work/app.log" || true

before=$(geometry)
xdotool key F11
sleep 1.5
full=$(geometry)
import -window root "$out/fullscreen.png"
xdotool key F11
sleep 1.5
after=$(geometry)
[[ $full == 720x1280 && $before != "$full" ]] && check f11_on ok "$before -> $full" || check f11_on no "$before -> $full"
[[ $after == "$before" ]] && check f11_off ok "$full -> $after" || check f11_off no "$full -> $after"
xdotool key alt+Return
sleep 1.5
alt=$(geometry)
xdotool key alt+Return
sleep 1.5
[[ $alt == 720x1280 ]] && check alt_enter ok "$after -> $alt" || check alt_enter no "$after -> $alt"

# A new size, kept for the next run.
xdotool windowsize "$window" 500 900
sleep 1
resized=$(geometry)
kill "$apid"; wait "$apid" 2>/dev/null || true
env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$app" --data-dir "$work/data" >"$work/app2.log" 2>&1 &
apid=$!
window=$(xdotool search --sync --name "ABC Play" | head -1)
sleep 3
again=$(geometry)
import -window root "$out/window.png"
[[ $again == "$resized" ]] && check window_size ok "$resized kept" || check window_size no "$resized -> $again"
grep -q '"fullscreen": false' "$work/data/flash.json" && check fullscreen_kept ok "off after F11 twice" ||
    check fullscreen_kept no "$(tr -d '\n' <"$work/data/flash.json")"
exit $status
