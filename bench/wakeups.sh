#!/usr/bin/env bash
# How often the real app wakes the machine when nothing moves: context switches of all its threads
# (from /proc) over SECONDS_EACH (20) seconds on the main menu with its music, on the menu with the
# music toggled off (it goes on at volume 0), then on a letter slide after its narration, when no
# sound plays; through SDL's disk driver and through a PulseAudio daemon (AUDIOS picks). Prints
# "AUDIO menu_music wakeups_per_s=N", "AUDIO menu_music_off ..." and "AUDIO no_sound ...", each
# followed by the threads that woke.
# Usage: bench/wakeups.sh [APP] (default build/bench/abcplay). Needs Xvfb, xdotool, pulseaudio.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/bench/abcplay}
if [[ -z ${AUDIO:-} ]]; then
    for audio in ${AUDIOS:-disk pulse}; do AUDIO=$audio bash "$0" "$app"; done
    exit
fi
seconds=${SECONDS_EACH:-20}
# shellcheck source=bench/RealWindow.sh
source bench/RealWindow.sh
real_window_start "$app"

# Per thread "tid name switches", for the report.
threads() {
    for f in /proc/"$apid"/task/*/status; do
        awk '/^Name:/ {n = $2} /^Pid:/ {t = $2} /^(non)?voluntary_ctxt_switches/ {s += $2} END {print t, n, s}' \
            "$f" 2>/dev/null
    done | sort
}
measure() {
    local name=$1 a b
    a=$(wakeups); threads >"$work/a"
    sleep "$seconds"
    b=$(wakeups); threads >"$work/b"
    echo "$audio $name wakeups_per_s=$(((b - a) / seconds))"
    # Threads that lived through the whole time; those that came or went are left out.
    join "$work/a" "$work/b" | awk -v s="$seconds" '$5 > $3 {printf "  %s (%s) %.1f/s\n", $2, $1, ($5 - $3) / s}'
}

sleep 6  # the splash, then the menu and its music
measure menu_music
tap 30 940   # the music toggle
sleep 1
measure menu_music_off
tap 30 940
menu_entry 1  # "Learn Letters"
sleep 2.5
tap 60 150   # the first letter: its narration, then silence
sleep 12     # the narration ends and the sound device is let go
measure no_sound
