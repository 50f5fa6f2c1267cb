#!/usr/bin/env bash
# Calculate in the main program against kv-calc, counted in instructions by
# callgrind (the same on a loaded machine as on a quiet one):
#
#   bench/calc_instructions.sh [CHAMBERS ...]      (1000 unless given)
#
# For each size a generated study; the main program (BIN, build/bin unless
# BIN= names another program folder) runs from a copy of it under callgrind
# with the count on from its first instruction, on an Xvfb of its own
# (1280 x 800, the first free display from DISPLAY_FROM on, :160 unless
# set, checked to be ours) with openbox and an audio server of its own
# (PulseAudio into a null sink, so that the click's sound plays as on a
# desktop), with a fresh home folder (the shipped settings: Sounds On). Once
# it is up and at rest the start's count is taken (its first instruction to
# rest, the old study's question answered, what it prepares while idle and
# the seconds of rest seen included); then the count of IDLE seconds (3
# unless given) to know what an idle second costs there; then Calculate is
# clicked with the count on, until the process has been at rest for half a
# second (what its threads did for the click: the command, the calculation,
# the sound and the drawing); then Back to Data, the number of people of
# chamber 1 changed, and Calculate once more (a later Calculate of the
# session, which shows new results: the results file is checked to
# change). Each figure is the
# instructions of every thread of the process. Against them kv-calc's whole
# process (its start included) over a fresh copy of the same study. The
# count of the half second of rest after a click is in the figure (the idle
# cost of a second is told beside).
# KEEP=folder keeps callgrind's files there (cg.kelvara.1 the start, .2 the
# idle seconds, .3 the first Calculate, .4 the later one) for
# callgrind_annotate.
# Needs valgrind, Xvfb, openbox, xdotool and PulseAudio (bench/setup).
set -uo pipefail
cd "$(dirname "$0")/.."
BIN=$(realpath "${BIN:-build/bin}")
KVCALC=$(realpath "${KVCALC:-build/tools-bin/kv-calc}")
MAKE_STUDY=$(realpath build/bench/make_study)
IDLE=${IDLE:-3}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000)
TICK=$(getconf CLK_TCK)

work=$(mktemp -d)
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do
        kill "$p" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "calc_instructions: $*" >&2
    exit 1
}

for tool in valgrind callgrind_control Xvfb openbox xdotool pulseaudio; do
    command -v "$tool" >/dev/null || fail "no $tool: run bench/setup"
done

cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo -1; }

# The instructions counted in a callgrind output file (every thread's).
instructions() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

