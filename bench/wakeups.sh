#!/usr/bin/env bash
# How often the real app wakes the machine: context switches of all its threads (from /proc) over
# SECONDS_EACH (20) seconds on the main menu with its music, on the menu with the music toggled off
# (it goes on at volume 0), on a letter slide after its narration, when no sound plays, and in a
# balloon game tapped once a second; through SDL's disk driver and through a PulseAudio daemon
# (AUDIOS picks). Prints "AUDIO menu_music wakeups_per_s=N cpu_pct=C", "AUDIO menu_music_off ...",
# "AUDIO no_sound ..." and "AUDIO game ...", each followed by the threads that woke; on the daemon
# each figure is split into the threads' sleeps and their preemptions ("slept=S preempted=P": the
# second grows with whatever else runs on the same cores), the menu with music and the game also
# give the goal they are held to ("goal_below=G"), and
# "pulse tap_to_first_sample_ms=M (p90=P, max=X)" follows: from a play call over music to its first
# sample heard, by the server's report (BM_TapToHeardOnSoundServer of BENCH).
# Usage: bench/wakeups.sh [APP] [BENCH] (defaults build/bench/abcplay and
# build/bench/bench/bench_audio_bench). Needs Xvfb, xdotool, pulseaudio.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/bench/abcplay}
bench=${2:-build/bench/bench/bench_audio_bench}
if [[ -z ${AUDIO:-} ]]; then
    for audio in ${AUDIOS:-disk pulse}; do AUDIO=$audio bash "$0" "$app" "$bench"; done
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
# The app's CPU time so far, in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$apid/stat"; }
# measure NAME [GOAL]: GOAL, the wake-ups a second it must stay below through the sound server.
measure() {
    local name=$1 goal=${2:-} a b va vb ta tb
    a=$(wakeups); va=$(wakeups voluntary); ta=$(ticks); threads >"$work/a"
    sleep "$seconds"
    b=$(wakeups); vb=$(wakeups voluntary); tb=$(ticks); threads >"$work/b"
    [[ -n $goal && $audio == pulse ]] && goal=" goal_below=$goal" || goal=
    local slept=$(((vb - va) / seconds))
    echo "$audio $name wakeups_per_s=$(((b - a) / seconds)) slept=$slept preempted=$(((b - a) / seconds - slept))$goal" \
        "cpu_pct=$(awk -v t="$((tb - ta))" \
        -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN {printf "%.1f", 100 * t / hz / s}')"
    # Threads that lived through the whole time; those that came or went are left out.
    join "$work/a" "$work/b" | awk -v s="$seconds" '$5 > $3 {printf "  %s (%s) %.1f/s\n", $2, $1, ($5 - $3) / s}'
}

sleep 6  # the splash, then the menu and its music
measure menu_music 20
tap 30 940   # the music toggle
sleep 1
measure menu_music_off
tap 30 940
menu_entry 1  # "Learn Letters"
sleep 2.5
tap 60 150   # the first letter: its narration, then silence
sleep 12     # the narration ends and the sound device is let go
measure no_sound

real_window_stop
real_window_start "$app"
sleep 4
menu_entry 3  # "Pop Balloons"
sleep 2
tap 300 510  # the first game
sleep 3
# A child's taps across the sky while it is measured, each popping what it hits.
(for i in $(seq "$seconds"); do tap $((100 + i * 97 % 400)) $((250 + i * 131 % 500)); sleep 1; done) &
tapper=$!
measure game 60
wait "$tapper"

if [[ $audio == pulse ]]; then
    [[ -x $bench ]] || { echo "no $bench (make bench builds it)" >&2; exit 2; }
    PULSE_SERVER=unix:$work/pulse/native "$bench" --benchmark_filter=BM_TapToHeardOnSoundServer 2>/dev/null |
        awk '/^BM_TapToHeard/ { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
                                printf "pulse tap_to_first_sample_ms=%.1f (p90=%.1f, max=%.1f)\n", v["p50_ms"], v["p90_ms"], v["max_ms"] }'
fi
