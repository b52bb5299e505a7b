# Sourced by the real-window benchmarks: the release app in an Xvfb screen of SCREEN (720x1280, a
# 706x1177 window; 1080x1920 gives 1059x1766), a throw-away store and folder ($work). Sound goes
# through AUDIO: "disk" (SDL's disk driver into /dev/null) or "pulse" (a PulseAudio daemon of this
# script's own, playing into a null sink).
#   real_window_start APP [ENV=VALUE ...]   starts Xvfb (and PulseAudio) and the app; sets $xpid, $apid
#   real_window_stop                        ends the app, keeping Xvfb and PulseAudio for the next
#   copy_floor FLOOR                        the bare SDL copy in this screen: sets $floor_copy, $floor_blend
#   tap X Y                                 a tap at a stage point (the stage is 600 wide)
#   menu_entry N                            a tap on the English menu's entry N (1 "Learn Letters"
#                                           .. 5 "Trace Letters")
#   stroke X1 Y1 X2 Y2 SECONDS              a press at one stage point, moved to the other, released
#   open_slides                             menu -> "Learn Letters" -> the first letter's slide
#   wakeups [voluntary|nonvoluntary]        the app's context switches so far, every thread's (both
#                                           kinds, or the one named: sleeps, or preemptions)

work=$(mktemp -d)
screen=${SCREEN:-720x1280}
audio=${AUDIO:-disk}
xpid=
apid=
ppid_pulse=
trap 'kill $apid $xpid $ppid_pulse 2>/dev/null || true; rm -rf "$work"' EXIT

start_display() {
    [[ -n $xpid ]] && return
    local n
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null || { echo "$tool is needed (apt-get install xvfb xdotool)" >&2; exit 2; }
    done
    # The server takes a free display itself and writes its number: benchmarks started together
    # that each looked for a free number found the same one, and all their apps went to the one
    # server that started (each script then tapped the first app's window only).
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do grep -q . "$work/display" && break; sleep 0.1; done
    n=$(head -1 "$work/display")
    [[ -n $n ]] || { echo "Xvfb did not start" >&2; exit 2; }
    display=:$n
    export DISPLAY=$display
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

start_pulse() {
    [[ -n $ppid_pulse ]] && return
    command -v pulseaudio >/dev/null || { echo "pulseaudio is needed (apt-get install pulseaudio)" >&2; exit 2; }
    mkdir -p "$work/pulse"
    # A daemon of our own (no system-wide configuration), one null sink, a socket in $work.
    XDG_RUNTIME_DIR=$work/pulse HOME=$work/pulse pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no -L "module-null-sink sink_name=bench" \
        -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" >"$work/pulse.log" 2>&1 &
    ppid_pulse=$!
    for _ in $(seq 50); do [[ -S $work/pulse/native ]] && break; sleep 0.1; done
    sleep 0.3
}

audio_env() {
    if [[ $audio == pulse ]]; then
        start_pulse
        echo SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:$work/pulse/native
    else
        echo SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
    fi
}

real_window_start() {
    local app=$1
    shift
    [[ -x $app ]] || { echo "no app at $app (make bench builds it)" >&2; exit 2; }
    start_display
    local sound
    # Started here, not in the substitution below: a daemon started in a subshell leaves
    # $ppid_pulse unset here, and the exit trap would leave it running.
    [[ $audio != pulse ]] || start_pulse
    sound=$(audio_env)
    # shellcheck disable=SC2086
    env $sound "$@" "$app" --data-dir "$work/data" >"$work/app.log" 2>&1 &
    apid=$!
    local window
    window=$(xdotool search --sync --name "ABC Play" | head -1)
    read -r wx wy ww wh < <(xdotool getwindowgeometry --shell "$window" |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
}

real_window_stop() {
    [[ -n $apid ]] || return 0
    kill "$apid" 2>/dev/null || true
    wait "$apid" 2>/dev/null || true
    apid=
}

copy_floor() {
    local floor=$1 line
    start_display
    [[ -x $floor ]] || { echo "no copy floor at $floor (make bench builds it)" >&2; exit 2; }
    line=$("$floor")
    floor_copy=$(sed -n 's/.*copy_ms=\([0-9.]*\).*/\1/p' <<<"$line")
    floor_blend=$(sed -n 's/.*blend_ms=\([0-9.]*\).*/\1/p' <<<"$line")
}

tap() { xdotool mousemove "$((wx + $1 * ww / 600))" "$((wy + $2 * ww / 600))" click 1; }

stroke() {
    local steps=30 i
    xdotool mousemove "$((wx + $1 * ww / 600))" "$((wy + $2 * ww / 600))" mousedown 1
    for i in $(seq "$steps"); do
        xdotool mousemove "$((wx + ($1 + ($3 - $1) * i / steps) * ww / 600))" \
            "$((wy + ($2 + ($4 - $2) * i / steps) * ww / 600))"
        sleep "$(awk -v s="$5" -v n="$steps" 'BEGIN { print s / n }')"
    done
    xdotool mouseup 1
}

# The entries stand 74 apart from "Learn Letters" at 619 (the centres the driver's tree shows).
menu_entry() { tap 300 "$((545 + 74 * $1))"; }

open_slides() {
    sleep 4      # the splash and its jingle, then the menu
    menu_entry 1  # "Learn Letters"
    sleep 2.5
    tap 60 150   # the first letter of the grid
}

wakeups() {
    local kind=${1:-(non)?voluntary}
    cat /proc/"$apid"/task/*/status 2>/dev/null | awk -v k="^${kind}_ctxt_switches" '$0 ~ k {s += $2} END {print s}'
}
