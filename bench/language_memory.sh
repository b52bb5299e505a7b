#!/usr/bin/env bash
# Resident memory of the real app on the headless driver across content-pack switches in one run:
# after the menu, then after each English -> Hindi -> English round trip through the parents'
# corner (TRIPS=N, default 4). Prints one line per point: "NAME rss_kb=N peak_kb=N".
# Usage: bench/language_memory.sh [DRIVER] (default build/bench/abcplay-driver, a release build).
set -euo pipefail
cd "$(dirname "$0")/.."
driver=${1:-build/bench/abcplay-driver}
if [[ ! -x $driver ]]; then
    echo "no driver at $driver (make bench builds it)" >&2
    exit 2
fi
data=$(mktemp -d)
coproc APP { exec "$driver" --data-dir "$data" --seed 5; }
pid=$APP_PID
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT

# Sends the commands, then reads up to the stats line that follows them; prints what came.
send() {
    local line
    printf '%s\nstats\n' "$1" >&"${APP[1]}"
    while IFS= read -r line <&"${APP[0]}"; do
        [[ $line == *" stats "* ]] && break
        printf '%s\n' "$line"
    done
}

point() {
    echo "$1 rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status") peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")"
}

# The corner: the menu's logo held, the grown-up check answered with the product it asks for.
corner() {
    local ask
    # Through a file: a command substitution's subshell has no access to the driver's pipes.
    send $'wait 4000\npress 300 80\nwait 1600\nrelease 300 80\ntree txt' >"$data/said"
    # In English "enter 2x5", in Hindi "२ × ५": the digits of either set.
    ask=$(grep ' tree txt ' "$data/said" | sed 's/०/0/g; s/१/1/g; s/२/2/g; s/३/3/g; s/४/4/g; s/५/5/g; s/६/6/g; s/७/7/g; s/८/8/g; s/९/9/g' |
        grep -o '[0-9] *[x×] *[0-9]' | head -1 | tr -cd '0-9')
    local a=${ask:0:1} b=${ask:1:1}
    send "type $((a * b))"$'\nkey enter\nwait 600' >/dev/null
}

# Each pack shown as a child uses it: the menu, the letter grid and two slides, back home.
visit() {
    send $'wait 4000\ntap menu_1\nwait 1500\ntap grid_1\nwait 1500\nswipe left\nwait 1200\nkey back\nwait 500' >/dev/null
}

send "wait 4000" >/dev/null
visit
point english_menu
trips=${TRIPS:-4}
for trip in $(seq 1 "$trips"); do
    corner
    send $'tap pack_1\nwait 100' >/dev/null
    visit
    point "hindi_$trip"
    corner
    send $'tap pack_0\nwait 100' >/dev/null
    visit
    point "english_$trip"
done
printf 'quit\n' >&"${APP[1]}"
wait "$pid" 2>/dev/null || true
