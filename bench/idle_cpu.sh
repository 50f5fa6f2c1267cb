#!/usr/bin/env bash
# The CPU time an idle program takes with a form shown, in ms a second.
#   bench/idle_cpu.sh [BIN] [SECONDS]   (build/bin, 30 s unless given)
# For each case it starts an X server of its own (Xvfb, 1280 x 800, from
# display :150 on) and openbox, runs the program from a copy of BIN with a
# fresh home folder on the xcb platform, brings the form up and leaves it
# untouched, then reads the process's user and system time (/proc/PID/stat)
# at the start and the end of SECONDS:
#   data      the main program's data form, the cursor in its first box;
#   results   the results form of a generated study of 3 chambers (the
#             first chamber's surroundings are set through their dialog,
#             then Calculate is clicked);
#   defaults  the program Defaults_NIMBO.
# Needs Xvfb, openbox, xdotool and build/bench/make_study (bench/setup).
set -uo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${1:-build/bin}")
SECS=${2:-30}
MAKE_STUDY=$(realpath build/bench/make_study)
TICK=$(getconf CLK_TCK)
display=150

cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }

run_case() {
    local mode=$1 d=$display
    display=$((display + 1))
    local home
    home=$(mktemp -d)
    mkdir -p "$home/pf" "$home/home"
    cp -a "$BIN/." "$home/pf/"
    [ "$mode" = results ] && "$MAKE_STUDY" "$home/pf" 3 >/dev/null
    Xvfb ":$d" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    sleep 1
    export DISPLAY=":$d" HOME="$home/home" KELVARA_HOME="$home/pf" QT_QPA_PLATFORM=xcb \
        XDG_RUNTIME_DIR="$home/home"
    openbox >/dev/null 2>&1 &
    local wm=$!
    sleep 1
    local program=Kelvara
    [ "$mode" = defaults ] && program=Defaults_NIMBO
    "$home/pf/$program" >/dev/null 2>&1 &
    local pid=$!
    sleep 6
    xdotool key Return >/dev/null 2>&1 # the old study's question, or nothing
    sleep 5
    if [ "$mode" = results ]; then
        xdotool key ctrl+c; sleep 3
        xdotool key Return; sleep 2                         # "Mean Outdoor Temperature"
        xdotool mousemove 1138 456 click 1; sleep 2         # the dialog's OK
        xdotool mousemove 699 45 click 1; sleep 6           # Calculate
    fi
    local t0 t1
    t0=$(cpu_of "$pid")
    sleep "$SECS"
    t1=$(cpu_of "$pid")
    awk -v m="$mode" -v a="$t0" -v b="$t1" -v t="$TICK" -v s="$SECS" \
        'BEGIN { printf "%-9s %6.2f ms of CPU a second (%d ms in %d s)\n", m, (b - a) * 1000 / t / s, (b - a) * 1000 / t, s }'
    kill "$pid" 2>/dev/null
    sleep 0.5
    kill "$wm" "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in data results defaults; do
    run_case "$mode"
done
