# Sourced by the real-window benchmarks: the release app in a 720x1280 Xvfb screen (a 706x1177
# window), sound through SDL's disk driver into /dev/null, a throw-away store and folder ($work).
#   real_window_start APP [ENV=VALUE ...]   starts Xvfb and the app; sets $xpid, $apid
#   tap X Y                                 a tap at a stage point (the stage is 600 wide)
#   open_slides                             menu -> "Learn Letters" -> the first letter's slide
#   wakeups                                 the app's context switches so far, every thread's

work=$(mktemp -d)

real_window_start() {
    local app=$1 n
    shift
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install xvfb xdotool)" >&2; exit 2; }
    done
    [[ -x $app ]] || { echo "no app at $app (make bench builds it)" >&2; exit 2; }
    display=
    for n in $(seq 90 140); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] || { display=:$n; break; }
    done
    [[ -n $display ]] || { echo "no free X display" >&2; exit 2; }
    Xvfb "$display" -screen 0 720x1280x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    apid=
    trap 'kill $apid $xpid 2>/dev/null || true; rm -rf "$work"' EXIT
    export DISPLAY=$display
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$@" "$app" --data-dir "$work/data" \
        >"$work/app.log" 2>&1 &
    apid=$!
    local window
    window=$(xdotool search --sync --name "ABC Play" | head -1)
    read -r wx wy ww wh < <(xdotool getwindowgeometry --shell "$window" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
}

tap() { xdotool mousemove "$((wx + $1 * ww / 600))" "$((wy + $2 * ww / 600))" click 1; }

open_slides() {
    sleep 4      # the splash and its jingle, then the menu
    tap 300 694  # "Learn Letters"
    sleep 2.5
    tap 60 150   # the first letter of the grid
}

wakeups() {
    cat /proc/"$apid"/task/*/status 2>/dev/null | awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}'
}
