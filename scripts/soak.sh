#!/usr/bin/env bash
# Usage: bash scripts/soak.sh [BUILD_DIR]   (as make soak does; ROUNDS=34 and JOBS=nproc by default)
# The wild-input sessions of the suite, ROUNDS times over with fresh seeds, side by side under the
# sanitizers: with the default 34 rounds of about 31,700 events, over a million events. Prints
# each entry's event count and the total; a failing session prints the script that replays it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build/asan}
bin=$dir/tests/tests_app
rounds=${ROUNDS:-34}
jobs=${JOBS:-$(nproc)}
[ -x "$bin" ] || { echo "soak: $bin is missing; build the test tree first"; exit 2; }

# The sanitizer options are built into the programs.
export ABCPLAY_WILD_ROUNDS=$rounds SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

logs=$(mktemp -d)
"$bin" --gtest_list_tests --gtest_filter='Sessions/WildInput.*' | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}' >"$logs/list"
echo "soak: $(wc -l <"$logs/list") entries x $rounds rounds, $jobs at a time"
status=0
xargs -P "$jobs" -I{} sh -c '"$1" --gtest_filter="$2" >"$3/$(echo "$2" | tr "/" "_").log" 2>&1 || echo "FAILED $2"' \
  sh "$bin" {} "$logs" <"$logs/list" | tee "$logs/failed"
total=$(cat "$logs"/*.log | awk '/^wild input:/ {n += $(NF-1)} END {print n+0}')
echo "soak: $total events"
if [ -s "$logs/failed" ]; then
  status=1
  for f in "$logs"/*.log; do grep -q "FAILED" "$f" && cat "$f"; done
fi
rm -rf "$logs"
exit $status
