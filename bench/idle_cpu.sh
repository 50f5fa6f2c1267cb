#!/usr/bin/env bash
# The CPU time an idle program takes with a form shown, in ms a second.
#   bench/idle_cpu.sh [BIN] [SECONDS]   (build/bin, 30 s unless given)
# For each case it starts an X server of its own (Xvfb, 1280 x 800, on the
# first free display from DISPLAY_FROM on (:150 unless set); the server must be running and hold the
# display's lock before the program starts and still at the end, or the case
# fails with a message and no figure) and openbox, runs the program from a
# copy of BIN with a fresh home folder on the xcb platform, brings the form
# up and leaves it untouched, then reads the process's user and system time
# (/proc/PID/stat) at the start and the end of SECONDS:
#   data      the main program's data form, the cursor in its first box;
#   results   the results form of a generated study of 3 chambers (the
#             first chamber's surroundings are set through their dialog,
#             then Calculate is clicked);
#   defaults  the program Defaults_NIMBO;
#   data-resized, results-resized  the same forms once the window was made
#             smaller, maximised (a double click on its title) and restored
#             (the form behind the one shown resized while it is hidden).
# Needs Xvfb, openbox, xdotool and build/bench/make_study (bench/setup).
set -uo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/bin}")
SECS=${2:-30}
MAKE_STUDY=$(realpath build/bench/make_study)
TICK=$(getconf CLK_TCK)

# What the case running has started, ended by it or, when it fails, here.
pid="" wm="" xvfb="" home=""
cleanup() {
    local p
    for p in $pid $wm $xvfb; do
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
    [ -n "$home" ] && rm -rf "$home"
    pid="" wm="" xvfb="" home=""
}
trap cleanup EXIT

fail() {
    echo "idle_cpu: $*" >&2
    exit 1
}

cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Whether the X server of display $1 is the process $2: running, with its
# socket, and the holder of the display's lock file.
our_server() {
    kill -0 "$2" 2>/dev/null && [ -S "/tmp/.X11-unix/X$1" ] &&
        [ "$(tr -d ' \n' <"/tmp/.X$1-lock" 2>/dev/null)" = "$2" ]
}

# Starts Xvfb on the first display from DISPLAY_FROM on (:150 unless set)
# that no server holds; sets
# xvfb to its process and d to its display. A server that ends at once
# found its display taken (another started meanwhile): the next is tried.
start_xserver() {
    local n waited from=${DISPLAY_FROM:-150}
    from=${from#:}
    for ((n = from; n < from + 50; n++)); do
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
            continue
        fi
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb=$!
        for ((waited = 0; waited < 100; waited++)); do
            kill -0 "$xvfb" 2>/dev/null || break
            if our_server "$n" "$xvfb"; then
                d=$n
                return 0
            fi
            sleep 0.1
        done
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
        xvfb=""
    done
    fail "no X server of our own started on a display from :$from to :$((from + 49))"
}

run_case() {
    local mode=${1%-resized} d resized=0
    [ "$1" != "$mode" ] && resized=1
    home=$(mktemp -d)
    mkdir -p "$home/pf" "$home/home"
    cp -a "$BIN/." "$home/pf/"
    [ "$mode" = results ] && "$MAKE_STUDY" "$home/pf" 3 >/dev/null
    start_xserver
    export DISPLAY=":$d" HOME="$home/home" KELVARA_HOME="$home/pf" QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$home/home"
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    local program=Kelvara
    [ "$mode" = defaults ] && program=Defaults_NIMBO
    "$home/pf/$program" >/dev/null 2>&1 &
    pid=$!
    sleep 6
    xdotool key Return >/dev/null 2>&1 # the old study's question, or nothing
    sleep 5
    if [ "$mode" = results ]; then
        xdotool key ctrl+c; sleep 3
        xdotool key Return; sleep 2                         # "Mean Outdoor Temperature"
        xdotool mousemove 1138 456 click 1; sleep 2         # the dialog's OK
        xdotool mousemove 699 45 click 1; sleep 6           # Calculate
    fi
    if [ "$resized" = 1 ]; then
        local wid x y
        wid=$(xdotool search --pid "$pid" --onlyvisible --name . 2>/dev/null | tail -1)
        [ -n "$wid" ] || fail "$mode: no window of $program to resize"
        xdotool windowsize "$wid" 900 600; sleep 2
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        x=$((X + 300)) y=$((Y - 10))
        xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1; sleep 2 # maximised
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        x=$((X + 300)) y=$((Y - 10))
        xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1; sleep 2 # restored
        xdotool mousemove 640 790; sleep 3
    fi
    local t0 t1
    kill -0 "$pid" 2>/dev/null || fail "$mode: $program ended before the measure"
    our_server "$d" "$xvfb" || fail "$mode: the X server of :$d is not ours or has ended"
    t0=$(cpu_of "$pid")
    sleep "$SECS"
    t1=$(cpu_of "$pid")
    # A figure only of our program on our own server, both still there.
    kill -0 "$pid" 2>/dev/null || fail "$mode: $program ended during the measure"
    our_server "$d" "$xvfb" || fail "$mode: the X server of :$d ended during the measure"
    awk -v m="$1" -v a="$t0" -v b="$t1" -v t="$TICK" -v s="$SECS" -v d="$d" \
        'BEGIN { printf "%-9s %6.2f ms of CPU a second (%d ms in %d s; Xvfb :%d)\n", m, (b - a) * 1000 / t / s, (b - a) * 1000 / t, s, d }'
    kill "$pid" 2>/dev/null
    pid=""
    sleep 0.5
    cleanup
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in data results defaults data-resized results-resized; do
    run_case "$mode"
done
