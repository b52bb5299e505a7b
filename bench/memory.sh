#!/usr/bin/env bash
# Resident memory of the real app on the headless driver: after the main menu, after opening the
# letter slides, and after each of eight slides -> grid -> slides round trips (enough for a bounded
# cache filling up to show its plateau; TRIPS=N for another count). Prints one line per
# point: "NAME rss_kb=N peak_kb=N" (current and peak resident set from /proc).
# Usage: bench/memory.sh [DRIVER] (default build/bench/abcplay-driver, a release build).
set -euo pipefail
cd "$(dirname "$0")/.."
driver=${1:-build/bench/abcplay-driver}
if [[ ! -x $driver ]]; then
    echo "no driver at $driver (make bench builds it)" >&2
    exit 2
fi

coproc APP { exec "$driver" --platform Android; }
pid=$APP_PID
trap 'kill "$pid" 2>/dev/null || true' EXIT

# Runs the commands, then waits until the driver has done them (its stats line) and reports.
point() {
    local name=$1 commands=$2 line
    printf '%s\nstats\n' "$commands" >&"${APP[1]}"
    while IFS= read -r line <&"${APP[0]}"; do
        [[ $line == *" stats "* ]] && break
    done
    local rss peak
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    echo "$name rss_kb=$rss peak_kb=$peak"
}

point menu "wait 3500"
point slides $'tap menu_1\nwait 1500\ntap grid_0\nwait 1500\nswipe left\nwait 1200\nswipe left\nwait 1200'
trips=${TRIPS:-8}
for trip in $(seq 1 "$trips"); do
    point "round_trip_$trip" $'tap displayLetterBox\nwait 1000\ntap grid_'$((trip * 5 % 26))$'\nwait 1500\nswipe left\nwait 1200'
done
printf 'quit\n' >&"${APP[1]}"
wait "$pid" 2>/dev/null || true
