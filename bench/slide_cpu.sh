#!/usr/bin/env bash
# CPU per frame of letter-slide moves in the real window: the release app in a 720x1280 Xvfb screen
# (a 706x1177 window), the slides opened from the menu and the grid, then MOVES presses of Right
# (one slide move each, 0.9 s apart). The app's frame log (ABCPLAY_FRAME_LOG) gives the frames drawn
# during the moves and the process's CPU time at each; the X server's CPU is read from /proc.
# Prints "renderer=... frames=N fps=F cpu_ms_per_frame=C cpu_p90_ms=P xserver_cpu_ms_per_frame=X".
# Usage: bench/slide_cpu.sh [APP] (default build/bench/abcplay). Needs Xvfb, xdotool, awk.
set -euo pipefail
cd "$(dirname "$0")/.."
app=${1:-build/bench/abcplay}
moves=${MOVES:-12}
# shellcheck source=bench/RealWindow.sh
source bench/RealWindow.sh
frames=$work/frames
real_window_start "$app" ABCPLAY_FRAME_LOG="$frames"
open_slides
sleep 3  # its slide arrives and is narrated

xticks() { awk '{print $14 + $15}' "/proc/$xpid/stat"; }
start_line=$(wc -l <"$frames")
x0=$(xticks)
for _ in $(seq "$moves"); do
    xdotool key Right
    sleep 0.9
done
x1=$(xticks)
kill "$apid"; wait "$apid" 2>/dev/null || true; apid=

renderer=$(grep -m1 '^renderer=' "$frames" || true)
tail -n +"$((start_line + 1))" "$frames" | awk -v xms="$(((x1 - x0) * 1000 / $(getconf CLK_TCK)))" \
    -v renderer="${renderer:-renderer=?}" '
    /^frame / { split($2, a, "="); split($3, c, "="); t = a[2]; cpu = c[2]
      # A frame drawn within 100 ms of the one before belongs to a move; the first of a move only
      # marks its start (the CPU before it went to idle time and narration).
      if (n > 0 && t - lastT < 100) { frames++; spent = cpu - lastCpu; total += spent; span += t - lastT; d[frames] = spent }
      lastT = t; lastCpu = cpu; n++ }
    END {
      if (frames == 0) { print "no frames drawn during the moves"; exit 1 }
      for (i = 2; i <= frames; i++) { v = d[i]; for (j = i - 1; j > 0 && d[j] > v; j--) d[j + 1] = d[j]; d[j + 1] = v }
      p90 = int(frames * 0.9); if (p90 < 1) p90 = 1
      printf "%s frames=%d fps=%.1f cpu_ms_per_frame=%.2f cpu_p90_ms=%.2f xserver_cpu_ms_per_frame=%.2f\n",
             renderer, frames, 1000 * frames / span, total / frames, d[p90], xms / frames }'