# Waits until the process has used at most a tenth of a processor in each
# of `$2` seconds in a row (under callgrind the caret's blink and the clock's
# tick each take some ticks; two minutes at most).
wait_at_rest() {
    local pid=$1 quiet=0 last now waited=0 most=$((TICK / 10))
    last=$(cpu_of "$pid")
    while [ "$quiet" -lt "$2" ]; do
        sleep 1
        now=$(cpu_of "$pid")
        [ "$now" -ge 0 ] || fail "the main program ended"
        if [ $((now - last)) -le "$most" ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last=$now
        waited=$((waited + 1))
        [ "$waited" -lt 120 ] || fail "the main program never came to rest"
    done
}

# Waits until the click's work is done: the process used at most one tick
# of the processor in each tenth of a second for half a second in a row (a
# blink or a tick of the clock under callgrind takes less), so that the count
# holds the click's work and about half a second of what an idle program
# does after it (told beside as the idle cost).
wait_click_done() {
    local pid=$1 quiet=0 last now waited=0
    last=$(cpu_of "$pid")
    while [ "$quiet" -lt 5 ]; do
        sleep 0.1
        now=$(cpu_of "$pid")
        [ "$now" -ge 0 ] || fail "the main program ended"
        if [ $((now - last)) -le 1 ]; then quiet=$((quiet + 1)); else quiet=0; fi
        last=$now
        waited=$((waited + 1))
        [ "$waited" -lt 1200 ] || fail "the main program never came to rest"
    done
}

# The X server: the first display from DISPLAY_FROM on (:160 unless set)
# that no server holds, running and holding its lock before anything is
# measured.
start_xserver() {
    local n i from=${DISPLAY_FROM:-160}
    from=${from#:}
    for ((n = from; n < from + 40; n++)); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
        local x=$!
        for ((i = 0; i < 100; i++)); do
            kill -0 "$x" 2>/dev/null || break
            if [ -S "/tmp/.X11-unix/X$n" ] &&
                [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$x" ]; then
                pids+=("$x")
                display=":$n"
                return 0
            fi
            sleep 0.1
        done
        kill "$x" 2>/dev/null
    done
    fail "no X server of our own started on a display from :$from to :$((from + 39))"
}

start_xserver
export DISPLAY=$display
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" HOME="$work/runtime" DISPLAY= pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1" \
    >/dev/null 2>&1 &
pids+=("$!")
openbox --sm-disable >/dev/null 2>&1 &
pids+=("$!")
for ((i = 0; i < 300; i++)); do
    [ -S "$work/runtime/pulse/native" ] && break
    sleep 0.1
done
[ -S "$work/runtime/pulse/native" ] || fail "the audio server did not start"

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); Kelvara of $BIN on Xvfb $display with openbox and" \
    "PulseAudio into a null sink (Sounds On)"
for n in "${sizes[@]}"; do
    rm -rf "$work/study" "$work/pf" "$work/calc" "$work/home" "$work"/cg.*
    "$MAKE_STUDY" "$work/study" "$n" >/dev/null || fail "make_study failed"
    cp -r "$work/study" "$work/calc"
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.calc" "$KVCALC" "$work/calc" \
        >/dev/null 2>&1 || fail "kv-calc failed"
    calc=$(instructions "$work/cg.calc")

    cp -a "$BIN/." "$work/pf/"
    cp -a "$work/study/." "$work/pf/"
    mkdir -p "$work/home"
    (cd "$work/pf" && HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        exec valgrind --tool=callgrind --instr-atstart=yes \
        --callgrind-out-file="$work/cg.kelvara" ./Kelvara >/dev/null 2>&1) &
    kelvara=$!
    pids+=("$kelvara")
    # valgrind runs the program in its own process (no fork): the pid is it.
    for ((i = 0; i < 1200; i++)); do
        xdotool search --onlyvisible --name "An Old Study File" >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdotool key Return
    sleep 2
    wait_at_rest "$kelvara" 3
    # The start, counted from the process's first instruction until it is
    # at rest (the old study's question answered, the data form taking keys,
    # what it prepares while idle done, and the seconds of rest seen).
    callgrind_control -d "$kelvara" >/dev/null 2>&1
    # The Calculate button of the data toolbar, its window fitted to the screen.
    xdotool mousemove 699 45
    sleep 1
    callgrind_control -z "$kelvara" >/dev/null 2>&1
    sleep "$IDLE"
    callgrind_control -d "$kelvara" >/dev/null 2>&1
    figures=()
    for which in first later; do
        [ "$which" = later ] && {
            callgrind_control -i off "$kelvara" >/dev/null 2>&1
            xdotool key ctrl+b
            sleep 2
            wait_at_rest "$kelvara" 3
            # As between two Calculates of a user: a value changed (the
            # number of people in chamber 1, the chamber the results open
            # on, from 1 to 3), so that the results shown are new ones: the
            # results file written is checked to differ after (Back to Data
            # removed the first one; its copy was taken as it was written).
            xdotool mousemove 692 419 click --repeat 3 1
            sleep 1
            xdotool type 3
            sleep 1
            wait_at_rest "$kelvara" 3
            xdotool mousemove 699 45
            sleep 1
            callgrind_control -z "$kelvara" >/dev/null 2>&1
            callgrind_control -i on "$kelvara" >/dev/null 2>&1
        }
        t0=$(date +%s.%N)
        xdotool click 1
        wait_click_done "$kelvara"
        callgrind_control -d "$kelvara" >/dev/null 2>&1
        t1=$(date +%s.%N)
        [ "$which" = first ] && { cp "$work/pf/RESULTS.@@@" "$work/results.first" || fail "no results file"; }
        [ "$which" = later ] && cmp -s "$work/pf/RESULTS.@@@" "$work/results.first" &&
            fail "the edit before the later Calculate changed no result"
        figures+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')")
    done
    kill "$kelvara" 2>/dev/null
    wait "$kelvara" 2>/dev/null
    # The dumps in their order: the start, the idle seconds, the first, the
    # later.
    start=$(instructions "$work/cg.kelvara.1")
    idle=$(instructions "$work/cg.kelvara.2")
    first=$(instructions "$work/cg.kelvara.3")
    later=$(instructions "$work/cg.kelvara.4")
    [ -n "$start" ] && [ -n "$idle" ] && [ -n "$first" ] && [ -n "$later" ] ||
        fail "no count of callgrind's"
    if [ -n "${KEEP:-}" ]; then
        mkdir -p "$KEEP/$n"
        cp "$work"/cg.* "$KEEP/$n/"
    fi
    awk -v n="$n" -v k="$calc" -v f="$first" -v l="$later" -v i="$idle" -v s="$IDLE" -v st="$start" \
        -v tf="${figures[0]}" -v tl="${figures[1]}" 'BEGIN {
        printf "%d chambers: kv-calc %.1f M instructions (whole process); Calculate in Kelvara", n, k / 1e6
        printf " (every thread, click to rest): first %.1f M, ratio %.2f; later %.1f M, ratio %.2f;", \
            f / 1e6, f / k, l / 1e6, l / k
        printf " idle %.2f M a second (the counts ran %s s and %s s under callgrind)\n", \
            i / s / 1e6, tf, tl
        printf "%d chambers: the start to rest %.1f M instructions (every thread)\n", n, st / 1e6 }'
    rm -rf "$work/pf" "$work/home"
done
