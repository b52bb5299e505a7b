#!/usr/bin/env bash
# Time from the app's start to the main menu in the real window, through SDL's disk driver and
# through a PulseAudio daemon (AUDIOS picks), RUNS (3) times each: the splash stays until its jingle
# ends, so a sound device that starts late keeps it up. From the app's frame log: the first frame
# drawn a second or more after the splash's. Prints "AUDIO time_to_menu_ms=M (runs: ...)".
# Usage: bench/start_time.sh [APP] (default build/bench/abcplay). Needs Xvfb, xdotool, pulseaudio.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/bench/abcplay}
if [[ -z ${AUDIO:-} ]]; then
    for audio in ${AUDIOS:-disk pulse}; do AUDIO=$audio bash "$0" "$app"; done
    exit
fi
# shellcheck source=bench/RealWindow.sh
source bench/RealWindow.sh
runs=()
for run in $(seq "${RUNS:-3}"); do
    frames=$work/frames.$run
    real_window_start "$app" ABCPLAY_FRAME_LOG="$frames"
    sleep 7
    real_window_stop
    runs+=("$(awk '/^frame / { split($2, a, "="); t = a[2]; if (n > 0 && t - first >= 1000) { printf "%d", t; exit }
                               if (n++ == 0) first = t }' "$frames")")
done
sorted=$(printf '%s\n' "${runs[@]}" | sort -n)
echo "$audio time_to_menu_ms=$(sed -n "$(((${#runs[@]} + 1) / 2))p" <<<"$sorted") (runs: ${runs[*]})"
